// Fuzz target: the key load of the filtering program (filter/keyload.h): the
// key file read item by item with every pick checked, the picks of each row
// and the rows sorted, and the events of the loaded rows numbered. The
// file's bytes kept as the reader keeps them (code page 1250 as bytes) load
// as their decoded text does.
//
// Input: the bytes of a key file (code page 1250).
#include <QStringView>

#include <algorithm>
#include <set>
#include <vector>

#include "common/keyfile.h"
#include "common/textfile.h"
#include "filter/keyload.h"
#include "platform/listbox.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;
using zuzeze::KeyRead;

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(QChar c) { return c == u'H' || c == u'D' || c == u'V'; }

// What is wrong with a pick of an item: its shape (cut short, no "*", an id
// that is not five digits), its outcome (not " H", " D", " V"), or both.
struct PickFaults {
    bool shape = false;
    bool outcome = false;
    bool any() const { return shape || outcome; }
};

PickFaults FaultsOf(QStringView pick) {
    PickFaults f;
    if (pick.size() < keyfile::kPickLength || pick[7] != keyfile::kPickEnd) f.shape = true;
    for (int i = 0; i < keyfile::kEventIdLength && i < pick.size(); ++i)
        if (!IsDigit(pick[i])) f.shape = true;
    if (pick.size() < 7 || pick[5] != u' ' || !IsLetter(pick[6])) f.outcome = true;
    return f;
}

// The picks of an item, eight characters each (the last may be shorter); an
// empty item is one empty pick, which is cut short.
std::vector<QStringView> PicksOf(QStringView item) {
    std::vector<QStringView> picks;
    for (qsizetype at = 0; at < item.size(); at += keyfile::kPickLength) picks.push_back(item.mid(at, keyfile::kPickLength));
    if (picks.empty()) picks.push_back(item);
    return picks;
}

// An item the load takes: every pick whole.
bool Whole(QStringView item) {
    for (const QStringView p : PicksOf(item))
        if (FaultsOf(p).any()) return false;
    return true;
}

// The first faulty pick of an item decides what stops the load: a fault of
// shape stops it as a format fault, a wrong letter of a pick whole in shape
// as an outcome fault; a pick with both may give either.
PickFaults FirstFault(QStringView item) {
    for (const QStringView p : PicksOf(item))
        if (FaultsOf(p).any()) return FaultsOf(p);
    return {};
}

QStringList SortedPicks(QStringView item) {
    QStringList picks;
    for (const QStringView p : PicksOf(item)) picks << p.toString();
    std::sort(picks.begin(), picks.end());
    return picks;
}

void CheckNumbering(const QStringList& rows) {
    const zuzeze::EventNumbering n = zuzeze::NumberEvents(rows);
    FUZZ_CHECK(n.eventIndex.size() == 100000u, QStringLiteral("table of %1 entries").arg(n.eventIndex.size()));

    // Every id numbered when it is first met, rows in order, picks from left
    // to right; so the numbers run from 1 without gaps.
    std::vector<int> firstMet;
    std::set<int> seen;
    for (const QString& row : rows)
        for (int k = 1; k <= keyfile::PickCount(row); ++k) {
            const int id = keyfile::PickAt(row, k).left(keyfile::kEventIdLength).toInt();
            if (seen.insert(id).second) firstMet.push_back(id);
        }
    for (size_t i = 0; i < firstMet.size(); ++i)
        FUZZ_CHECK(n.eventIndex[size_t(firstMet[i])] == int(i) + 1,
                   QStringLiteral("event %1, met as number %2, numbered %3 in ")
                           .arg(firstMet[i])
                           .arg(i + 1)
                           .arg(n.eventIndex[size_t(firstMet[i])]) +
                       Shown(rows));
    int numbered = 0;
    for (size_t id = 0; id < n.eventIndex.size(); ++id)
        if (n.eventIndex[id] != 0) ++numbered;
    FUZZ_CHECK(numbered == int(firstMet.size()), QStringLiteral("%1 ids numbered, %2 in the key").arg(numbered).arg(firstMet.size()));
    FUZZ_CHECK(n.eventCount == int(firstMet.size()) && n.tipCellCount == 3 * n.eventCount,
               QStringLiteral("event count %1, tip cells %2, %3 events").arg(n.eventCount).arg(n.tipCellCount).arg(firstMet.size()));
    FUZZ_CHECK(n.picksPerRow == (rows.isEmpty() ? 0 : keyfile::PickCount(rows.first())),
               QStringLiteral("%1 picks per row").arg(n.picksPerRow));

    // The boxes: the 48 smallest ids from 1 up, ascending.
    std::vector<int> expected;
    for (const int id : seen)
        if (id >= 1 && expected.size() < size_t(zuzeze::kEventBoxes)) expected.push_back(id);
    QStringList shownBoxes;
    for (const int id : n.boxIds) shownBoxes << QString::number(id);
    FUZZ_CHECK(n.boxIds == expected, QStringLiteral("boxes ") + shownBoxes.join(u' ') + QStringLiteral(" for ") + Shown(rows));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const QByteArrayView bytes = input.rest();
    const QString text = FromCp1250(bytes);

    // Read from the bytes as a file's bytes are read, and from their text.
    {
        const KeyRead fromBytes = zuzeze::ReadKey(ItemReader::fromBytes(bytes.toByteArray()));
        const KeyRead fromText = zuzeze::ReadKey(ItemReader(DecodeText(bytes)));
        FUZZ_CHECK(fromBytes.stop == fromText.stop && fromBytes.item == fromText.item &&
                       fromBytes.itemText == fromText.itemText && fromBytes.message == fromText.message &&
                       fromBytes.rows == fromText.rows,
                   QStringLiteral("the bytes gave ") + Shown(fromBytes.rows) + QLatin1Char(' ') + fromBytes.message +
                       QStringLiteral("; their text ") + Shown(fromText.rows) + QLatin1Char(' ') + fromText.message);
    }

    // The items as the load meets them.
    QStringList items;
    ItemReader reader(text);
    while (!reader.atEnd()) {
        FUZZ_CHECK(items.size() <= text.size(), QStringLiteral("the item reader does not advance"));
        items << reader.next();
    }

    const KeyRead read = zuzeze::ReadKey(ItemReader(text));
    if (read.stop == KeyRead::Stop::None) {
        // Every item whole, and a row of its picks in ascending order; the
        // rows in the order of the loaded key's sorted list.
        FUZZ_CHECK(read.rows.size() == items.size(), Shown(items) + QStringLiteral(" gave ") + Shown(read.rows));
        FUZZ_CHECK(read.item == 0 && read.message.isEmpty(), read.message);
        QStringList expected;
        for (const QString& item : items) {
            FUZZ_CHECK(Whole(item), Shown(item) + QStringLiteral(" taken"));
            expected << SortedPicks(item).join(QString());
        }
        std::stable_sort(expected.begin(), expected.end(), vplat::ListBox::SortsBefore);
        FUZZ_CHECK(read.rows == expected, Shown(items) + QStringLiteral(" gave ") + Shown(read.rows));
        for (const QString& row : read.rows)
            FUZZ_CHECK(!row.isEmpty() && row.size() % keyfile::kPickLength == 0 && Whole(row), Shown(row));
    } else {
        // Stopped at the first faulty item, with nothing taken.
        FUZZ_CHECK(read.rows.isEmpty(), Shown(read.rows));
        FUZZ_CHECK(read.item >= 1 && read.item <= items.size(), QStringLiteral("item %1 of %2").arg(read.item).arg(items.size()));
        FUZZ_CHECK(read.itemText == items[read.item - 1], Shown(read.itemText) + QStringLiteral(" is not ") + Shown(items[read.item - 1]));
        for (int i = 0; i + 1 < read.item; ++i)
            FUZZ_CHECK(Whole(items[i]), Shown(items[i]) + QStringLiteral(" passed before item %1").arg(read.item));
        const PickFaults first = FirstFault(read.itemText);
        FUZZ_CHECK(first.any(), Shown(read.itemText) + QStringLiteral(" stopped the load"));
        if (read.stop == KeyRead::Stop::BadFormat) {
            FUZZ_CHECK(first.shape, Shown(read.itemText) + QStringLiteral(" is a format fault"));
            FUZZ_CHECK(read.message == QStringLiteral("Hibás kulcsformátun !"), read.message);
        } else {
            FUZZ_CHECK(read.stop == KeyRead::Stop::BadOutcome, QStringLiteral("stop %1").arg(int(read.stop)));
            FUZZ_CHECK(first.outcome, Shown(read.itemText) + QStringLiteral(" is an outcome fault"));
            const QString message = QStringLiteral("Csak * H, D, V * kimenetelű kulcsokra szűr! Hibás sor: ") +
                                    QString::number(read.item) + QStringLiteral("\r\n") + read.itemText;
            FUZZ_CHECK(read.message == message, Shown(read.message));
        }
    }

    // The rows saved as a key file read back as the same rows.
    const KeyRead back = zuzeze::ReadKey(ItemReader(FromCp1250(keyfile::KeyFileBytes(read.rows))));
    FUZZ_CHECK(back.stop == KeyRead::Stop::None && back.rows == read.rows,
               Shown(read.rows) + QStringLiteral(" reads back as ") + Shown(back.rows) + QLatin1Char(' ') + back.message);

    // The numbering of a key without rows is plain; it takes a table of
    // 100,000 entries, so only keys with rows are numbered here.
    if (!read.rows.isEmpty()) CheckNumbering(read.rows);
    return 0;
}
