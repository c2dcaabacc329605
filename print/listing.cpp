/*
 * Turns key rows into text lines and lays those lines out as a list of printer steps, without
 * printing anything itself. ListingLines cuts each row into entries made by PickEntry; ListingPlan
 * then takes finished lines and a column length, which LinesPerColumn can derive from a field.
 * Nothing is kept between calls. The order of the steps matters, because a position or bold switch
 * is meant for the prints that follow it.
 */
#include "print/listing.h"

#include <cmath>

#include "common/keyfile.h"
#include "common/leadnum.h"
#include "common/numfmt.h"

namespace varprinto {

namespace {

constexpr int kFirstLinePicks = 11;
constexpr int kContinuationPicks = 9;
constexpr int kCell = 120;         // twips for one character
constexpr int kPageCells = 90;
constexpr int kLinePitch = 240;
constexpr int kDefaultLines = 60;

}  // namespace

QString PickEntry(QStringView pick) {
    const double id = std::nearbyint(Val(pick.left(5)));
    const QString digits = Format(std::isfinite(id) ? id : 0, u"00000");
    return digits + QLatin1Char(':') + pick.mid(5, 2).toString() + QLatin1Char(' ');
}

QStringList ListingLines(const QStringList& rows) {
    QStringList lines;
    lines.reserve(rows.size());
    for (const QString& row : rows) {
        const int n = keyfile::PickCount(row);
        QString line;
        for (int i = 1; i <= std::min(n, kFirstLinePicks); ++i) line += PickEntry(keyfile::PickAt(row, i));
        lines << line.trimmed();
        // A row of 25 picks makes three lines: 1 to 11, 12 to 20 and 21 to 25. A row without picks
        // still leaves its one empty line.
        for (int from = kFirstLinePicks + 1; from <= n; from += kContinuationPicks) {
            QString more = QStringLiteral("*");
            for (int i = from; i <= std::min(n, from + kContinuationPicks - 1); ++i)
                more += PickEntry(keyfile::PickAt(row, i));
            lines << more.trimmed();
        }
    }
    return lines;
}

int LinesPerColumn(QStringView field) {
    const double v = Val(field);
    // The upper bound keeps the rounded value within int. 42.2 gives 43 lines, 0.5 gives one.
    if (!std::isfinite(v) || !(v > 0) || v > 1e9) return kDefaultLines;
    return int(std::ceil(v));
}

std::vector<ListingStep> ListingPlan(const QStringList& lines, int linesPerColumn, const QString& header,
                                     const QString& date, const std::function<double(const QString&)>& numberWidth) {
    using Kind = ListingStep::Kind;
    std::vector<ListingStep> steps;
    auto add = [&steps](Kind kind, double value = 0, const QString& text = QString(), bool keepLine = false) {
        steps.push_back(ListingStep{kind, value, text, keepLine});
    };
    if (lines.isEmpty()) return steps;
    // The first line sets the width for all: three picks give 26 characters, so a column takes 32
    // cells, two fit, and the second starts at 3840 twips.
    const int width = int(lines.front().size()) + 6;
    const int columns = std::max(1, kPageCells / width);
    // With less than one line per column, k would never advance and the outer loop would not end.
    const int perColumn = std::max(1, linesPerColumn);
    qsizetype k = 0;
    int column = 0;
    bool pageStarted = false;
    while (k < lines.size()) {
        // Runs from 1 to columns; coming back to 1 starts the next page.
        column = column % columns + 1;
        const double x0 = double(column - 1) * width * kCell;
        if (column == 1) {
            if (pageStarted) add(Kind::NewPage);
            pageStarted = true;
            add(Kind::Bold, 1);
            add(Kind::EmptyLine);
            add(Kind::SetX, 1200);
            add(Kind::Print, 0, header, true);
            add(Kind::SetX, 8400);
            add(Kind::Print, 0, date, false);
            add(Kind::Bold, 0);
            add(Kind::EmptyLine);
        }
        for (int q = 1; q <= perColumn && k < lines.size(); ++q) {
            const QString& line = lines[k];
            ++k;
            QString number = Digits(k);
            if (number.size() < 3) number = QString(3 - number.size(), u' ') + number;
            add(Kind::SetY, double((q + 4) * kLinePitch));
            // The padding blanks are measured too, so the number's right edge stays at x0 + 600.
            add(Kind::SetX, x0 + 240 + 360 - numberWidth(number));
            add(Kind::Print, 0, number + QStringLiteral(". "), true);
            add(Kind::Print, 0, line, false);
        }
    }
    return steps;
}

}  // namespace varprinto
