// Fuzz target: the optimal list of the printing program: the items of an
// "opti.txt" file (code page 1250, read by common/textfile.h's ItemReader)
// matched against key rows by OptimalList (print/optimal.h).
//
// Input: one byte of choices, then the file's bytes.
//   choices bit 0-1  the fixed key rows: 0 two rows of two picks, 1 three
//                    rows of three picks, 2 no rows, 3 rows with blanks
//                    around them and an empty row
//   choices bit 2    key rows made from the items go before the fixed ones:
//                    the part after the 21st character of every item whose
//                    index is a multiple of 1 + (bit 3-4), followed by a
//                    suffix chosen by bit 5-6
//
// Checked: at most one line for each key row; line k is k, two blanks and an
// item of the file, the listed items in file order; the rest of a listed
// item (after 21 characters, trimmed) begins its key row (trimmed); an item
// passed over between two listed ones does not begin the row then current,
// and when rows are left without a line, no item after the last listed one
// begins the next row.
#include <QStringView>

#include "common/textfile.h"
#include "print/optimal.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

constexpr qsizetype kLead = 21;

// Whether an item belongs to a key row: the rest of the item after its
// first 21 characters, blanks at both ends removed, begins the row with its
// blanks removed (letter case counting).
bool Belongs(const QString& item, const QString& row) {
    const QStringView rest = QStringView(item).mid(qMin(kLead, item.size())).trimmed();
    return QStringView(row).trimmed().startsWith(rest, Qt::CaseSensitive);
}

QStringList FixedRows(int set) {
    switch (set) {
        case 0: return {QStringLiteral("12345 H*23456 D*"), QStringLiteral("12345 V*23456 D*")};
        case 1:
            return {QStringLiteral("10001 H*10002 D*10003 V*"), QStringLiteral("10001 H*10002 D*10004 H*"),
                    QStringLiteral("10001 H*10003 V*1000410*")};
        case 2: return {};
        default: return {QStringLiteral(" 12345 H* "), QStringLiteral("12345 H*"), QString(), QStringLiteral("\t23456 D*")};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.byte();
    const QString text = FromCp1250(in.rest());

    QStringList items;
    ItemReader reader(text);
    while (!reader.atEnd()) {
        FUZZ_CHECK(items.size() <= text.size(), QStringLiteral("%1 items from %2 characters").arg(items.size()).arg(text.size()));
        items << reader.next();
    }

    QStringList rows;
    if (choices & 4) {
        static const char16_t* const kSuffixes[] = {u"", u"23456 D*", u"  ", u"x"};
        const qsizetype step = 1 + ((choices >> 3) & 3);
        const QString suffix = QString::fromUtf16(kSuffixes[(choices >> 5) & 3]);
        for (qsizetype i = 0; i < items.size(); i += step) rows << items[i].mid(qMin(kLead, items[i].size())) + suffix;
    }
    rows << FixedRows(choices & 3);

    const QStringList lines = varprinto::OptimalList(items, rows);
    const auto what = [&] { return Shown(lines) + QStringLiteral(" for rows ") + Shown(rows) + QStringLiteral(" from items ") + Shown(items); };
    FUZZ_CHECK(lines.size() <= rows.size(), what());

    qsizetype last = -1;  // the index of the item listed last
    for (qsizetype k = 1; k <= lines.size(); ++k) {
        const QString& line = lines[k - 1];
        const QString number = QString::number(k) + QStringLiteral("  ");
        FUZZ_CHECK(line.startsWith(number), QStringLiteral("line %1: ").arg(k) + what());
        const QString item = line.mid(number.size());
        const QString& row = rows[k - 1];
        // The items passed over before it do not belong to its row.
        qsizetype at = last + 1;
        for (; at < items.size() && items[at] != item; ++at)
            FUZZ_CHECK(!Belongs(items[at], row), QStringLiteral("item %1 passed over for line %2: ").arg(at).arg(k) + what());
        FUZZ_CHECK(at < items.size(), QStringLiteral("line %1 is no item after the last listed: ").arg(k) + what());
        FUZZ_CHECK(Belongs(items[at], row), QStringLiteral("line %1 does not begin its row: ").arg(k) + what());
        last = at;
    }
    if (lines.size() < rows.size()) {
        const QString& next = rows[lines.size()];
        for (qsizetype at = last + 1; at < items.size(); ++at)
            FUZZ_CHECK(!Belongs(items[at], next), QStringLiteral("item %1 left out for row %2: ").arg(at).arg(lines.size() + 1) + what());
    }
    return 0;
}
