// Where the marks of a coupon go: the game's pre-printed betting form, one
// printed page, filled in by printing the mark character into its boxes.
// Every position is in millimetres on the page (x to the right, y down),
// measured from the print origin and moved by the fine adjustments.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

#include "print/panels.h"

namespace varprinto {

// The print origin and the fine adjustments, read from the position fields
// at the start of every print run.
struct CouponSettings {
    float originX = 52.75f;          // horizontal shift + 52.75
    float originY = -5.5f;           // vertical shift - 5.5
    std::array<float, 5> blockShift{};  // event blocks 0 to 3 (0 has none)
    double combinationY = 0, continuationY = 0, stakeY = 0;
    double combinationX = 0, continuationX = 0, stakeX = 0;
};

// The fields in window order: the vertical and the horizontal shift, then
// the nine fine adjustments (event blocks of slots 4-6, 7-9, 10-12;
// combination grid, continuation mark, stake boxes vertically; the same
// three horizontally). Each is read as a millimetre field.
CouponSettings ReadCouponSettings(const QString& vertical, const QString& horizontal,
                                  const std::array<QString, 9>& fine);

struct Position {
    float x = 0, y = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

// One pick of a key row as the coupon reads it: the event id (the leading
// number of characters 1-5, rounded) and the outcome (characters 6-7 with
// the blanks at both ends removed).
struct CouponPick {
    int id = 0;
    QString outcome;
};
std::vector<CouponPick> SplitKeyRow(QStringView row);

// The slot of pick k (1 to 20) on its coupon: 1 to 9, and 12 for the tenth
// pick of a coupon (picks 10 and 20).
int SlotOf(int pick);

// The marks of the picks first to last (from 1) in printing order: the five
// id digits from the left, then the outcome box, or the two digits of a
// two-character outcome code.
std::vector<Position> EventMarks(const CouponSettings& s, const std::vector<CouponPick>& picks, int first, int last);

// The marks of the ticked combination boxes (box x for x + 1 picks, x below
// the row's pick count n) and then of the ticked stake boxes, row by row.
std::vector<Position> BoxMarks(const CouponSettings& s, int n, const std::vector<bool>& combination,
                               const StakeBoxes& stake);

Position ContinuationMark(const CouponSettings& s);
Position HeaderPosition(const CouponSettings& s);
Position RowNumberPosition(const CouponSettings& s);

// One coupon as it is printed: the header and the row number, then the marks.
struct Coupon {
    QString rowNumber;
    std::vector<Position> marks;
};

// The coupons of one key row: one, or for more than ten picks two, the first
// with picks 1 to 10 and the continuation mark last, the second with picks
// 11 to 20. Both carry the same combination and stake marks.
std::vector<Coupon> RowCoupons(const CouponSettings& s, QStringView row, int rowNumber,
                               const std::vector<bool>& combination, const StakeBoxes& stake);

// A coupon holds rows of at most twenty picks.
inline constexpr int kMaxCouponPicks = 20;

}  // namespace varprinto
