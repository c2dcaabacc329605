#include "filter/keyload.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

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
// an outcome other than " H", " D", " V" an outcome fault. For a whole item
// the place of each pick among picks (see below) is added to `places`. The
// item's characters are code page bytes (a byte above 0x7F is a character
// above 0x7F, none of those looked for) or UTF-16 units.
template <typename Char>
KeyRead::Stop Fault(const Char* item, qsizetype size, std::vector<int>& places) {
    if (size < keyfile::kPickLength) return KeyRead::Stop::BadFormat;
    const size_t first = places.size();
    for (qsizetype at = 0; at < size; at += keyfile::kPickLength) {
        const Char* p = item + at;
        const int id = size - at < keyfile::kPickLength || p[7] != Char('*') ? -1 : FiveDigitId(p);
        if (id < 0) {
            places.resize(first);
            return KeyRead::Stop::BadFormat;
        }
        if (p[5] != Char(' ') || !(p[6] == Char('H') || p[6] == Char('D') || p[6] == Char('V'))) {
            places.resize(first);
            return KeyRead::Stop::BadOutcome;
        }
        places.push_back(id * 128 + int(p[6]));
    }
    return KeyRead::Stop::None;
}

// A whole pick (five digits, a blank, "H", "D" or "V", "*") has its place
// among whole picks from its event id, then its outcome letter. Rows of
// whole picks hold only digits, blanks, "*" and those three capitals, so
// their plain character order is their text order with letter case aside,
// which is the order of the sorted lists: the order of whole picks is the
// order of their places, and the order of rows of whole picks the order of
// the lists of their picks' places.
void AppendPickOfPlace(QString& row, int place) {
    char16_t pick[keyfile::kPickLength];
    int id = place / 128;
    for (int i = keyfile::kEventIdLength - 1; i >= 0; --i, id /= 10) pick[i] = char16_t(u'0' + id % 10);
    pick[5] = u' ';
    pick[6] = char16_t(place % 128);
    pick[7] = keyfile::kPickEnd.unicode();
    row.append(QStringView(pick, keyfile::kPickLength));
}

}  // namespace

KeyRead ReadKey(ItemReader items) {
    KeyRead read;
    // The items are checked and ordered first; their rows are made after, in
    // the order the loaded key holds them, so that they lie in memory in the
    // order the filters go through them.
    struct Item {
        ItemReader::Span text;
        size_t first;  // its first pick's place in `places`
        size_t picks;
        bool inOrder;  // its picks stand in ascending order
    };
    // An item takes at least eight characters and holds a pick in every
    // eight: room for as many is made at once (what stays unused is never
    // touched).
    std::vector<Item> found;
    std::vector<int> places;
    found.reserve(size_t(items.size() / keyfile::kPickLength + 1));
    places.reserve(size_t(items.size() / keyfile::kPickLength + 1));
    int counter = 0;
    while (!items.atEnd()) {
        const ItemReader::Span span = items.nextSpan();
        ++counter;
        const size_t first = places.size();
        const KeyRead::Stop fault =
            items.visit(span, [&places](const auto* chars, qsizetype size) { return Fault(chars, size, places); });
        if (fault != KeyRead::Stop::None) {
            read.stop = fault;
            read.item = counter;
            read.itemText = items.textOf(span);
            read.message = fault == KeyRead::Stop::BadFormat ? BadFormatMessage() : BadOutcomeMessage(counter, read.itemText);
            return read;
        }
        const auto begin = places.begin() + std::ptrdiff_t(first);
        const bool inOrder = std::is_sorted(begin, places.end());
        if (!inOrder) std::sort(begin, places.end());
        found.push_back({span, first, places.size() - first, inOrder});
    }

    // Each row gets a number from the places of its first three picks (0 for
    // a pick it does not have; of the third only the higher part): a row
    // before another never gets a larger number. Rows of one number are told
    // apart by all their places.
    const auto placesOf = [&places](const Item& i) { return places.begin() + std::ptrdiff_t(i.first); };
    struct Entry {
        std::uint64_t number;
        const Item* item;
    };
    std::vector<Entry> entries;
    entries.reserve(found.size());
    for (const Item& i : found) {
        std::uint64_t place[3] = {0, 0, 0};
        for (size_t k = 0; k < 3 && k < i.picks; ++k) place[k] = std::uint64_t(places[i.first + k]) + 1;
        entries.push_back({place[0] << 40 | place[1] << 16 | place[2] >> 8, &i});
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.number != b.number) return a.number < b.number;
        return std::lexicographical_compare(placesOf(*a.item), placesOf(*a.item) + std::ptrdiff_t(a.item->picks),
                                            placesOf(*b.item), placesOf(*b.item) + std::ptrdiff_t(b.item->picks));
    });

    read.rows.reserve(qsizetype(entries.size()));
    for (const Entry& e : entries) {
        const Item& i = *e.item;
        if (i.inOrder) {
            read.rows.append(items.textOf(i.text));
            continue;
        }
        QString row;
        row.reserve(i.text.size);
        for (size_t k = 0; k < i.picks; ++k) AppendPickOfPlace(row, places[i.first + k]);
        read.rows.append(std::move(row));
    }
    return read;
}

int PickEventIdByValue(QStringView pick) {
    const double v = std::nearbyint(Val(pick.left(keyfile::kEventIdLength)));
    return v >= 0 && v <= 99999 ? int(v) : -1;
}

EventNumbering NumberEvents(const QStringList& rows) {
    EventNumbering n;
    if (!rows.isEmpty()) n.picksPerRow = keyfile::PickCount(rows.first());
    int next = 1;
    for (const QString& row : rows) {
        const int picks = keyfile::PickCount(row);
        for (int k = 0; k < picks; ++k) {
            // Every pick a row counts has at least its five id characters.
            const int id = PickEventId(QStringView(row).sliced(qsizetype(k) * keyfile::kPickLength, keyfile::kEventIdLength));
            if (id < 0) continue;
            int& number = n.eventIndex[size_t(id)];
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
