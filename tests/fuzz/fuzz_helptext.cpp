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
#include <vector>

#include "common/textfile.h"
#include "main/offer/helptext.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzz::Shown;

// Where the character clusters of a text begin, and its end.
std::vector<qsizetype> Clusters(QStringView text) {
    std::vector<qsizetype> starts{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    for (qsizetype to = finder.toNextBoundary(); to > starts.back(); to = finder.toNextBoundary()) starts.push_back(to);
    return starts;
}

// Cluster `i` of a text whose clusters begin at `starts`.
QStringView Cluster(QStringView text, const std::vector<qsizetype>& starts, size_t i) {
    return text.sliced(starts[i], starts[i + 1] - starts[i]);
}

// The characters (code points) of a text: a surrogate pair is one.
int Characters(QStringView text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return count;
}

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
            const std::vector<qsizetype> before = Clusters(part), after = Clusters(shortened);
            const size_t clusters = before.size() - 1, shownClusters = after.size() - 1;
            size_t a = 0;
            for (size_t b = 0; b < clusters; ++b, ++a) {
                FUZZ_CHECK(a < shownClusters, Shown(part) + QStringLiteral(" became ") + Shown(shortened));
                const QStringView whole = Cluster(part, before, b), kept = Cluster(shortened, after, a);
                FUZZ_CHECK(whole.startsWith(kept) && Characters(kept) == std::min(Characters(whole), offer::kMostInCluster),
                           QStringLiteral("cluster %1 of ").arg(b) + Shown(part) + QStringLiteral(" became ") + Shown(shortened));
                const QStringView separator(&offer::kClusterSeparator, 1);
                if (kept.size() < whole.size() && a + 1 < shownClusters && b + 1 < clusters &&
                    Cluster(shortened, after, a + 1) == separator && Cluster(part, before, b + 1) != separator)
                    ++a;
            }
            FUZZ_CHECK(a == shownClusters, Shown(part) + QStringLiteral(" became ") + Shown(shortened));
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
            if (Clusters(line).size() > 2)
                FUZZ_CHECK(fits(line, 0, 0), Shown(line) + QStringLiteral(" does not fit"));
        } else {
            FUZZ_CHECK(fits(line, used, spent) || (i == 0 && Clusters(line).size() <= 2),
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
