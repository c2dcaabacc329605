#include "filter/rowfilters.h"

#include <algorithm>
#include <cmath>

#include "common/keyfile.h"
#include "common/leadnum.h"

namespace zuzeze {

namespace {
QChar OutcomeOf(QStringView pick) { return pick.size() >= 7 ? pick[6] : QChar(); }
}  // namespace

int FavouriteCount(QStringView row, const std::vector<char>& favourite) {
    int n = 0;
    const int picks = keyfile::PickCount(row);
    for (int k = 1; k <= picks; ++k) {
        const double id = std::nearbyint(Val(keyfile::PickAt(row, k).left(keyfile::kEventIdLength)));
        if (id >= 1 && id < double(favourite.size()) && favourite[size_t(id)]) ++n;
    }
    return n;
}

int OutcomeCount(QStringView row, QChar outcome) {
    int n = 0;
    const int picks = keyfile::PickCount(row);
    for (int k = 1; k <= picks; ++k)
        if (OutcomeOf(keyfile::PickAt(row, k)) == outcome) ++n;
    return n;
}

int LongestRun(QStringView row, QChar outcome) {
    static constexpr char16_t kLetters[3] = {u'H', u'D', u'V'};
    int current[3] = {0, 0, 0}, longest[3] = {0, 0, 0};
    const int picks = keyfile::PickCount(row);
    for (int k = 1; k <= picks; ++k) {
        const QChar c = OutcomeOf(keyfile::PickAt(row, k));
        for (int l = 0; l < 3; ++l) {
            if (c != QChar(kLetters[l])) continue;
            for (int o = 0; o < 3; ++o) current[o] = o == l ? current[o] + 1 : 0;
            longest[l] = std::max(longest[l], current[l]);
        }
    }
    for (int l = 0; l < 3; ++l)
        if (outcome == QChar(kLetters[l])) return longest[l];
    return 0;
}

std::vector<char> FavouriteTable(const std::vector<double>& ids) {
    std::vector<char> table(100000, 0);
    for (const double v : ids) {
        const double id = std::nearbyint(v);
        if (id >= 1 && id <= 99999) table[size_t(id)] = 1;
    }
    return table;
}

QStringList FilterRows(const QStringList& rows, const std::function<int(QStringView)>& measure, double lower,
                       double upper) {
    QStringList kept;
    for (const QString& row : rows) {
        const int m = measure(row);
        if (lower <= m && m <= upper) kept.append(row);
    }
    return kept;
}

}  // namespace zuzeze
