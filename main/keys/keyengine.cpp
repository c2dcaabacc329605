#include "main/keys/keyengine.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/keyfile.h"
#include "common/leadnum.h"
#include "common/numfmt.h"

namespace keys {

namespace {

// A digit of a plain number (a ban-group text); a pick's digits are
// keyfile::IsPickDigit.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The ban-group code of an event-id text, or null when the id has none.
const QString* CodeOf(QStringView idText, GroupCodeTable groupCodeById) {
    static const QString emptyCode;
    // Five digits, as every event id of the offer table is, read directly.
    if (idText.size() == keyfile::kEventIdLength) {
        if (const int id = keyfile::EventIdOf(idText); id >= 0) {
            const auto at = static_cast<std::size_t>(id);
            return at < groupCodeById.size() ? &groupCodeById[at] : &emptyCode;
        }
    }
    const double id = std::nearbyint(Val(idText));
    if (!(id >= 0 && id <= kMaxEventId)) return nullptr;
    const auto at = static_cast<std::size_t>(id);
    return at < groupCodeById.size() ? &groupCodeById[at] : &emptyCode;
}

// Exact text equality, inline: codes are a couple of characters long.
bool SameText(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (x[i] != y[i]) return false;
    return true;
}

bool AnyEqual(std::span<const QString*> codes) {
    // Rows of a few picks compare every pair; long rows (many fixed picks
    // appended) sort first, so equal codes become neighbours.
    constexpr std::size_t kPairwiseUpTo = 24;
    if (codes.size() <= kPairwiseUpTo) {
        for (std::size_t i = 1; i < codes.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (SameText(*codes[i], *codes[j])) return true;
        return false;
    }
    std::sort(codes.begin(), codes.end(), [](const QString* a, const QString* b) { return *a < *b; });
    for (std::size_t i = 1; i < codes.size(); ++i)
        if (SameText(*codes[i], *codes[i - 1])) return true;
    return false;
}

// A plain decimal number: an optional sign, digits with at most one point,
// at least one digit, nothing else.
bool IsPlainNumber(QStringView t) {
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    bool digit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (IsDigit(t[i])) {
            digit = true;
        } else if (t[i] == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// The picks of the given positions side by side. Rows are copied straight
// into place: a large key holds tens of thousands of them.
QString RowOf(const std::vector<QString>& picks, std::span<const int> positions, bool eightCharPicks) {
    qsizetype length = 0;
    for (const int p : positions) length += picks[std::size_t(p)].size();
    QString row(length, Qt::Uninitialized);
    QChar* d = row.data();
    for (const int p : positions) {
        const QString& pick = picks[std::size_t(p)];
        if (eightCharPicks) {
            std::memcpy(d, pick.constData(), 8 * sizeof(QChar));
            d += 8;
        } else {
            d = std::copy_n(pick.constData(), pick.size(), d);
        }
    }
    return row;
}

// The next position of the walk over combinations at each depth: the first
// position from a given one on whose pick passes the ban test with the picks
// chosen before it and still leaves a row to complete. A prefix that no row
// completes is never entered, so the rows come out exactly as a walk that
// tried every prefix would list them, only without the dead ends; runs of
// clashing marks are passed in one step. Everything it needs is worked out
// once per build, in time linear in the number of marks.
class NextPick {
public:
    enum class Test {
        RowText,     // each finished row goes through BanHit: no cut at all
        Neighbours,  // key = group number; neighbouring picks differ
        AllPicks,    // key = code id (a pick without a code: an id of its own); all differ
    };

    NextPick(Test test, int type, std::vector<int> key)
        : test_(test), type_(type), n_(int(key.size())), key_(std::move(key)) {
        if (test_ == Test::RowText) return;
        firstKeys_.resize(std::size_t(n_) + 1);
        firstKeys_[std::size_t(n_)].fill(n_);
        for (int i = n_ - 1; i >= 0; --i) {
            FirstKeys f;
            f.fill(n_);
            f[0] = i;
            std::size_t k = 1;
            for (const int at : firstKeys_[std::size_t(i) + 1]) {
                if (k == f.size() || at == n_) break;
                if (key_[std::size_t(at)] != key_[std::size_t(i)]) f[k++] = at;
            }
            firstKeys_[std::size_t(i)] = f;
        }
        if (test_ == Test::Neighbours) {
            makeLongestChains();
        } else {
            makeDistinctCounts();
        }
    }

    // The position at depth before.size(), from `from` on, or n when none is left.
    int operator()(std::span<const int> before, int from) const {
        const int depth = int(before.size());
        switch (test_) {
            case Test::RowText: return from <= n_ - type_ + depth ? from : n_;
            case Test::Neighbours: return nextNeighbour(before, from);
            case Test::AllPicks: return nextAllPicks(before, from);
        }
        return n_;
    }

private:
    // firstKeys_[i]: where the first three different keys from position i on
    // first appear: i itself, the first later position with another key, the
    // first with a key unlike both; missing entries are n. One look in it
    // finds the first position from i on whose key is none of up to two keys.
    using FirstKeys = std::array<int, 3>;

    int firstOutside(int from, std::span<const int> keys) const {
        for (const int at : firstKeys_[std::size_t(from)]) {
            if (at == n_) return n_;
            if (std::find(keys.begin(), keys.end(), key_[std::size_t(at)]) == keys.end()) return at;
        }
        return n_;
    }

    // longest_[p]: the most picks of a chain from p on with rising positions
    // and no two neighbours in one group. That is the number of runs of one
    // group from p to the end: a chain takes one mark of each run at most
    // (two of one run would be neighbours in it), and one of each will do.
    // It never grows with p, so the first position whose chain is too short
    // ends its depth.
    void makeLongestChains() {
        longest_.assign(std::size_t(n_), 0);
        for (int i = n_ - 1; i >= 0; --i) {
            const std::size_t at = std::size_t(i);
            longest_[at] = i == n_ - 1 ? 1 : longest_[at + 1] + (key_[at] != key_[at + 1] ? 1 : 0);
        }
    }

    int nextNeighbour(std::span<const int> before, int from) const {
        const int picksLeft = type_ - int(before.size());  // this one included
        if (from >= n_ || longest_[std::size_t(from)] < picksLeft) return n_;
        if (before.empty() || key_[std::size_t(from)] != key_[std::size_t(before.back())]) return from;
        // past the rest of the previous pick's group
        const int at = firstKeys_[std::size_t(from)][1];
        if (at == n_ || longest_[std::size_t(at)] < picksLeft) return n_;
        return at;
    }

    // distinctFrom_[i]: the number of different keys at positions i and on;
    // lastAt_[k]: the last position of key k.
    void makeDistinctCounts() {
        const int ids = n_ == 0 ? 0 : *std::max_element(key_.begin(), key_.end()) + 1;
        lastAt_.assign(std::size_t(ids), -1);
        for (int i = 0; i < n_; ++i) lastAt_[std::size_t(key_[std::size_t(i)])] = i;
        distinctFrom_.assign(std::size_t(n_) + 1, 0);
        for (int i = n_ - 1; i >= 0; --i)
            distinctFrom_[std::size_t(i)] =
                distinctFrom_[std::size_t(i) + 1] + (lastAt_[std::size_t(key_[std::size_t(i)])] == i ? 1 : 0);
    }

    // A pick at p, after picks with the keys `used`, leaves a row to complete
    // when the keys after p that are neither used nor p's own are at least as
    // many as the picks still missing: one pick of each, in position order,
    // makes a row. Over the positions whose key is not used that count never
    // grows (a later position q can lose p's key, but then q's own key, which
    // p still counts, stands in for it), so only the first of them needs the
    // test: when it fails, no later position will do either.
    int nextAllPicks(std::span<const int> before, int from) const {
        std::array<int, kLastFullCheckType> usedKeys{};
        const std::size_t usedCount = before.size();
        for (std::size_t e = 0; e < usedCount; ++e) usedKeys[e] = key_[std::size_t(before[e])];
        const std::span<const int> used(usedKeys.data(), usedCount);
        if (from >= n_) return n_;
        const int p = firstOutside(from, used);
        if (p == n_) return n_;
        int after = distinctFrom_[std::size_t(p) + 1];
        for (const int k : used)
            if (lastAt_[std::size_t(k)] > p) --after;
        if (lastAt_[std::size_t(key_[std::size_t(p)])] > p) --after;
        const int missing = type_ - int(usedCount) - 1;  // picks after this one
        return after >= missing ? p : n_;
    }

    Test test_;
    int type_;
    int n_;
    std::vector<int> key_;
    std::vector<FirstKeys> firstKeys_;
    std::vector<int> longest_;
    std::vector<int> lastAt_;
    std::vector<int> distinctFrom_;
};

}  // namespace


namespace {

// FormatOdds without the general formatter's text work, for 0 and the
// products from 0.001 to below 9e18. The general formatter first rounds the
// value to seven significant digits (correctly rounded, ties to even), then
// that decimal form to two decimals, half away from zero. Here the seven
// digits come from whole-number arithmetic on the value times a power of
// ten, which a double holds exactly for every float in this range; below
// 1e5 two decimals remain to be rounded from them, from 1e5 on they all
// stand before the point or one after it. Returns the length written, or 0
// outside the range.
constexpr int kFormattedOddsSize = 24;
int FormatOddsQuickly(float product, char16_t* out) {
    if (product == 0.0f) {
        std::copy_n(u"0.00", 4, out);
        return 4;
    }
    if (!(product >= 1e-3f && product < 9e18f)) return 0;
    const double x = product;
    // The whole part as digits and a number of zeros after them, and the
    // two decimals.
    long long whole = 0;
    int zeros = 0;
    int decimals = 0;
    if (x < 1e5) {
        // scaled = x * 10^k with 10^6 <= scaled < 10^7, k from 2 to 9.
        double scaled = x * 100.0;
        long long dropped = 1;  // 10^(k - 2)
        while (scaled < 1e6) {
            scaled *= 10.0;
            dropped *= 10;
        }
        const long long digits = std::llrint(scaled);  // ties to even, as the formatter rounds
        long long hundredths = digits / dropped;
        if (2 * (digits % dropped) >= dropped) ++hundredths;  // the first dropped digit is 5 or more
        whole = hundredths / 100;
        decimals = int(hundredths % 100);
    } else if (x < 1e6) {
        const long long tenths = std::llrint(x * 10.0);
        whole = tenths / 10;
        decimals = int(tenths % 10) * 10;
    } else if (x < 1e7) {
        whole = std::llrint(x);
    } else {
        // A whole number: keep its first seven digits, rounded ties to even.
        const auto value = static_cast<long long>(x);
        long long below = 1;
        for (long long v = value; v >= 10'000'000; v /= 10) {
            below *= 10;
            ++zeros;
        }
        whole = value / below;
        const long long rest = value % below;
        if (2 * rest > below || (2 * rest == below && whole % 2 == 1)) ++whole;
    }
    char16_t reversed[20];
    int n = 0;
    do {
        reversed[n++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    int length = 0;
    while (n > 0) out[length++] = reversed[--n];
    for (int z = 0; z < zeros; ++z) out[length++] = u'0';
    out[length++] = u'.';
    out[length++] = char16_t(u'0' + decimals / 10);
    out[length++] = char16_t(u'0' + decimals % 10);
    return length;
}

}  // namespace

QString FormatOdds(float product) {
    char16_t text[kFormattedOddsSize];
    if (const int length = FormatOddsQuickly(product, text))
        return QString(reinterpret_cast<const QChar*>(text), length);
    return FormatSingle(product, kOddsPattern);
}

bool BanHit(QStringView rowText, GroupCodeTable groupCodeById) {
    const int picks = PickCount(rowText);
    std::array<const QString*, 24> small;
    std::vector<const QString*> large;
    const QString** codes = small.data();
    if (picks > int(small.size())) {
        large.resize(std::size_t(picks));
        codes = large.data();
    }
    std::size_t count = 0;
    for (int i = 0; i < picks; ++i)
        if (const QString* code = CodeOf(rowText.mid(qsizetype(i) * 8, 5), groupCodeById))
            codes[count++] = code;
    return AnyEqual(std::span<const QString*>(codes, count));
}

QStringList BanCodes(QStringView rowText, GroupCodeTable groupCodeById) {
    QStringList codes;
    for (int i = 0; i < PickCount(rowText); ++i)
        if (const QString* code = CodeOf(rowText.mid(qsizetype(i) * 8, 5), groupCodeById)) codes << *code;
    return codes;
}

std::vector<int> BanCodeNumbers(std::span<const QString> picks, GroupCodeTable groupCodeById) {
    std::vector<int> numbers(picks.size(), 0);
    QHash<QString, int> codeNumbers;
    int next = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const QString* code = CodeOf(QStringView(picks[i]).left(5), groupCodeById);
        if (!code) {
            numbers[i] = next++;
            continue;
        }
        auto it = codeNumbers.constFind(*code);
        if (it == codeNumbers.cend()) it = codeNumbers.insert(*code, next++);
        numbers[i] = *it;
    }
    return numbers;
}

bool AnySame(std::span<const int> numbers) {
    constexpr std::size_t kPairwiseUpTo = 24;
    if (numbers.size() <= kPairwiseUpTo) {
        for (std::size_t i = 1; i < numbers.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (numbers[i] == numbers[j]) return true;
        return false;
    }
    std::vector<int> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

int GroupNumber(QStringView groupText) {
    const QStringView t = groupText.trimmed();
    if (!IsPlainNumber(t)) return 0;
    const double v = std::nearbyint(Val(t));
    if (!(v >= -32768 && v <= 32767)) return 0;
    return int(v);
}

bool NeighboursClash(std::span<const int> groupsInRowOrder) {
    for (std::size_t i = 1; i < groupsInRowOrder.size(); ++i)
        if (groupsInRowOrder[i] == groupsInRowOrder[i - 1]) return true;
    return false;
}

MarkCheck CheckMarks(int markedCount, int type) {
    if (markedCount <= 0) return MarkCheck::NoOddsMarked;
    if (markedCount < type + 1) return MarkCheck::TooFewMarks;
    return MarkCheck::Ok;
}

QString MarkCheckMessage(MarkCheck check) {
    switch (check) {
        case MarkCheck::NoOddsMarked: return NoOddsMarkedMessage();
        case MarkCheck::TooFewMarks: return TooFewMarksMessage();
        case MarkCheck::Ok: break;
    }
    return {};
}

KeyRows EnumerateKey(std::span<const MarkedOdds> marked, int type, GroupCodeTable groupCodeById) {
    KeyRows out;
    if (type < kMinKeyType || type > kMaxKeyType) return out;
    const int N = type;
    const bool full = UsesFullBanCheck(type);
    const int n = full ? int(marked.size()) : std::min(int(marked.size()), kNeighbourMarkLimit);
    if (n < N) return out;

    std::vector<QString> picks(static_cast<std::size_t>(n));
    bool eightCharPicks = true;
    for (int i = 0; i < n; ++i) {
        picks[i] = MakePick(marked[i].eventId, marked[i].outcome);
        eightCharPicks = eightCharPicks && picks[i].size() == 8;
    }

    // What the ban test compares, per marked odds: for the full check an
    // integer standing for the code of the pick's event id (equal codes, equal
    // integers; a pick without a code gets an integer of its own, so it
    // clashes with nothing), for the neighbour check the group number. With
    // picks of eight characters the full check on a row is the same as
    // comparing these integers. Picks of another length shift the event ids
    // in the row text: then each finished row goes through BanHit itself.
    const bool checkRowText = full && !eightCharPicks;
    std::vector<int> key(std::size_t(n), 0);
    NextPick::Test test = NextPick::Test::Neighbours;
    if (checkRowText) {
        test = NextPick::Test::RowText;
    } else if (full) {
        test = NextPick::Test::AllPicks;
        key = BanCodeNumbers(picks, groupCodeById);
    } else {
        for (int i = 0; i < n; ++i) key[i] = GroupNumber(marked[i].groupText);
    }
    const NextPick nextPick(test, N, std::move(key));

    std::array<int, kMaxKeyType> pos{};
    std::array<float, kMaxKeyType + 1> product{};
    product[0] = 1.0f;

    int rowCount = 0;
    int depth = 0;
    pos[0] = -1;
    while (depth >= 0) {
        const int p = nextPick(std::span<const int>(pos.data(), std::size_t(depth)), pos[depth] + 1);
        if (p >= n) {
            --depth;
            continue;
        }
        pos[depth] = p;
        product[depth + 1] = MultiplyOdds(product[depth], marked[p].odds);
        if (depth + 1 < N) {
            ++depth;
            pos[depth] = p;
            continue;
        }
        QString row = RowOf(picks, std::span<const int>(pos.data(), std::size_t(N)), eightCharPicks);
        if (checkRowText && BanHit(row, groupCodeById)) continue;
        if (rowCount == kRowLimit) {
            out.limitReached = true;
            break;
        }
        ++rowCount;
        out.rows.append(std::move(row));
        out.products.push_back(product[N]);
    }
    return out;
}

namespace {

// The characters whose advances a padder keeps: '-', '.', '/' and the digits
// (the slash only because it lies between them), and the blank.
constexpr char16_t kFirstKept = u'-';
constexpr char16_t kLastKept = u'9';

// A text of n blanks followed by the text.
QString Blanks(int n, QStringView text) {
    QString out(n + text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    std::fill_n(d, n, QChar(u' '));
    std::copy_n(text.constData(), text.size(), d + n);
    return out;
}

// Whole pixels of a width in 1/64 pixel, rounded as QFontMetrics rounds.
int Pixels(long long width64) { return int((width64 + 32) >> 6); }

long long Advance64(const QFontMetricsF& metrics, const QString& text) {
    return std::llround(metrics.horizontalAdvance(text) * 64);
}

// Puts blanks in front of the text one at a time until it measures at least
// the goal. A blank that measures no width cannot get there: the text comes
// back as it is. Neither does a measure that stops growing: two blanks in a
// row that add nothing end the padding (with a real font a blank of at least
// one pixel adds at least a pixel over any two blanks).
template <typename Measure>
QString PadBlankByBlank(const QString& text, int goal, const Measure& measure) {
    if (measure(QStringLiteral(" ")) <= 0) return text;
    QString out = text;
    int width = measure(out);
    int stalled = 0;
    while (width < goal) {
        QString wider = Blanks(1, out);
        const int next = measure(wider);
        stalled = next > width ? 0 : stalled + 1;
        out = std::move(wider);
        width = next;
        if (stalled == 2) break;
    }
    return out;
}

}  // namespace

QString PadToWidth(const QString& text, int n, const WidthMeasure& measure) {
    return PadBlankByBlank(text, measure(QString(std::max(n, 0), u'6')), measure);
}

FontPadder::FontPadder(const QFont& font)
    : metrics_(font), blankWidth_(metrics_.horizontalAdvance(QStringLiteral(" "))) {
    targets_.fill(-1);

    // The shortcut holds when every pair of the kept characters measures the
    // sum of the two advances, and whole texts round as single measurements do.
    const QFontMetricsF exact(font);
    QString kept = QStringLiteral(" .-");
    for (char16_t c = u'0'; c <= u'9'; ++c) kept += QChar(c);
    blankAdvance_ = int(Advance64(exact, QStringLiteral(" ")));
    bool additive = blankAdvance_ > 0;
    for (const QChar c : kept) {
        if (c != u' ') advances_[std::size_t(c.unicode() - kFirstKept)] = int(Advance64(exact, QString(c)));
    }
    const auto advance = [this](QChar c) {
        return c == u' ' ? blankAdvance_ : advances_[std::size_t(c.unicode() - kFirstKept)];
    };
    for (const QChar a : kept) {
        for (const QChar b : kept) {
            const QString pair = QString(a) + b;
            if (Advance64(exact, pair) != advance(a) + advance(b)) additive = false;
        }
    }
    for (const QString& sample : {QStringLiteral("6666666666"), QStringLiteral("   1.50"),
                                  QStringLiteral("  -11.52"), QStringLiteral("0.0000000")}) {
        long long sum = 0;
        for (const QChar c : sample) sum += advance(c);
        if (Pixels(sum) != width(sample)) additive = false;
    }
    additive_ = additive && blankWidth_ > 0;
}

int FontPadder::target(int n) const {
    n = std::max(n, 0);
    if (n < int(targets_.size())) {
        int& t = targets_[std::size_t(n)];
        if (t < 0) t = width(QString(n, u'6'));
        return t;
    }
    return width(QString(n, u'6'));
}

int FontPadder::blanksByAdvances(QStringView text, int goal) const {
    if (!additive_) return -1;
    long long sum = 0;
    for (const QChar c : text) {
        if (c == u' ') {
            sum += blankAdvance_;
        } else if (c >= kFirstKept && c <= kLastKept && c != u'/') {
            sum += advances_[std::size_t(c.unicode() - kFirstKept)];
        } else {
            return -1;
        }
    }
    // The fewest blanks k with Pixels(sum + k * blank) >= goal.
    const long long missing = 64LL * goal - 32 - sum;
    if (missing <= 0) return 0;
    return int((missing + blankAdvance_ - 1) / blankAdvance_);
}

QString FontPadder::operator()(const QString& text, int n) const {
    const int goal = target(n);
    const int blanks = blanksByAdvances(text, goal);
    if (blanks == 0) return text;
    if (blanks > 0) return Blanks(blanks, text);
    return stepToWidth(text, goal);
}

QString FontPadder::padded(QStringView text, int n) const {
    const int blanks = blanksByAdvances(text, target(n));
    if (blanks >= 0) return Blanks(blanks, text);
    return (*this)(text.toString(), n);
}

QString FontPadder::stepToWidth(const QString& text, int goal) const {
    const auto measure = [this](const QString& s) { return width(s); };
    if (blankWidth_ <= 0) return PadBlankByBlank(text, goal, measure);
    const int width0 = width(text);
    if (width0 >= goal) return text;

    // Start from the blank count the blank's width suggests; from there take
    // blanks away while the text stays wide enough, or go on blank by blank.
    int blanks = std::max(1, (goal - width0 + blankWidth_ - 1) / blankWidth_);
    QString out = Blanks(blanks, text);
    if (width(out) < goal) return PadBlankByBlank(out, goal, measure);
    while (blanks > 1) {
        QString fewer = Blanks(blanks - 1, text);
        if (width(fewer) < goal) break;
        --blanks;
        out = std::move(fewer);
    }
    return out;
}

QString PadToWidth(const QString& text, int n, const QFont& font) { return FontPadder(font)(text, n); }

QStringList OddsTexts(std::span<const float> products, const FontPadder& padder) {
    QStringList texts;
    texts.reserve(qsizetype(products.size()));
    char16_t text[kFormattedOddsSize];
    for (const float p : products) {
        // Formatted and padded straight into the one text it becomes.
        if (const int length = FormatOddsQuickly(p, text)) {
            texts.append(padder.padded(QStringView(text, length), kOddsTextDigits));
        } else {
            texts.append(padder(FormatSingle(p, kOddsPattern), kOddsTextDigits));
        }
    }
    return texts;
}

KeyResult BuildKey(std::span<const MarkedOdds> marked, int type, GroupCodeTable groupCodeById,
                   const FontPadder& padder) {
    KeyRows rows = EnumerateKey(marked, type, groupCodeById);
    KeyResult result;
    result.oddsTexts = OddsTexts(rows.products, padder);
    result.rows = std::move(rows.rows);
    result.limitReached = rows.limitReached;
    return result;
}

KeyResult BuildKey(std::span<const MarkedOdds> marked, int type, GroupCodeTable groupCodeById,
                   const QFont& font) {
    return BuildKey(marked, type, groupCodeById, FontPadder(font));
}

}  // namespace keys
