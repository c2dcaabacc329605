// The key engine: picks, the combination ban, the enumeration of the key
// rows of types 1 to 12, the odds texts and their padding. Plain functions
// over plain data; the main window reads the offer table into MarkedOdds,
// calls BuildKey and publishes the result into its key lists in one pass.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "common/keyfile.h"

namespace keys {

// --- Limits and messages ---------------------------------------------------

inline constexpr int kMinKeyType = 1;
inline constexpr int kMaxKeyType = 12;
// Types up to this one test every pick of a row against every other through
// the combination ban; the types above it compare neighbouring picks only.
inline constexpr int kLastFullCheckType = 3;
// Types from this one on show the hourglass while they build.
inline constexpr int kFirstHourglassType = 3;
// The neighbour-checked types use only the first this many marked odds.
inline constexpr int kNeighbourMarkLimit = 100;
// No key holds more rows than this; one more accepted row stops the build.
inline constexpr int kRowLimit = 32736;
// Odds texts are padded to the width of this many digits.
inline constexpr int kOddsTextDigits = 10;
// The pattern of an odds text.
inline constexpr char16_t kOddsPattern[] = u"0.00";
// Event ids that have a ban-group code: 0 to kMaxEventId.
inline constexpr int kMaxEventId = 99999;

// Messages of a key build (critical icon, OK button, maker title).
inline QString NoOddsMarkedMessage() { return QStringLiteral("Nincs ODDS kijelölve !"); }
inline QString TooFewMarksMessage() { return QStringLiteral("Hibás tippelés !"); }
inline QString RowLimitMessage() { return QStringLiteral("Maximum 32736 sor generálható!"); }

inline bool UsesFullBanCheck(int type) { return type <= kLastFullCheckType; }
inline bool ShowsHourglass(int type) { return type >= kFirstHourglassType; }

// --- Input -------------------------------------------------------------------

// One marked odds: the cells of a marked offer-table row, in table order.
struct MarkedOdds {
    QString eventId;    // column "Azonos.", five characters
    QString outcome;    // column "Er.", up to three characters
    double odds = 0;    // the leading-number value (Val) of column "Odds"
    QString groupText;  // column "Cs.", the row's own ban group
};

// The ban-group code of every event id 0 to 99999, as the last Convert left
// it (GroupCodeById). Entries past the end of the span count as empty codes.
using GroupCodeTable = std::span<const QString>;

// --- Picks and rows ----------------------------------------------------------

// The pick layout and the pick count of the key file.
using keyfile::MakePick;
using keyfile::PickCount;

// One more odds in a product: formed in double precision, kept in single.
inline float MultiplyOdds(float product, double odds) {
    return static_cast<float>(static_cast<double>(product) * odds);
}

// The odds product as text, "0.00", before padding.
QString FormatOdds(float product);

// --- Ban checks --------------------------------------------------------------

// The combination-ban check (Command11_Click): true (BanHit = 1) when two
// picks of the row, wherever they stand, have equal ban-group codes. Each
// pick's code is looked up by the leading-number value of its five-character
// event id, rounded; an id outside 0 to 99999 has no code and clashes with
// nothing. Two picks of one event always clash. Codes compare as exact text.
bool BanHit(QStringView rowText, GroupCodeTable groupCodeById);

// The ban-group codes of the row's picks in row order, as BanHit looks them
// up; a pick whose id has no code adds none.
QStringList BanCodes(QStringView rowText, GroupCodeTable groupCodeById);

// For picks of eight characters each: one number per pick standing for the
// ban-group code of its event id, so that a row of such picks is a BanHit
// exactly when two of its picks have equal numbers (a pick whose id has no
// code gets a number of its own and clashes with nothing).
std::vector<int> BanCodeNumbers(std::span<const QString> picks, GroupCodeTable groupCodeById);

// Whether two of these numbers are equal.
bool AnySame(std::span<const int> numbers);

// The ban group of the neighbour check (GroupIds): the group text read as a
// whole number. A text that is not a number, or one outside the 16-bit range,
// gives 0. Blanks at both ends are ignored, a sign is allowed, a fraction
// rounds half to even: "07" and " 7" are both 7.
int GroupNumber(QStringView groupText);

// The neighbour check of types 4 to 12 on a combination's group numbers in
// row order: true when two neighbouring picks share a group.
bool NeighboursClash(std::span<const int> groupsInRowOrder);

// --- Checks before a build ---------------------------------------------------

enum class MarkCheck {
    Ok,
    NoOddsMarked,  // "Nincs ODDS kijelölve !"
    TooFewMarks,   // "Hibás tippelés !": a type-N key needs N + 1 marked odds
};
MarkCheck CheckMarks(int markedCount, int type);
// The message of a failed check; empty for Ok.
QString MarkCheckMessage(MarkCheck check);

// --- Enumeration ---------------------------------------------------------------

// The rows of a key of type N and their odds products, in the order of
// generation: every combination of N marked odds, positions in lexicographic
// order (the last varying fastest), that passes the type's ban test.
// Types 1 to 3 test all picks through BanHit; types 4 to 12 compare the group
// numbers of neighbouring picks and take the first 100 marked odds only.
// Every type stops at kRowLimit rows; limitReached tells that one more row
// would have been accepted (the window then shows RowLimitMessage()).
// The mark checks are the caller's: fewer than N marked odds give no row,
// a type outside 1 to 12 gives an empty key.
// The walk never enters a prefix that no row completes, so a key with few
// or no rows takes no longer than a full one.
struct KeyRows {
    QStringList rows;
    std::vector<float> products;
    bool limitReached = false;
};
KeyRows EnumerateKey(std::span<const MarkedOdds> marked, int type, GroupCodeTable groupCodeById);

// --- Padding -----------------------------------------------------------------

// The width of a text on the screen.
using WidthMeasure = std::function<int(const QString&)>;

// Puts blanks in front of the text, one at a time, until it measures at least
// as wide as n characters "6". A text already that wide comes back unchanged.
// When a blank adds no width the padding stops where it is.
QString PadToWidth(const QString& text, int n, const WidthMeasure& measure);

// PadToWidth measured in a font: the same result as PadToWidth with the
// font's text width (QFontMetrics::horizontalAdvance), found with fewer
// measurements. When the font puts the digits, ".", "-" and the blank side
// by side without kerning (checked when the padder is made), the width of a
// text of those characters is the sum of their advances and needs no text
// layout at all; any other text or font is measured whole.
class FontPadder {
public:
    explicit FontPadder(const QFont& font);
    QString operator()(const QString& text, int n) const;
    // The same padding, always made as a text of its own.
    QString padded(QStringView text, int n) const;
    // The width of a text in the font, as the window measures it.
    int width(const QString& text) const { return metrics_.horizontalAdvance(text); }
    // Whether texts of number characters are measured by their advances.
    bool addsAdvances() const { return additive_; }

private:
    int target(int n) const;
    // The blanks the text needs when its width is the sum of its characters'
    // advances; -1 when it is not.
    int blanksByAdvances(QStringView text, int goal) const;
    QString stepToWidth(const QString& text, int goal) const;
    QFontMetrics metrics_;
    int blankWidth_;
    bool additive_ = false;
    // Advances in 1/64 pixel of the characters '-' to '9' (the blank apart).
    std::array<int, 13> advances_{};
    int blankAdvance_ = 0;
    mutable std::array<int, 32> targets_;
};

// PadToWidth measured in a font (the main window's is vplat::WindowFont()).
// Making a padder measures the font; to pad many texts, keep one FontPadder.
QString PadToWidth(const QString& text, int n, const QFont& font);

// --- The whole build -----------------------------------------------------------

// What a key build publishes: the key rows (List1 and List13), their odds
// texts padded to ten digits (List3, then List10 and the sorted List6), and
// whether the row limit stopped it.
struct KeyResult {
    QStringList rows;
    QStringList oddsTexts;
    bool limitReached = false;
};

// The odds texts of the products: FormatOdds, then padded to ten digits.
QStringList OddsTexts(std::span<const float> products, const FontPadder& padder);

KeyResult BuildKey(std::span<const MarkedOdds> marked, int type, GroupCodeTable groupCodeById,
                   const FontPadder& padder);
KeyResult BuildKey(std::span<const MarkedOdds> marked, int type, GroupCodeTable groupCodeById,
                   const QFont& font);

}  // namespace keys
