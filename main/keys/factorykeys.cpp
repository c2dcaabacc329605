#include "main/keys/factorykeys.h"

#include <cmath>

#include "common/keyfile.h"
#include "common/leadnum.h"
#include "common/numfmt.h"

namespace keys {

namespace {
int WholeNumber(QStringView text) {
    const double v = std::nearbyint(Val(text));
    if (!(v > -1e9 && v < 1e9)) return 0;
    return int(v);
}
}  // namespace

int DescriptionEventCount(QStringView description) { return WholeNumber(description.mid(3, 2)); }

QString RecodedEntry(QStringView description) {
    const QStringView code = description.left(8);
    const QStringView rest = description.size() > 8 ? description.mid(8) : QStringView();
    int a = 0, b = 0, c = 0;
    const qsizetype first = code.indexOf(u'_');
    const qsizetype second = first < 0 ? -1 : code.indexOf(u'_', first + 1);
    if (second >= 0) {
        a = WholeNumber(code.left(first));
        b = WholeNumber(code.mid(first + 1, second - first - 1));
        qsizetype from = second + 1;
        while (from < code.size() && code[from] == u'_') ++from;
        c = from < code.size() ? WholeNumber(code.mid(from)) : 0;
    } else if (first >= 0) {
        a = WholeNumber(code.left(first));
        b = WholeNumber(code.mid(first + 1, 2));
        c = WholeNumber(code.right(std::min<qsizetype>(3, code.size())));
    } else {
        // A code without "_" names no numbers of its own: the whole code
        // counts as the type number.
        a = WholeNumber(code);
    }
    const QString firstPart = Format(b, u"00") + u'_' + Format(a, u"00");
    QString secondPart = Format(c, u"00");
    while (firstPart.size() + secondPart.size() < 8) secondPart.prepend(u'_');
    return firstPart + secondPart + rest.toString();
}

QString FactoryKeyFileName(QStringView description) {
    const QString name = description.left(12).toString();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".") ||
        name.contains(QLatin1String("..")) || name.contains(QChar(0)))
        return {};
    return name;
}

std::vector<int> PatternIndexes(QStringView pattern) {
    std::vector<int> indexes;
    const qsizetype n = (pattern.size() + 1) / 4;
    indexes.reserve(size_t(n));
    for (qsizetype j = 0; j < n; ++j) indexes.push_back(WholeNumber(pattern.mid(j * 4, 3)));
    return indexes;
}

std::vector<std::vector<int>> ReadPatterns(ItemReader items) {
    std::vector<std::vector<int>> patterns;
    while (!items.atEnd()) {
        std::vector<int> p = PatternIndexes(items.next());
        if (!p.empty()) patterns.push_back(std::move(p));
    }
    return patterns;
}

std::optional<int> IndexOutside(const std::vector<std::vector<int>>& patterns, int marked) {
    for (const auto& p : patterns)
        for (const int i : p)
            if (i < 1 || i > marked) return i;
    return std::nullopt;
}

QString EventCountMismatchMessage(int marked) {
    return QStringLiteral("A kulcs nem felel meg az esemény számnak, ami") + SignText(double(marked)) +
           QStringLiteral(" !");
}

QString BadFileNameMessage(const QString& name) {
    return QStringLiteral("Hibás kulcsfájl név:") + QChar(13) + name;
}

QString UnreadableFileMessage(const QString& name) {
    return QStringLiteral("A kulcsfájl nem olvasható:") + QChar(13) + name;
}

QString IndexOutsideMessage(const QString& name, int index, int marked) {
    return QStringLiteral("A kulcsfájl %1 sorszámú eseményre hivatkozik, de csak %2 esemény van kijelölve:")
               .arg(index)
               .arg(marked) +
           QChar(13) + name;
}

QString IndexNotSavedMessage(const QString& path) {
    return QStringLiteral("A kulcsleírások mentése nem sikerült!") + QChar(13) + path;
}

KeyLines SubstituteKey(const std::vector<std::vector<int>>& patterns, std::span<const MarkedOdds> marked,
                       GroupCodeTable groupCodeById, const FontPadder& padder) {
    std::vector<QString> picks;
    picks.reserve(marked.size());
    for (const MarkedOdds& m : marked) picks.push_back(MakePick(m.eventId, m.outcome));

    KeyLines out;
    std::vector<float> products;
    products.reserve(patterns.size());
    out.rows.reserve(qsizetype(patterns.size()));
    QString row;
    for (const auto& p : patterns) {
        row.clear();
        float product = 1.0f;
        for (const int i : p) {
            const size_t at = size_t(i - 1);
            if (i < 1 || at >= marked.size()) continue;
            row += picks[at];
            product = MultiplyOdds(product, marked[at].odds);
        }
        if (BanHit(row, groupCodeById)) continue;
        out.rows.append(row);
        products.push_back(product);
    }
    out.odds = OddsTexts(products, padder);
    return out;
}

}  // namespace keys
