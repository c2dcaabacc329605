// Fuzz target: the key-file readers (common/keyfile.h): the key file read
// item by item and line by line, the check of every pick, the normalisation
// of foreign rows, and the writer's bytes read back.
//
// Input: the bytes of a key file (code page 1250).
#include <QStringView>

#include "common/keyfile.h"
#include "common/textfile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;
using namespace keyfile;


// A row that passes the check is whole picks: five digits, an outcome code,
// "*" (the last may lack it), and each pick is what MakePick makes of it.
void CheckWholeRow(const QString& row, Outcomes outcomes) {
    const RowCheck check = CheckRow(row, outcomes);
    if (outcomes == Outcomes::Letters && check.ok())
        FUZZ_CHECK(CheckRow(row, Outcomes::LettersOrDigits).ok(), Shown(row));
    if (!check.ok()) {
        FUZZ_CHECK(check.pick >= 1 && check.pick <= PickCount(row) + 1,
                   Shown(row) + QStringLiteral(" faults pick %1").arg(check.pick));
        return;
    }
    const int picks = PickCount(row);
    FUZZ_CHECK(row.size() == picks * kPickLength || row.size() == picks * kPickLength - 1, Shown(row));
    for (int k = 1; k <= picks; ++k) {
        const QStringView p = PickAt(row, k);
        const QString made = MakePick(p.left(kEventIdLength), p.mid(5, 2).trimmed());
        FUZZ_CHECK(made.left(p.size()) == p, Shown(row) + QStringLiteral(" pick %1 remade as ").arg(k) + Shown(made));
    }
    // A whole row is its own normalised form: the printing program reads it
    // unchanged.
    if (row.size() == picks * kPickLength)
        FUZZ_CHECK(NormaliseRow(row) == row, Shown(row) + QStringLiteral(" normalises to ") +
                                                  Shown(NormaliseRow(row).value_or(QStringLiteral("(refused)"))));
}

// A normalised row is whole picks: five digits, " H", " D", " V" or two
// digits, and "*". Its kept text is the line's kept text, and it is its own
// normalised form.
void CheckNormalised(const QString& line) {
    const std::optional<QString> row = NormaliseRow(line);
    if (!row) return;
    const QString shown = Shown(line) + QStringLiteral(" -> ") + Shown(*row);
    FUZZ_CHECK(row->size() % kPickLength == 0, shown);
    FUZZ_CHECK(CheckRow(*row, Outcomes::LettersOrDigits).ok(), shown);
    FUZZ_CHECK(KeptText(*row) == KeptText(line), shown);
    FUZZ_CHECK(NormaliseRow(*row) == row, shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const QString text = FromCp1250(input.rest());

    // The filtering program's reading: comma-separated items.
    ItemReader items(text);
    QStringList whole;
    int guard = 0;
    while (!items.atEnd()) {
        FUZZ_CHECK(++guard <= text.size() + 1, QStringLiteral("the item reader does not advance"));
        const QString item = items.next();
        CheckWholeRow(item, Outcomes::Letters);
        CheckWholeRow(item, Outcomes::LettersOrDigits);
        if (CheckRow(item, Outcomes::LettersOrDigits).ok() && !item.isEmpty()) whole << item;
    }

    // The printing program's reading: line by line.
    for (const QString& line : SplitLines(text)) CheckNormalised(line);

    // What the writer writes reads back as the same rows.
    const QStringList back = SplitLines(FromCp1250(KeyFileBytes(whole)));
    FUZZ_CHECK(back == whole, Shown(whole) + QStringLiteral(" reads back as ") + Shown(back));
    return 0;
}
