#include "filter/keyload.h"

#include <algorithm>
#include <cmath>

#include "common/keyfile.h"
#include "common/leadnum.h"
#include "common/numfmt.h"

namespace zuzeze {

QString BadOutcomeMessage(int item, const QString& text) {
    return QStringLiteral("Csak * H, D, V * kimenetelű kulcsokra szűr! Hibás sor:") + SignText(double(item)) +
           QStringLiteral("\r\n") + text;
}

namespace {

// What is wrong with an item, in the order the picks stand: a pick cut short
// or without its "*", or an id that is not five digits, is a format fault;
// an outcome other than " H", " D", " V" an outcome fault.
KeyRead::Stop Fault(QStringView item) {
    if (item.size() < keyfile::kPickLength) return KeyRead::Stop::BadFormat;
    for (qsizetype at = 0; at < item.size(); at += keyfile::kPickLength) {
        const QStringView p = item.mid(at, keyfile::kPickLength);
        if (p.size() < keyfile::kPickLength || p[7] != keyfile::kPickEnd) return KeyRead::Stop::BadFormat;
        if (keyfile::EventIdOf(p) < 0) return KeyRead::Stop::BadFormat;
        if (p[5] != u' ' || !(p[6] == u'H' || p[6] == u'D' || p[6] == u'V')) return KeyRead::Stop::BadOutcome;
    }
    return KeyRead::Stop::None;
}

}  // namespace

QString SortedPicks(QStringView row) {
    std::vector<QStringView> picks;
    for (qsizetype at = 0; at < row.size(); at += keyfile::kPickLength) picks.push_back(row.mid(at, keyfile::kPickLength));
    std::stable_sort(picks.begin(), picks.end(), [](QStringView a, QStringView b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QString out;
    out.reserve(row.size());
    for (const QStringView p : picks) out += p;
    return out;
}

KeyRead ReadKey(ItemReader items) {
    KeyRead read;
    int counter = 0;
    while (!items.atEnd()) {
        const QString item = items.next();
        ++counter;
        const KeyRead::Stop fault = Fault(item);
        if (fault != KeyRead::Stop::None) {
            read.rows.clear();
            read.stop = fault;
            read.item = counter;
            read.itemText = item;
            read.message = fault == KeyRead::Stop::BadFormat ? BadFormatMessage() : BadOutcomeMessage(counter, item);
            return read;
        }
        read.rows.append(SortedPicks(item));
    }
    return read;
}

EventNumbering NumberEvents(const QStringList& rows) {
    EventNumbering n;
    if (!rows.isEmpty()) n.picksPerRow = keyfile::PickCount(rows.first());
    int next = 1;
    for (const QString& row : rows) {
        const int picks = keyfile::PickCount(row);
        for (int k = 1; k <= picks; ++k) {
            const double v = std::nearbyint(Val(keyfile::PickAt(row, k).left(keyfile::kEventIdLength)));
            if (!(v >= 0 && v <= 99999)) continue;
            int& number = n.eventIndex[size_t(v)];
            if (number == 0) number = next++;
        }
    }
    n.eventCount = next - 1;
    n.tipCellCount = 3 * n.eventCount;
    for (int id = 1; id <= 99999 && int(n.boxIds.size()) < kEventBoxes; ++id)
        if (n.eventIndex[size_t(id)] != 0) n.boxIds.push_back(id);
    return n;
}

std::vector<int> EventIds(const std::vector<int>& eventIndex, int eventCount) {
    std::vector<int> ids(size_t(std::max(0, eventCount)) + 1, 0);
    for (size_t id = 0; id < eventIndex.size(); ++id) {
        const int e = eventIndex[id];
        if (e >= 1 && e <= eventCount) ids[size_t(e)] = int(id);
    }
    return ids;
}

}  // namespace zuzeze
