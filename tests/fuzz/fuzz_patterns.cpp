// Fuzz target: the factory key file reader (main/keys/factorykeys.h): the row
// patterns read item by item, the check of their indexes, and the key they
// give over the marked odds.
//
// Input: one byte, then the bytes of a factory key file (code page 1250).
//   byte 0   the number of marked odds, byte % 120; byte / 120 (0 to 2)
//            chooses how the events share ban groups
// The marks have distinct event ids; their outcomes and odds follow their
// position. Every event gets a ban-group code in the table (some the empty
// code, which they then share).
//
// Checks: every pattern has an index, and as many as (length + 1) \ 4 of its
// item; an index of three digits reads as their number; IndexOutside names
// the first index outside 1 to the mark count, or none when all are inside.
// Then the key: one row per pattern that holds no two picks of one ban group
// (told from the codes this target gave the events, and by BanHit), in file
// order; each row the picks of the named marks in pattern order; its odds
// text the product of their odds, padded to ten digits. A key substituted
// from patterns with an index outside never reads past the marks; the
// patterns left when those are taken out give a key as above.
//
// Padding measures the window font, so the target makes an offscreen
// application object on its first input.
#include <QGuiApplication>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "common/textfile.h"
#include "main/keys/factorykeys.h"
#include "platform/fonts.h"
#include "platform/system.h"
#include "tests/fuzz/fuzz_support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VARMOLA_FUZZ_LSAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VARMOLA_FUZZ_LSAN 1
#endif
#ifdef VARMOLA_FUZZ_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using fuzz::Shown;
using keys::Patterns;

constexpr int kMostMarks = 120;

QString Shown(std::span<const int> pattern) {
    QStringList out;
    for (const int i : pattern) out << QString::number(i);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The padder of the window font. It and the application object it needs
// are made on the first input and kept to the end of the program (the
// application object through QCoreApplication::instance()), never torn down
// while the program exits.
//
// The font system (fontconfig) keeps memory it never frees from its first
// look-ups of a font on. Under LeakSanitizer those are made with the leak
// check off, and every kind of odds text (digits, "Inf", "NaN") is padded
// once here, so that no input makes a first look-up of its own.
const keys::FontPadder& Padder() {
    static int argc = 1;
    static char name[] = "fuzz_patterns";
    static char* argv[] = {name, nullptr};
    static const keys::FontPadder* const padder = [] {
#ifdef VARMOLA_FUZZ_LSAN
        const __lsan::ScopedDisabler fontSystem;
#endif
        vplat::PrepareHeadlessRun(QStringLiteral("fuzz-patterns"));
        new QGuiApplication(argc, argv);
        vplat::InstallFontSubstitutions();
        const auto* p = new keys::FontPadder(vplat::WindowFont());
        for (const float product : {1.5f, 1e30f, std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN()})
            (*p)(keys::FormatOdds(product), keys::kOddsTextDigits);
        return p;
    }();
    return *padder;
}

struct Marks {
    std::vector<keys::MarkedOdds> odds;
    std::vector<int> ids;
    std::vector<QString> codes;  // the ban-group code of each mark's event
};

Marks MakeMarks(uint8_t choice) {
    static const char* const outcomes[] = {"H", "D", "V", "1X", "X2", "10", "12"};
    static const double oddsValues[] = {1.85, 2.0, 3.4, 1.01, 12.5, 1.5, 0, 7.25, 1e20, 1.3};
    const int count = choice % kMostMarks;
    const int sharing = choice / kMostMarks;
    Marks m;
    for (int i = 0; i < count; ++i) {
        const int id = 10000 + 7 * i;
        QString code;
        switch (sharing) {
            case 0:  // a group of its own, every seventh event with the one before
                code = QString::number(i % 7 == 6 ? i - 1 : i);
                break;
            case 1:  // five groups
                code = QStringLiteral("%1").arg(i % 5 + 1, 2, 10, QLatin1Char('0'));
                break;
            default:  // thirteen groups, every fifth event without a code
                if (i % 5 != 4) code = QStringLiteral("%1").arg(i % 13 + 1, 2, 10, QLatin1Char('0'));
                break;
        }
        m.odds.push_back({QString::number(id), QString::fromLatin1(outcomes[i % 7]), oddsValues[i % 10], QString()});
        m.ids.push_back(id);
        m.codes.push_back(code);
    }
    return m;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The patterns as the file's items give them, each checked on its own.
Patterns PatternsOfItems(const QString& text) {
    Patterns patterns;
    ItemReader items(text);
    int guard = 0;
    while (!items.atEnd()) {
        FUZZ_CHECK(++guard <= text.size() + 1, QStringLiteral("the item reader does not advance"));
        const QString item = items.next();
        const std::vector<int> p = keys::PatternIndexes(item);
        FUZZ_CHECK(qsizetype(p.size()) == (item.size() + 1) / 4, Shown(item) + QStringLiteral(" gives ") + Shown(p));
        for (size_t j = 0; j < p.size(); ++j) {
            const QStringView field = QStringView(item).mid(qsizetype(j) * 4, 3);
            if (IsDigit(field[0]) && IsDigit(field[1]) && IsDigit(field[2]))
                FUZZ_CHECK(p[j] == field.toInt(), Shown(item) + QStringLiteral(" gives ") + Shown(p));
        }
        if (!p.empty()) patterns.add(p);
    }
    return patterns;
}

// The key of patterns that name marks only: a row for each pattern whose
// marks have no ban-group code twice, in file order.
void CheckKey(const Patterns& patterns, const Marks& m, keys::GroupCodeTable table, const keys::KeyLines& key,
              const keys::FontPadder& padder) {
    FUZZ_CHECK(key.odds.size() == key.rows.size(),
               QStringLiteral("%1 rows, %2 odds texts").arg(key.rows.size()).arg(key.odds.size()));
    qsizetype r = 0;
    for (const auto& p : patterns) {
        bool clash = false;
        for (size_t a = 0; a < p.size() && !clash; ++a)
            for (size_t b = a + 1; b < p.size() && !clash; ++b)
                clash = m.codes[size_t(p[a] - 1)] == m.codes[size_t(p[b] - 1)];
        if (clash) continue;
        FUZZ_CHECK(r < key.rows.size(), Shown(p) + QStringLiteral(" clashes with nothing but has no row"));
        const QString& row = key.rows.at(r);
        const QString where = Shown(p) + QStringLiteral(" gives row %1 ").arg(r) + Shown(row);
        FUZZ_CHECK(!keys::BanHit(row, table), where + QStringLiteral(": a ban hit"));
        FUZZ_CHECK(keys::PickCount(row) == int(p.size()) && row.size() == qsizetype(p.size()) * 8, where);
        float product = 1.0f;
        for (size_t k = 0; k < p.size(); ++k) {
            const keys::MarkedOdds& o = m.odds[size_t(p[k] - 1)];
            FUZZ_CHECK(QStringView(row).mid(qsizetype(k) * 8, 8) == keys::MakePick(o.eventId, o.outcome),
                       where + QStringLiteral(": pick %1").arg(k + 1));
            product = keys::MultiplyOdds(product, o.odds);
        }
        const QString& odds = key.odds.at(r);
        FUZZ_CHECK(odds.trimmed() == keys::FormatOdds(product),
                   where + QStringLiteral(": odds ") + Shown(odds) + QStringLiteral(", product ") +
                       keys::FormatOdds(product));
        FUZZ_CHECK(odds == padder(odds.trimmed(), keys::kOddsTextDigits),
                   where + QStringLiteral(": odds ") + Shown(odds) + QStringLiteral(" not padded"));
        ++r;
    }
    FUZZ_CHECK(r == key.rows.size(), QStringLiteral("%1 rows, %2 expected").arg(key.rows.size()).arg(r));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const keys::FontPadder& padder = Padder();
    // The ban-group codes by event id; the entries an input sets are cleared
    // again at its end.
    static std::vector<QString> table(100000);

    fuzz::Input input(data, size);
    const Marks m = MakeMarks(input.byte());
    const QString text = FromCp1250(input.rest());
    for (size_t i = 0; i < m.ids.size(); ++i) table[size_t(m.ids[i])] = m.codes[i];
    const int marked = int(m.odds.size());

    const Patterns patterns = keys::ReadPatterns(ItemReader(text));
    for (const auto& p : patterns) FUZZ_CHECK(!p.empty(), Shown(text) + QStringLiteral(" gives an empty pattern"));
    FUZZ_CHECK(patterns == PatternsOfItems(text), Shown(text) + QStringLiteral(": the patterns are not its items'"));

    // The first index outside, in file order.
    std::optional<int> firstOutside;
    for (const auto& p : patterns) {
        for (const int i : p)
            if (i < 1 || i > marked) {
                firstOutside = i;
                break;
            }
        if (firstOutside) break;
    }
    const std::optional<int> outside = keys::IndexOutside(patterns, marked);
    FUZZ_CHECK(outside == firstOutside,
               Shown(text) + QStringLiteral(" with %1 marks: IndexOutside gives %2, the first outside is %3")
                                 .arg(marked)
                                 .arg(outside ? QString::number(*outside) : QStringLiteral("none"))
                                 .arg(firstOutside ? QString::number(*firstOutside) : QStringLiteral("none")));

    // Indexes outside are the caller's to refuse; given anyway, they must not
    // make the substitution read past the marks.
    const keys::KeyLines key = keys::SubstituteKey(patterns, m.odds, table, padder);
    FUZZ_CHECK(key.odds.size() == key.rows.size() && key.rows.size() <= qsizetype(patterns.size()),
               QStringLiteral("%1 rows, %2 odds texts of %3 patterns")
                   .arg(key.rows.size())
                   .arg(key.odds.size())
                   .arg(patterns.size()));
    if (!outside) {
        CheckKey(patterns, m, table, key, padder);
    } else {
        // The file without its patterns that name no mark.
        Patterns inside;
        for (const auto& p : patterns)
            if (std::all_of(p.begin(), p.end(), [&](int i) { return i >= 1 && i <= marked; })) inside.add(p);
        FUZZ_CHECK(!keys::IndexOutside(inside, marked), QStringLiteral("an index outside is left"));
        CheckKey(inside, m, table, keys::SubstituteKey(inside, m.odds, table, padder), padder);
    }

    for (const int id : m.ids) table[size_t(id)].clear();
    return 0;
}
