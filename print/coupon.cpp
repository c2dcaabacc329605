/*
 * Turns a key row and the ticked boxes into lists of mark positions. RowCoupons splits the row
 * into picks, takes the box marks from BoxMarks once and the event marks from EventMarks for each
 * coupon, and joins them in printing order. Positions start from the shifted origin in
 * CouponSettings, so the settings are read before coupons are built.
 */
#include "print/coupon.h"

#include <cmath>

#include "common/keyfile.h"
#include "common/leadnum.h"
#include "common/numfmt.h"
#include "print/settings.h"

namespace varprinto {

namespace {

constexpr double kPitch = 4.22;        // between digit rows and id columns
constexpr double kBlockPitch = 47.1;   // between event blocks
constexpr double kColumnPitch = 30.5;  // between event columns

Position At(double x, double y) { return {float(x), float(y)}; }

// Anything but 0 to 9 counts as 0, so a letter still gets a mark, in the top row.
int DigitValue(QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0; }

}  // namespace

CouponSettings ReadCouponSettings(const QString& vertical, const QString& horizontal,
                                  const std::array<QString, 9>& fine) {
    CouponSettings s;
    s.originY = float(MillimetreValue(vertical) - 5.5);
    s.originX = float(MillimetreValue(horizontal) + 52.75);
    s.blockShift = {0, float(MillimetreValue(fine[0])), float(MillimetreValue(fine[1])),
                    float(MillimetreValue(fine[2])), 0};
    s.combinationY = MillimetreValue(fine[3]);
    s.continuationY = MillimetreValue(fine[4]);
    s.stakeY = MillimetreValue(fine[5]);
    s.combinationX = MillimetreValue(fine[6]);
    s.continuationX = MillimetreValue(fine[7]);
    s.stakeX = MillimetreValue(fine[8]);
    return s;
}

std::vector<CouponPick> SplitKeyRow(QStringView row) {
    std::vector<CouponPick> picks;
    const int n = keyfile::PickCount(row);
    for (int i = 1; i <= n; ++i) {
        const QStringView pick = keyfile::PickAt(row, i);
        const double id = std::nearbyint(Val(pick.left(5)));  // halves to the even neighbour
        // The range test comes before the cast, because converting an infinite, NaN or too large
        // double to int is undefined; such ids become 0.
        picks.push_back({std::isfinite(id) && std::abs(id) < 1e9 ? int(id) : 0, pick.mid(5, 2).trimmed().toString()});
    }
    return picks;
}

int SlotOf(int pick) {
    // Pick 13 gives 12 % 10 + 1 = 3; pick 20 gives 10 and so slot 12.
    const int k = (pick - 1) % 10 + 1;
    return k == 10 ? 12 : k;
}

std::vector<Position> EventMarks(const CouponSettings& s, const std::vector<CouponPick>& picks, int first, int last) {
    std::vector<Position> marks;
    for (int i = first; i <= last && i <= int(picks.size()); ++i) {
        const CouponPick& pick = picks[size_t(i - 1)];
        const int slot = SlotOf(i);
        // Slot 12 gives block 3, column 2: the tenth pick stands alone in the last block, in the
        // third column.
        const int block = (slot - 1) / 3, column = (slot - 1) % 3;
        const double fx = double(s.originX) + column * kColumnPitch;
        const double fy = 25 + double(s.blockShift[size_t(block)]) + double(s.originY) + block * kBlockPitch;
        const QString idText = Format(pick.id, u"00000");
        // A digit's value is its row: id 42 becomes 00042, with the 4 marked 16.88 mm and the 2
        // marked 8.44 mm below the block's top.
        for (int p = 0; p < 5; ++p) marks.push_back(At(fx + p * kPitch, fy + DigitValue(idText[p]) * kPitch));
        const QString& t = pick.outcome;
        if (t.size() == 2) {
            marks.push_back(At(fx + 21.5, fy + DigitValue(t[0]) * kPitch));
            marks.push_back(At(fx + 21.5 + 4.1, fy + DigitValue(t[1]) * kPitch));
        } else {
            // The outcome boxes lie under the ten digit rows; D takes the second, V the third, and
            // everything else, an empty outcome included, the first.
            const double box = t == u"D" ? 4.2 : t == u"V" ? 8.4 : 0;
            marks.push_back(At(fx + box, fy + 10 * kPitch));
        }
    }
    return marks;
}

std::vector<Position> BoxMarks(const CouponSettings& s, int n, const std::vector<bool>& combination,
                               const StakeBoxes& stake) {
    std::vector<Position> marks;
    const float combinationLeft = s.originX + 30.0f;
    // Five boxes to a line: x = 7 lands in column 2 of the second line, 8.44 mm right and 4.22 mm
    // down.
    for (int x = 0; x < n && x < int(combination.size()); ++x)
        if (combination[size_t(x)])
            marks.push_back(At(double(combinationLeft) + (x % 5) * kPitch + s.combinationX,
                               double(s.originY) + s.combinationY + 170.5 + (x / 5) * kPitch));
    const float stakeLeft = s.originX + 34.0f;
    for (int r = 0; r < kStakeRows; ++r)
        for (int c = 0; c < kStakeColumns; ++c)
            if (stake[size_t(r)][size_t(c)])
                marks.push_back(At(double(stakeLeft) + c * kPitch + s.stakeX,
                                   double(s.originY) + s.stakeY + 195.75 + r * kPitch));
    return marks;
}

Position ContinuationMark(const CouponSettings& s) {
    return At(double(47.0f + s.originX) + s.continuationX, double(s.originY) + 187.55 + s.continuationY);
}

Position HeaderPosition(const CouponSettings& s) { return {s.originX + 5.0f, s.originY + 10.0f}; }

Position RowNumberPosition(const CouponSettings& s) { return {s.originX + 75.0f, s.originY + 10.0f}; }

std::vector<Coupon> RowCoupons(const CouponSettings& s, QStringView row, int rowNumber,
                               const std::vector<bool>& combination, const StakeBoxes& stake) {
    const std::vector<CouponPick> picks = SplitKeyRow(row);
    const int n = int(picks.size());
    const QString number = Format(rowNumber, u"###0");
    // Built from the full pick count, so a row of 13 picks can have boxes up to x = 12 marked on
    // both coupons.
    const std::vector<Position> boxes = BoxMarks(s, n, combination, stake);

    std::vector<Coupon> coupons;
    Coupon first{number, EventMarks(s, picks, 1, std::min(n, 10))};
    first.marks.insert(first.marks.end(), boxes.begin(), boxes.end());
    if (n > 10) first.marks.push_back(ContinuationMark(s));
    coupons.push_back(std::move(first));
    if (n > 10) {
        // SlotOf starts again at 1 for pick 11. Rows must keep to kMaxCouponPicks, since pick 21
        // would fall on slot 1 too.
        Coupon second{number, EventMarks(s, picks, 11, n)};
        second.marks.insert(second.marks.end(), boxes.begin(), boxes.end());
        coupons.push_back(std::move(second));
    }
    return coupons;
}

}  // namespace varprinto
