#include "main/offer/helptext.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <vector>

#include "common/textfile.h"

namespace offer {

namespace {

// Where the character clusters of a line begin, and its end. A character
// beyond the first 65,536 is never split: the boundary finder puts a
// boundary between its two halves when it follows a letter of an Indic
// writing (a Devanagari letter and an emoji, say).
std::vector<qsizetype> ClusterStarts(QStringView line) {
    std::vector<qsizetype> starts{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        if (at == line.size() || !(line[at - 1].isHighSurrogate() && line[at].isLowSurrogate())) starts.push_back(at);
    if (starts.back() != line.size()) starts.push_back(line.size());
    return starts;
}

// The character at `at` of a text, a surrogate pair taken whole, and how
// many units it takes.
char32_t CharacterAt(QStringView text, qsizetype at, qsizetype* units) {
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    *units = 1;
    return c.unicode();
}

// The direction a character gives the runs of a line: 'L' or 'R' for a
// letter of a left-to-right or right-to-left writing, 'N' for a number after
// right-to-left letters (it runs left to right among them), 'X' for a
// character that opens or closes an embedding, 0 for one that takes the
// direction of its neighbours.
char RunDirection(char32_t c, char lastStrong) {
    switch (QChar::direction(c)) {
        case QChar::DirL: return 'L';
        case QChar::DirR:
        case QChar::DirAL: return 'R';
        case QChar::DirEN:
        case QChar::DirAN: return lastStrong == 'R' ? 'N' : 0;
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI: return 'X';
        default: return 0;
    }
}

// The longest beginning of a line whose layout cost (see LayoutCost) is at
// most `most`: its length in UTF-16 units, and its cost.
struct Affordable {
    qsizetype units = 0;
    int cost = 0;
};
Affordable AffordableStart(QStringView line, int most) {
    Affordable done;
    QChar::Script script = QChar::Script_Unknown;
    char direction = 0, strong = 0;
    for (qsizetype at = 0; at < line.size();) {
        qsizetype units = 1;
        const char32_t c = CharacterAt(line, at, &units);
        int cost = 1;
        bool newRun = false;
        if (const QChar::Script s = QChar::script(c);
            s != QChar::Script_Common && s != QChar::Script_Inherited && s != QChar::Script_Unknown) {
            newRun = script != QChar::Script_Unknown && s != script;
            script = s;
        }
        if (const char d = RunDirection(c, strong); d == 'X') {
            newRun = true;
        } else if (d != 0) {
            newRun = newRun || (direction != 0 && d != direction);
            direction = d;
            if (d != 'N') strong = d;
        }
        // The text layout looks through every font for a character that no
        // font has, and through many for one beyond the first 65,536.
        if (units == 2) newRun = true;
        switch (QChar::category(c)) {
            case QChar::Other_Control: newRun = newRun || c != u'\t'; break;
            case QChar::Other_PrivateUse:
            case QChar::Other_NotAssigned:
            case QChar::Other_Surrogate: newRun = true; break;
            default: break;
        }
        if (newRun) cost += kRunCost;
        if (done.cost + cost > most) break;
        done.cost += cost;
        done.units = at += units;
    }
    return done;
}

}  // namespace

QString ShortClusters(QStringView line) {
    // A line this short has no cluster to shorten.
    if (line.size() <= kMostInCluster) return line.toString();
    QString shown;
    shown.reserve(line.size());
    const std::vector<qsizetype> starts = ClusterStarts(line);
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        const QStringView cluster = line.sliced(starts[i], starts[i + 1] - starts[i]);
        qsizetype keep = 0;
        for (int characters = 0; keep < cluster.size() && characters < kMostInCluster; ++characters) {
            qsizetype units = 1;
            CharacterAt(cluster, keep, &units);
            keep += units;
        }
        shown += cluster.first(keep);
        // What is left of a cut cluster may join the next cluster (a
        // Korean syllable's trailing letters, a joiner before a picture),
        // which the whole cluster did not: a zero-width space keeps them
        // apart.
        if (keep < cluster.size() && i + 2 < starts.size()) {
            QString pair = cluster.first(keep).toString();
            pair += line.sliced(starts[i + 1], starts[i + 2] - starts[i + 1]);
            QTextBoundaryFinder boundary(QTextBoundaryFinder::Grapheme, pair);
            boundary.setPosition(keep);
            if (!boundary.isAtBoundary()) shown += kClusterSeparator;
        }
    }
    return shown;
}

int LayoutCost(QStringView text) { return AffordableStart(text, std::numeric_limits<int>::max()).cost; }

QString HelpBoxText(QStringView text, bool cut, int rows, const std::function<int(QStringView)>& rowsOf) {
    rows = std::max(rows, 1);
    QStringList fileLines = SplitLines(text);
    if (cut && fileLines.size() > 1) fileLines.removeLast();
    // The box starts a new line at a line separator too.
    QStringList lines;
    for (const QString& line : fileLines) lines += line.split(QChar::LineSeparator);
    QString shown;
    int used = 0, spent = 0;
    for (const QString& whole : lines) {
        const QString line = ShortClusters(whole);
        // Only what the box can afford to lay out is measured.
        const Affordable affordable = AffordableStart(line, kMostLayoutCost - spent);
        const int takes = affordable.units == line.size() ? rowsOf(line) : rows + 1;
        if (used + takes > rows) {
            if (used == 0) {
                // The most whole clusters from the line's beginning that fill
                // the rows and that the box affords, and at least its first.
                const std::vector<qsizetype> starts = ClusterStarts(line);
                qsizetype fits = std::min<qsizetype>(1, qsizetype(starts.size()) - 1);
                qsizetype over =
                    qsizetype(std::upper_bound(starts.begin(), starts.end(), affordable.units) - starts.begin());
                while (over - fits > 1) {
                    const qsizetype mid = fits + (over - fits) / 2;
                    (rowsOf(QStringView(line).first(starts[size_t(mid)])) <= rows ? fits : over) = mid;
                }
                shown = line.first(starts[size_t(fits)]) + QStringLiteral("\r\n");
            }
            break;
        }
        used += takes;
        spent += affordable.cost;
        shown += line;
        shown += QStringLiteral("\r\n");
    }
    return shown;
}

}  // namespace offer
