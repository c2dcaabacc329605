// Fuzz target: the help text the "?" box shows of the help file's first
// bytes (main/offer/helptext.h, DecodeText and DecodeTextStart).
//
// Input: three bytes of choices, then the first bytes of the file.
//   byte 0 bit 0  whether the file goes on after these bytes (they were cut)
//   byte 1        the rows the box has room for, 1 to 64
//   byte 2        the characters of a row, 1 to 200
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

#include "common/textfile.h"
#include "main/offer/helptext.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

// The character clusters of a text.
QStringList Clusters(const QString& text) {
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0, to = finder.toNextBoundary(); to > from; from = to, to = finder.toNextBoundary())
        clusters << text.sliced(from, to - from);
    return clusters;
}

// The characters (code points) of a text.
int Characters(const QString& text) { return int(text.toUcs4().size()); }

// A character cut in two: a surrogate without its other half where the
// text had it whole.
bool CutsACharacter(const QString& part, const QString& whole) {
    return !part.isEmpty() && part.back().isHighSurrogate() && whole.size() > part.size() &&
           whole[part.size()].isLowSurrogate();
}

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

    // The lines as the box shows them: the text's lines (not the last one of
    // a cut text), a line separator starting a line too, each with its
    // character clusters shortened.
    QStringList fileLines = SplitLines(text);
    if (cut && fileLines.size() > 1) fileLines.removeLast();
    QStringList lines;
    for (const QString& line : fileLines)
        for (const QString& part : line.split(QChar::LineSeparator)) {
            const QString shortened = offer::ShortClusters(part);
            // Shortening keeps every cluster of kMostInCluster characters or
            // fewer, cuts the others to their first kMostInCluster, and cuts
            // no character; a separator keeps a cut cluster from joining the
            // next one.
            const QStringList before = Clusters(part), after = Clusters(shortened);
            qsizetype a = 0;
            for (qsizetype b = 0; b < before.size(); ++b, ++a) {
                FUZZ_CHECK(a < after.size(), Shown(part) + QStringLiteral(" became ") + Shown(shortened));
                const QString& kept = after[a];
                FUZZ_CHECK(before[b].startsWith(kept) && Characters(kept) == std::min(Characters(before[b]), offer::kMostInCluster),
                           QStringLiteral("cluster %1 of ").arg(b) + Shown(part) + QStringLiteral(" became ") + Shown(shortened));
                if (kept.size() < before[b].size() && a + 1 < after.size() && b + 1 < before.size() &&
                    after[a + 1] == QString(offer::kClusterSeparator) && before[b + 1] != after[a + 1])
                    ++a;
            }
            FUZZ_CHECK(a == after.size(), Shown(part) + QStringLiteral(" became ") + Shown(shortened));
            lines << shortened;
        }

    // Whole lines from the first on, each followed by CR LF, in as many rows
    // as the box has and as many lines as fit and it affords to lay out; or,
    // when the first line alone does not, the whole clusters of its
    // beginning that do (its first cluster at least).
    FUZZ_CHECK(shown.isEmpty() || shown.endsWith(QStringLiteral("\r\n")), Shown(shown));
    QStringList shownLines = shown.split(QStringLiteral("\r\n"));
    shownLines.removeLast();
    FUZZ_CHECK(shownLines.size() <= lines.size(), Shown(shownLines) + QStringLiteral(" of ") + Shown(lines));
    const auto fits = [&](const QString& line, int used, int spent) {
        return used + rowsOf(line) <= rows && spent + offer::LayoutCost(line) <= offer::kMostLayoutCost;
    };
    int used = 0, spent = 0;
    for (qsizetype i = 0; i < shownLines.size(); ++i) {
        const QString& line = shownLines[i];
        if (line != lines[i]) {
            FUZZ_CHECK(i == 0 && shownLines.size() == 1 && lines[0].startsWith(line) && !fits(lines[0], 0, 0),
                       Shown(line) + QStringLiteral(" is not the line ") + Shown(lines[i]));
            FUZZ_CHECK(!CutsACharacter(line, lines[0]),
                       Shown(line) + QStringLiteral(" cuts a character of ") + Shown(lines[0]));
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lines[0]);
            finder.setPosition(line.size());
            FUZZ_CHECK(finder.isAtBoundary() && !line.isEmpty(),
                       Shown(line) + QStringLiteral(" cuts a cluster of ") + Shown(lines[0]));
            // Its first cluster shows however wide; anything more fits.
            if (Clusters(line).size() > 1)
                FUZZ_CHECK(fits(line, 0, 0), Shown(line) + QStringLiteral(" does not fit"));
        } else {
            FUZZ_CHECK(fits(line, used, spent) || (i == 0 && Clusters(line).size() <= 1),
                       QStringLiteral("%1 rows of %2 used, costing %3: ").arg(used).arg(rows).arg(spent) + Shown(shown));
        }
        used += rowsOf(line);
        spent += offer::LayoutCost(line);
    }
    if (shownLines.size() < lines.size() && !shownLines.isEmpty() && shownLines[0] == lines[0])
        FUZZ_CHECK(!fits(lines[shownLines.size()], used, spent),
                   QStringLiteral("the next line fits in %1 rows of %2, costing %3").arg(used).arg(rows).arg(spent));
    // A text of lines always shows something.
    FUZZ_CHECK(lines.isEmpty() || !shown.isEmpty(), Shown(text));
    return 0;
}
