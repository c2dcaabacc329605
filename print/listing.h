// The A4 key listing: the loaded key as numbered text lines in columns, a
// page header with the date on every page. Positions are in twips.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace varprinto {

// One pick as the listing shows it: the event id in five digits, ":", the
// two-character outcome field as it stands, and a blank.
QString PickEntry(QStringView pick);

// The listing lines of the key rows: per row a first line of picks 1 to 11,
// then continuation lines of nine picks each ("*" and picks 12 to 20, 21 to
// 29, ...), blanks at both ends removed.
QStringList ListingLines(const QStringList& rows);

// The lines a column holds for the rows-per-page field: its leading number,
// a fraction rounded up; a field that gives no number above 0 (empty, 0,
// negative, too large) counts as 60.
int LinesPerColumn(QStringView field);

// What the printer does for the listing, in order.
struct ListingStep {
    enum class Kind {
        NewPage,
        Bold,       // bold on or off
        EmptyLine,  // an empty line in the current font
        SetX,
        SetY,
        Print,      // the text, keeping the line or ending it
    };
    Kind kind;
    double value = 0;  // SetX, SetY: twips; Bold: 1 on, 0 off
    QString text;
    bool keepLine = false;
    friend bool operator==(const ListingStep&, const ListingStep&) = default;
};

// The steps of the listing of these lines: pages of columns as wide as the
// first line allows (90 cells of 120 twips shared by columns of its width
// plus 6), lines numbered from 1 right-aligned against twips 600 of their
// column, measured by `numberWidth` (twips); a page header (the header text
// at 1200, the date at 8400) above the first column of every page.
std::vector<ListingStep> ListingPlan(const QStringList& lines, int linesPerColumn, const QString& header,
                                     const QString& date, const std::function<double(const QString&)>& numberWidth);

}  // namespace varprinto
