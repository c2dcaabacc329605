#include "filter/keyload.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "common/keyfile.h"
#include "common/leadnum.h"
#include "common/numfmt.h"
#include "common/textblock.h"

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
        if (size - at < keyfile::kPickLength) {
            places.resize(first);
            return KeyRead::Stop::BadFormat;
        }
        // Both faults of a pick are found before either is acted on, so that
        // the outcome letters, which follow no pattern, cost no guesses.
        const int id = keyfile::EventIdAt(p);
        const bool badFormat = (id < 0) | (p[7] != Char('*'));
        const bool badOutcome = (p[5] != Char(' ')) | !keyfile::IsOutcomeLetter(p[6]);
        if (badFormat | badOutcome) {
            places.resize(first);
            return badFormat ? KeyRead::Stop::BadFormat : KeyRead::Stop::BadOutcome;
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

namespace {

// Whether one text comes before another in plain character order; the
// texts are code page bytes (const char*) or UTF-16 units.
template <typename A, typename B>
bool Before(const A* a, qsizetype aSize, const B* b, qsizetype bSize) {
    const auto unit = [](auto c) {
        if constexpr (sizeof(c) == 1)
            return char16_t(uchar(c));
        else
            return char16_t(c);
    };
    return std::lexicographical_compare(a, a + aSize, b, b + bSize,
                                        [&](auto x, auto y) { return unit(x) < unit(y); });
}

}  // namespace

KeyRead ReadKey(ItemReader items, const std::function<void()>& beforeRows) {
    KeyRead read;
    // The items are checked and ordered first; their rows are made after, in
    // the order the loaded key holds them, so that they lie in memory in the
    // order the filters go through them. An item whose picks do not stand in
    // order gets its row (its picks sorted) at once.
    struct Row {
        std::uint64_t number;   // see below
        ItemReader::Span item;  // the item, when its picks stand in order
        qsizetype made;         // else its row in `made`
    };
    std::vector<Row> rows;
    QStringList made;
    // An item takes at least eight characters: room for as many rows is made
    // at once (what stays unused is never touched), up to a bound beyond
    // which they grow as they need.
    rows.reserve(std::min<size_t>(size_t(items.size() / keyfile::kPickLength + 1), size_t(1) << 16));
    std::vector<int> places;
    int counter = 0;
    while (!items.atEnd()) {
        const ItemReader::Span span = items.nextSpan();
        ++counter;
        places.clear();
        const KeyRead::Stop fault =
            items.visit(span, [&places](const auto* chars, qsizetype size) { return Fault(chars, size, places); });
        if (fault != KeyRead::Stop::None) {
            read.stop = fault;
            read.item = counter;
            read.itemText = items.textOf(span);
            read.message = fault == KeyRead::Stop::BadFormat ? keyfile::BadFormatMessage() : BadOutcomeMessage(counter, read.itemText);
            return read;
        }
        Row row{0, span, -1};
        if (!std::is_sorted(places.begin(), places.end())) {
            std::sort(places.begin(), places.end());
            QString sorted;
            sorted.reserve(span.size);
            for (const int place : places) AppendPickOfPlace(sorted, place);
            row.made = made.size();
            made.append(std::move(sorted));
        }
        // A number from the places of the row's first three picks (0 for a
        // pick it does not have; of the third only the higher part): a row
        // before another never gets a larger number.
        std::uint64_t first[3] = {0, 0, 0};
        for (size_t k = 0; k < 3 && k < places.size(); ++k) first[k] = std::uint64_t(places[k]) + 1;
        row.number = first[0] << 40 | first[1] << 16 | first[2] >> 8;
        rows.push_back(row);
    }

    // Rows of one number are told apart by their text, whose plain character
    // order is their order (see above).
    const auto withText = [&](const Row& row, const auto& f) {
        if (row.made >= 0) return f(reinterpret_cast<const char16_t*>(made[row.made].constData()), made[row.made].size());
        return items.visit(row.item, f);
    };
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (a.number != b.number) return a.number < b.number;
        return withText(a, [&](const auto* aText, qsizetype aSize) {
            return withText(b, [&](const auto* bText, qsizetype bSize) { return Before(aText, aSize, bText, bSize); });
        });
    });

    // The rows, one after the other in one block: each takes its characters
    // and one more.
    qsizetype characters = 0;
    for (const Row& row : rows) characters += (row.made >= 0 ? made[row.made].size() : row.item.size) + 1;
    if (beforeRows) beforeRows();
    TextBlockWriter block(characters);
    read.rows.reserve(qsizetype(rows.size()));
    for (const Row& row : rows) {
        if (row.made >= 0) {
            read.rows.append(block.add(made[row.made]));
            continue;
        }
        // The item's characters as they are: whole picks are ASCII, so a
        // code page byte is its character.
        read.rows.append(
            items.visit(row.item, [&block](const auto* chars, qsizetype size) { return block.add(chars, size); }));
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
    // Whether an id has its number yet, a bit for each: a table small enough
    // to stay at hand while the rows are gone through, where the table of
    // numbers is looked at only for the ids met the first time.
    std::vector<std::uint64_t> numbered(n.eventIndex.size() / 64 + 1);
    for (const QString& row : rows) {
        const int picks = keyfile::PickCount(row);
        const char16_t* pick = QStringView(row).utf16();
        for (int k = 0; k < picks; ++k, pick += keyfile::kPickLength) {
            // Every pick a row counts has at least its five id characters.
            int id = keyfile::EventIdAt(pick);
            if (id < 0) id = PickEventIdByValue(QStringView(pick, keyfile::kEventIdLength));
            if (id < 0) continue;
            std::uint64_t& word = numbered[size_t(id) / 64];
            const std::uint64_t bit = std::uint64_t(1) << (id % 64);
            if (word & bit) continue;
            word |= bit;
            n.eventIndex[size_t(id)] = next++;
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
