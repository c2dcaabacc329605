// Fuzz target: the help text the "?" box shows of the help file's first
// bytes (main/offer/helptext.h, DecodeText and DecodeTextStart).
//
// Input: three bytes of choices, then the first bytes of the file.
//   byte 0 bit 0  whether the file goes on after these bytes (they were cut)
//   byte 1        the rows the box has room for, 1 to 64
//   byte 2        the characters of a row, 1 to 200
#include <QStringList>

#include <algorithm>

#include "common/textfile.h"
#include "main/offer/helptext.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool cut = in.byte() & 1;
    const int rows = 1 + in.byte() % 64;
    const int columns = 1 + in.byte() % 200;
    const QByteArrayView bytes = in.rest();
    const QString text = cut ? DecodeTextStart(bytes) : DecodeText(bytes);
    const auto rowsOf = [columns](QStringView line) {
        return std::max(1, int((line.size() + columns - 1) / columns));
    };
    const QString shown = offer::HelpBoxText(text, cut, rows, rowsOf);

    // Whole lines of the text from its first on, each followed by CR LF, in
    // as many rows as the box has and as many lines as fit; or, when the
    // first line alone does not fit, its beginning that fills the rows.
    QStringList lines = SplitLines(text);
    if (cut && lines.size() > 1) lines.removeLast();
    FUZZ_CHECK(shown.isEmpty() || shown.endsWith(QStringLiteral("\r\n")), Shown(shown));
    QStringList shownLines = shown.split(QStringLiteral("\r\n"));
    shownLines.removeLast();
    FUZZ_CHECK(shownLines.size() <= lines.size(), Shown(shownLines) + QStringLiteral(" of ") + Shown(lines));
    int used = 0;
    for (qsizetype i = 0; i < shownLines.size(); ++i) {
        used += rowsOf(shownLines[i]);
        if (shownLines[i] != lines[i])
            FUZZ_CHECK(i == 0 && shownLines.size() == 1 && lines[0].startsWith(shownLines[0]) && rowsOf(lines[0]) > rows,
                       Shown(shownLines[i]) + QStringLiteral(" is not the line ") + Shown(lines[i]));
    }
    FUZZ_CHECK(used <= rows, QStringLiteral("%1 rows of %2 used: ").arg(used).arg(rows) + Shown(shown));
    if (shownLines.size() < lines.size() && !shownLines.isEmpty() && shownLines[0] == lines[0])
        FUZZ_CHECK(used + rowsOf(lines[shownLines.size()]) > rows,
                   QStringLiteral("the next line fits in %1 rows of %2").arg(used).arg(rows));
    // A text of lines always shows something.
    FUZZ_CHECK(lines.isEmpty() || !shown.isEmpty(), Shown(text));
    return 0;
}
