// Reading pasted offer rows: line splitting, the single-outcome layout, the
// nine-line and seven-line three-outcome layouts and the group numbering.
#include <gtest/gtest.h>

#include <QStringList>

#include "main/offer/offerimport.h"

using offer::Import;
using offer::ImportMode;
using offer::ImportRequest;
using offer::ImportResult;
using offer::Layout;

namespace {

// The expected messages join their sentence and the quoted line with this bare carriage return,
// not with the CR LF pair that Lines() puts between pasted lines.
const QChar CR(13);

// Puts CR LF between the lines but none after the last one, so texts built here also end in a line
// without a line end.
QString Lines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

// Builds a request from the fields the tests vary. autoGroup is not a parameter and keeps the
// default of ImportRequest; a test that needs it off sets it on the returned request.
ImportRequest Request(const QString& text, Layout layout, ImportMode mode = ImportMode::Load,
                      int startGroup = 1, const QStringList& offer = {}) {
    ImportRequest r;
    r.text = text;
    r.layout = layout;
    r.mode = mode;
    r.startGroup = startGroup;
    r.offer = offer;
    return r;
}

// The worked example of one event in the nine-line layout.
QStringList NineLineBlock(const QString& id = QStringLiteral("12345"),
                          const QString& match = QStringLiteral("Alfa - Béta"),
                          const QString& last = QStringLiteral("+12 >")) {
    // The order of the nine lines matters, and tests cut or change blocks by position: the id is
    // at 0, the match at 2, the H odds at 4 on a line of their own, D and V with their odds at 5
    // and 6, and the closing line at 8.
    return {id, QStringLiteral("x"), match, QStringLiteral("H"), QStringLiteral("1,85"),
            QStringLiteral("D 3,40"), QStringLiteral("V 4,20"), QStringLiteral("x"), last};
}

// The spacing is part of the expected text: two blanks stand before the odds in the D and V rows,
// one in the H row. SevenLineRows() has one blank in all three, so the two helpers can't be
// exchanged.
QStringList NineLineRows(const QString& group, const QString& id = QStringLiteral("12345")) {
    return {id + QStringLiteral(" H Alfa 1,85*") + group,
            id + QStringLiteral(" D Döntetlen  3,40*") + group,
            id + QStringLiteral(" V Béta  4,20*") + group};
}

// The same event in the seven-line layout, H line longer than 12 characters.
QStringList SevenLineBlock(const QString& id = QStringLiteral("12345"),
                           const QString& last = QStringLiteral("V Béta győz")) {
    // The H line carries a longer name than the match line on purpose. The expected row reads "H
    // Alfa 1,85", so the team comes from "Alfa - Béta" and just the odds are taken from "H Alfa
    // csapat 1,85".
    return {id, QStringLiteral("x"), QStringLiteral("Alfa - Béta"), QStringLiteral("H Alfa csapat 1,85"),
            QStringLiteral("D 3,40"), QStringLiteral("V 4,20"), last};
}

// The id is fixed at 12345 here; a test with another id has to replace the first five characters
// of each row.
QStringList SevenLineRows(const QString& group) {
    return {QStringLiteral("12345 H Alfa 1,85*") + group,
            QStringLiteral("12345 D Döntetlen 3,40*") + group,
            QStringLiteral("12345 V Béta 4,20*") + group};
}

// --- Line splitting -----------------------------------------------------------

TEST(SplitPastedLines, LineEndsBlanksAndSkippedLines) {
    // A tab becomes a blank before trimming, so "\tB\t" turns into a lone "B" and is dropped like
    // an empty line. That match is exact and depends on case: "BB" and "b" stay.
    struct Case {
        const char16_t* text;
        QStringList lines;
    } cases[] = {
        {u"one\r\ntwo\r\n", {"one", "two"}},
        {u"a\r\rb", {"a", "b"}},
        // a line feed alone ends nothing: the platform turns it into CR LF first
        {u"one\ntwo", {"onetwo"}},
        {u"a\tb", {"a b"}},
        {u"\t  padded \t", {"padded"}},
        {u"  x  \r\n\r\n   \r\n B \r\nB\r\nBB\r\nb", {"x", "BB", "b"}},
        {u"\tB\t", {}},
        {u"first\r\nlast without end", {"first", "last without end"}},
        {u"", {}},
        // only blanks are trimmed, not other white space
        {u"\u00a0x", {QString(QChar(0xa0)) + "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offer::SplitPastedLines(c.text), c.lines) << QString::fromUtf16(c.text).toStdString();
}

TEST(HasThreeOutcomeRows, LooksFromTheSecondRowOnAtCapitals) {
    // The three letters may come in any order and need just begin a row: "Hz" serves as the H row.
    EXPECT_TRUE(offer::HasThreeOutcomeRows({"x", "V", "Hz", "D"}));
    EXPECT_FALSE(offer::HasThreeOutcomeRows({"H", "D", "V"}));  // the first row does not count
    EXPECT_FALSE(offer::HasThreeOutcomeRows({"x", "h", "d", "v"}));
    // An empty row is passed over without harm, and " V" does not count because its first
    // character is a blank; rows are expected to be trimmed beforehand.
    EXPECT_FALSE(offer::HasThreeOutcomeRows({"x", "H", "D", "", " V"}));
}

// The text is the group number modulo 100, padded with a zero: 123 gives "23" and 100 gives "00".
// Groups 0 and 100 thus look alike in a row.
TEST(GroupText, TwoDigitsAlsoPastNinetyNine) {
    EXPECT_EQ(offer::GroupText(0), "00");
    EXPECT_EQ(offer::GroupText(7), "07");
    EXPECT_EQ(offer::GroupText(99), "99");
    EXPECT_EQ(offer::GroupText(100), "00");
    EXPECT_EQ(offer::GroupText(123), "23");
}

// The cut comes before the trimming. "12345 H Alfa" is cut to "12345 H " and then loses its blank,
// while "12345 DV" fills all eight characters. A shorter text such as "  1 H" is taken whole.
TEST(RowKey, FirstEightCharactersWithoutOuterBlanks) {
    EXPECT_EQ(offer::RowKey(u"12345 H Alfa 1,85*01"), "12345 H");
    EXPECT_EQ(offer::RowKey(u"12345 DV Alfa"), "12345 DV");
    EXPECT_EQ(offer::RowKey(u"  1 H"), "1 H");
}

// --- Single-outcome layout ----------------------------------------------------

TEST(SingleOutcome, LoadNumbersEveryRowWithTheStartGroup) {
    // The heading line has no number in front, so the id test lets it through and it becomes a row
    // with a group like the others.
    const ImportResult r = Import(Request(
        QStringLiteral("SORSZÁM Esemény Odds\r\n12345 H Alfa - Béta 1,85\r\n12346 D Gamma - Delta 3,40"),
        Layout::SingleOutcome));
    const QStringList rows = {"SORSZÁM Esemény Odds*01", "12345 H Alfa - Béta 1,85*01",
                              "12346 D Gamma - Delta 3,40*01"};
    EXPECT_EQ(r.offer, rows);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.selectGroup, 2);
    ASSERT_TRUE(r.scratch.has_value());
    EXPECT_EQ(*r.scratch, rows);  // the copy the three-outcome test looked at
}

TEST(SingleOutcome, AppendAddsWithItsStartGroup) {
    const QStringList before = {"11111 H x 1,50*01"};
    ImportRequest q = Request(QStringLiteral("22222 V y 2,50"), Layout::SingleOutcome,
                              ImportMode::Append, 5, before);
    ImportResult r = Import(q);
    EXPECT_EQ(r.offer, (QStringList{"11111 H x 1,50*01", "22222 V y 2,50*05"}));
    EXPECT_EQ(r.selectGroup, 6);

    // With autoGroup off the append still completes, but selectGroup is 0 instead of the start
    // group plus one.
    q.autoGroup = false;
    r = Import(q);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.selectGroup, 0);

    q.startGroup = 0;  // no group option selected
    EXPECT_EQ(Import(q).offer.last(), "22222 V y 2,50*00");
}

TEST(SingleOutcome, NothingToReadStopsSilently) {
    // All three lines vanish in the splitting: two are blank and one is a lone "B". The import
    // ends before the working copy is made, so scratch has no value here, unlike in the
    // three-outcome layouts, which give an empty list.
    const ImportResult r = Import(Request(QStringLiteral("\r\nB\r\n  \r\n"), Layout::SingleOutcome));
    EXPECT_TRUE(r.offer.isEmpty());
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.selectGroup, 0);
    EXPECT_FALSE(r.scratch.has_value());
}

// The rows are taken one by one, so a load that meets 123456 keeps the row before it and never
// reaches 12347. The message quotes the offending row itself; the nine-line layout quotes the
// first pasted line instead.
TEST(SingleOutcome, LongIdStopsLoadKeepingTheRowsBefore) {
    const ImportResult r = Import(Request(
        QStringLiteral("12345 H a 1,50\r\n123456 H b 2,00\r\n12347 H c 3,00"), Layout::SingleOutcome));
    EXPECT_EQ(r.message, QStringLiteral("Az azonosító nem 5 jegyű!") + CR + "123456 H b 2,00");
    EXPECT_EQ(r.offer, QStringList{"12345 H a 1,50*01"});
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.selectGroup, 0);
}

TEST(SingleOutcome, IdIsReadFromTheFirstSixCharacters) {
    // "1234 5" reads 12345 (blanks inside a number are skipped); "99999X" is fine.
    EXPECT_TRUE(Import(Request(QStringLiteral("1234 5 H a 1,50\r\n99999X"), Layout::SingleOutcome))
                    .message.isEmpty());
    // Only ids above 99999 stop this layout: a sign or a fraction passes.
    EXPECT_EQ(Import(Request(QStringLiteral("-1 H a 1,50\r\n12.5 H b 2,00"), Layout::SingleOutcome)).offer,
              (QStringList{"-1 H a 1,50*01", "12.5 H b 2,00*01"}));
    // 100000 is the smallest id refused, as 99999 is the largest that five digits hold.
    EXPECT_FALSE(Import(Request(QStringLiteral("100000"), Layout::SingleOutcome)).message.isEmpty());
}

// An append is all or nothing: 33333 is a good row, yet it goes too when 123456 is refused. The
// group to select is read from the digits after the last row's star, plus one, whatever the start
// group 4 says: *07 gives 8, and an empty list or the unreadable *ab gives 1.
TEST(SingleOutcome, FailedAppendRestoresAndSelectsTheGroupAfterTheLastRow) {
    struct Case {
        QStringList before;
        int select;
    } cases[] = {
        {{"11111 H x 1,50*03", "22222 H y 1,50*07"}, 8},
        {{}, 1},
        {{"11111 H x 1,50*20"}, 21},  // there is no option 21: the selection stays
        {{"11111 H x 1,50*ab"}, 1},
    };
    for (const Case& c : cases) {
        const ImportResult r = Import(Request(QStringLiteral("33333 H z 2,00\r\n123456 V w 1,20"),
                                              Layout::SingleOutcome, ImportMode::Append, 4, c.before));
        EXPECT_EQ(r.message, QStringLiteral("Az azonosító nem 5 jegyű!") + CR + "123456 V w 1,20");
        EXPECT_EQ(r.offer, c.before);
        EXPECT_EQ(r.selectGroup, c.select);
        EXPECT_FALSE(r.completed);
    }
}

// The heading fills the first row, which the test skips, so H, D and V are all found from the
// second row on. The whole paste is then refused, tickThreeOutcome is set, and the list is left
// empty on a load or as it was on an append.
TEST(SingleOutcome, ThreeOutcomeRowsAreRefused) {
    const QString text = QStringLiteral("Esemény\r\nH Alfa 1,85\r\nD 3,40\r\nV Béta 4,20");
    ImportResult r = Import(Request(text, Layout::SingleOutcome, ImportMode::Load, 1));
    EXPECT_EQ(r.message, QStringLiteral("Ez(ek) három kimenetelű esemény(ek) (H,D,V)!") + CR +
                             "Most próbálja újra a vágólap betöltést!");
    EXPECT_TRUE(r.offer.isEmpty());
    EXPECT_EQ(r.selectGroup, 1);
    EXPECT_TRUE(r.tickThreeOutcome);
    EXPECT_FALSE(r.completed);

    const QStringList before = {"11111 H x 1,50*02"};
    r = Import(Request(text, Layout::SingleOutcome, ImportMode::Append, 3, before));
    EXPECT_EQ(r.message, QStringLiteral("Ez(ek) három kimenetelű esemény(ek) (H,D,V)!") + CR +
                             "Most próbálja újra a vágólap hozzáfűzést!");
    EXPECT_EQ(r.offer, before);
    EXPECT_EQ(r.selectGroup, 3);
    EXPECT_TRUE(r.tickThreeOutcome);
}

TEST(SingleOutcome, ThreeOutcomeTestSkipsOnlyTheListsFirstRow) {
    // H in the first row only: not three-outcome.
    EXPECT_TRUE(Import(Request(QStringLiteral("H a\r\nD b\r\nV c"), Layout::SingleOutcome)).message.isEmpty());
    // On an append the rows already in the list count, except the first.
    const QStringList before = {"H first", "H second*01", "D third*01"};
    const ImportResult r = Import(
        Request(QStringLiteral("V fourth"), Layout::SingleOutcome, ImportMode::Append, 2, before));
    EXPECT_TRUE(r.tickThreeOutcome);
    EXPECT_EQ(r.offer, before);
}

// --- Three-outcome layouts ----------------------------------------------------

TEST(NineLine, WorkedExample) {
    const ImportResult r = Import(Request(Lines(NineLineBlock()), Layout::NineLine));
    EXPECT_EQ(r.offer, NineLineRows("01"));
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.selectGroup, 2);
    ASSERT_TRUE(r.scratch.has_value());
    // scratch holds the pasted lines as split, without groups; in the single-outcome layout it
    // holds the finished rows with their group.
    EXPECT_EQ(*r.scratch, NineLineBlock());
}

// Each whole block takes one group for its three rows and moves the number on by one: from 3 the
// two blocks get 03 and 04, and 5 is left to select.
TEST(NineLine, BlocksTakeConsecutiveGroupsAndAppendKeepsTheList) {
    const QStringList before = {"11111 H x 1,50*01"};
    const ImportResult r = Import(Request(Lines(NineLineBlock() + NineLineBlock("23456")), Layout::NineLine,
                                          ImportMode::Append, 3, before));
    EXPECT_EQ(r.offer, before + NineLineRows("03") + NineLineRows("04", "23456"));
    EXPECT_EQ(r.selectGroup, 5);
}

TEST(NineLine, TextEndingInsideABlockGivesItsRowsSoFar) {
    // Six lines of the second block reach as far as "D 3,40", which is enough for the H and D
    // rows. Its closing line is never reached and so can't cause a refusal.
    const QStringList lines = NineLineBlock() + NineLineBlock("23456").mid(0, 6);
    const ImportResult r = Import(Request(Lines(lines), Layout::NineLine));
    EXPECT_EQ(r.offer, NineLineRows("01") + NineLineRows("02", "23456").mid(0, 2));
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.selectGroup, 2);  // the cut block's own group
}

TEST(NineLine, HomeTeamWithHyphenAndMatchLineWithoutOne) {
    QStringList lines = NineLineBlock(QStringLiteral("12345"), QStringLiteral("Alfa-Beta - Gamma"));
    lines += NineLineBlock(QStringLiteral("23456"), QStringLiteral("no hyphen here"));
    const ImportResult r = Import(Request(Lines(lines), Layout::NineLine));
    ASSERT_EQ(r.offer.size(), 6);
    // The match line is divided at its first hyphen, not at " - ": "Alfa-Beta - Gamma" gives
    // "Alfa" as the home team and "Beta - Gamma" as the other one.
    EXPECT_EQ(r.offer[0], "12345 H Alfa 1,85*01");
    EXPECT_EQ(r.offer[2], "12345 V Beta - Gamma  4,20*01");
    // without a hyphen the teams of the block before stay
    EXPECT_EQ(r.offer[3], "23456 H Alfa 1,85*02");
    EXPECT_EQ(r.offer[5], "23456 V Beta - Gamma  4,20*02");
}

// The zeros keep the id at five characters, so that the eight characters RowKey() takes still
// reach the outcome letter.
TEST(NineLine, IdIsFormattedWithFiveDigits) {
    const ImportResult r = Import(Request(Lines(NineLineBlock(QStringLiteral("42"))), Layout::NineLine));
    EXPECT_EQ(r.offer.first(), "00042 H Alfa 1,85*01");
}

TEST(NineLine, MissingMoreBetsLine) {
    // The second block closes with "x" where "+12 >" is due. This refusal drops all rows of the
    // paste even on a load, while a refused id in a later block leaves the earlier blocks' rows in
    // place.
    const QStringList lines = NineLineBlock() + NineLineBlock("23456", "Alfa - Béta", "x");
    ImportResult r = Import(Request(Lines(lines), Layout::NineLine));
    EXPECT_EQ(r.message,
              QStringLiteral("Nem három kimenetelű esemény (H,D,V), vagy nincs +..> lehetőség!") + CR + "12345");
    EXPECT_TRUE(r.offer.isEmpty());  // the first block's rows go too
    EXPECT_EQ(r.selectGroup, 1);
    EXPECT_FALSE(r.completed);

    const QStringList before = {"11111 H x 1,50*06"};
    r = Import(Request(Lines(lines), Layout::NineLine, ImportMode::Append, 2, before));
    EXPECT_EQ(r.offer, before);
    // 7 follows from the last kept row, *06, and not from the start group 2.
    EXPECT_EQ(r.selectGroup, 7);
}

TEST(NineLine, LongIdInALaterBlock) {
    const QStringList lines = NineLineBlock() + NineLineBlock("123456");
    ImportResult r = Import(Request(Lines(lines), Layout::NineLine));
    // the message quotes the first pasted line, not the one under test
    EXPECT_EQ(r.message, QStringLiteral("Az azonosító nem 5 jegyű!") + CR + "12345");
    EXPECT_EQ(r.offer, NineLineRows("01"));
    EXPECT_EQ(r.selectGroup, 0);
    EXPECT_FALSE(r.completed);

    const QStringList before = {"11111 H x 1,50*02"};
    r = Import(Request(Lines(lines), Layout::NineLine, ImportMode::Append, 3, before));
    EXPECT_EQ(r.offer, before);
    EXPECT_EQ(r.selectGroup, 3);
}

// The number's value counts, not its spelling: "42.0" is whole and "-0" is zero, so both pass,
// while "-1" and "0.5" are refused. This is stricter than the single-outcome layout, where a sign
// or a fraction passes.
TEST(NineLine, IdLineMustHoldAWholeNumberUpTo99999) {
    struct Case {
        const char* idLine;
        const char* prefix;  // nullptr: the id is refused
    } cases[] = {
        {"0", "00000"},       {"99999", "99999"},   {"42.0", "00042"}, {"-0", "00000"},
        {"100000", nullptr},  {"-1", nullptr},      {"-00001", nullptr},
        {"12345.6", nullptr}, {"0.5", nullptr},     {"-0.5", nullptr},
    };
    const QStringList before = {"11111 H x 1,50*04"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idLine);
        const QString id = QString::fromUtf8(c.idLine);
        // The id stands in the second block; the message quotes the first line.
        const QString text = Lines(NineLineBlock() + NineLineBlock(id));
        const ImportResult load = Import(Request(text, Layout::NineLine));
        const ImportResult append = Import(Request(text, Layout::NineLine, ImportMode::Append, 2, before));
        if (c.prefix) {
            EXPECT_TRUE(load.message.isEmpty());
            // The first three rows belong to the leading good block, so mid(3) leaves the rows of
            // the block under test, which has group 02.
            EXPECT_EQ(load.offer.mid(3), NineLineRows("02", QString::fromUtf8(c.prefix)));
            EXPECT_TRUE(append.completed);
            continue;
        }
        EXPECT_EQ(load.message, QStringLiteral("Az azonosító nem 5 jegyű!") + CR + "12345");
        EXPECT_EQ(load.offer, NineLineRows("01"));  // the earlier block's rows stay
        EXPECT_FALSE(load.completed);
        EXPECT_EQ(append.message, load.message);
        EXPECT_EQ(append.offer, before);
        // The last row before the append has group 04, so 5 is selected; the start group 2 plays
        // no part.
        EXPECT_EQ(append.selectGroup, 5);
        EXPECT_FALSE(append.completed);
    }
    // In the first block as well; no row is made from a refused id.
    const ImportResult r = Import(Request(Lines(NineLineBlock(QStringLiteral("-1"))), Layout::NineLine));
    EXPECT_EQ(r.message, QStringLiteral("Az azonosító nem 5 jegyű!") + CR + "-1");
    EXPECT_TRUE(r.offer.isEmpty());
}

TEST(ThreeOutcome, LinesWithoutHDVAreRefused) {
    // "Hazai" begins with H, but no line begins with D or V. The test runs over the pasted lines
    // before any block is read, so both layouts give the same message, and selectGroup stays 0
    // even on an append.
    const QString text = QStringLiteral("12345\r\nx\r\nAlfa - Béta\r\nHazai 1,85");
    for (Layout layout : {Layout::NineLine, Layout::SevenLine}) {
        ImportResult r = Import(Request(text, layout));
        EXPECT_EQ(r.message, QStringLiteral("Ez(ek) nem három kimenetelű esemény(ek) (H,D,V)!") + CR + "12345");
        EXPECT_TRUE(r.offer.isEmpty());
        EXPECT_EQ(r.selectGroup, 0);

        const QStringList before = {"11111 H x 1,50*02"};
        r = Import(Request(text, layout, ImportMode::Append, 3, before));
        EXPECT_EQ(r.offer, before);
        EXPECT_EQ(r.selectGroup, 0);
        EXPECT_FALSE(r.completed);
    }
}

TEST(ThreeOutcome, NoLinesStopsSilently) {
    const ImportResult r = Import(Request(QStringLiteral(" \r\nB\r\n"), Layout::NineLine));
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_FALSE(r.completed);
    ASSERT_TRUE(r.scratch.has_value());
    EXPECT_TRUE(r.scratch->isEmpty());
}

// 101 blocks give 303 rows. Row 296 is the last of block 99, row 297 opens block 100 as *00, and
// row 300 opens block 101 as *01. The star must stay third from the end, which a three-digit group
// would break.
TEST(ThreeOutcome, GroupsPastNinetyNineKeepTwoDigits) {
    QStringList lines;
    for (int i = 0; i < 101; ++i) lines += NineLineBlock(QString::number(10000 + i));
    const ImportResult r = Import(Request(Lines(lines), Layout::NineLine));
    ASSERT_EQ(r.offer.size(), 303);
    EXPECT_TRUE(r.offer[296].endsWith("*99"));
    EXPECT_TRUE(r.offer[297].endsWith("*00"));
    EXPECT_TRUE(r.offer[300].endsWith("*01"));
    for (const QString& row : r.offer) EXPECT_EQ(row.at(row.size() - 3), u'*') << row.toStdString();
}

TEST(SevenLine, WorkedExampleAndShortHLine) {
    ImportResult r = Import(Request(Lines(SevenLineBlock()), Layout::SevenLine));
    EXPECT_EQ(r.offer, SevenLineRows("01"));
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(r.selectGroup, 2);

    // A bare "H" line: the next line gives the odds; the block spans eight lines.
    QStringList lines = SevenLineBlock();
    // The H line is split in two, so this block has eight lines and the next one starts a line
    // later. If the extra line were not allowed for, the second block would be read out of step
    // and its rows would be wrong.
    lines[3] = QStringLiteral("H");
    lines.insert(4, QStringLiteral("1,85"));
    lines += SevenLineBlock(QStringLiteral("23456"));
    r = Import(Request(Lines(lines), Layout::SevenLine));
    QStringList second = SevenLineRows("02");
    for (QString& row : second) row.replace(0, 5, QStringLiteral("23456"));
    EXPECT_EQ(r.offer, SevenLineRows("01") + second);
    EXPECT_EQ(r.selectGroup, 3);
    ASSERT_TRUE(r.scratch.has_value());
    EXPECT_EQ(r.scratch->size(), lines.size() - 1);  // the H line was taken out
    // contains() compares whole lines, so the second block's "H Alfa csapat 1,85" does not count
    // as a match.
    EXPECT_FALSE(r.scratch->contains(QStringLiteral("H")));
}

TEST(SevenLine, BareHLineAtTheEndGivesNoRowWithoutOdds) {
    // The second block ends at its bare "H", with no following line to take the odds from. It
    // gives no row and is not a whole block, so the group to select stays at 2, and the import
    // still counts as completed.
    const QStringList lines = {"12345", "x", "Alfa - Béta", "H Alfa csapat 1,85", "D 3,40", "V 4,20",
                               "V vége", "23456", "x", "Gamma - Delta", "H"};
    const ImportResult r = Import(Request(Lines(lines), Layout::SevenLine));
    EXPECT_EQ(r.offer, SevenLineRows("01"));
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.selectGroup, 2);
}

TEST(SevenLine, ClosingLineMustBeginWithV) {
    const QStringList lines = SevenLineBlock(QStringLiteral("12345"), QStringLiteral("+3 >"));
    // "+3 >" would close a nine-line block but is refused here. The wording depends on the mode:
    // the append's message also mentions the +..> line, the load's does not.
    ImportResult r = Import(Request(Lines(lines), Layout::SevenLine));
    EXPECT_EQ(r.message, QStringLiteral("Nem három kimenetelű esemény (H,D,V) !") + CR + "12345");
    EXPECT_TRUE(r.offer.isEmpty());
    EXPECT_EQ(r.selectGroup, 1);

    const QStringList before = {"11111 H x 1,50*09"};
    r = Import(Request(Lines(lines), Layout::SevenLine, ImportMode::Append, 2, before));
    EXPECT_EQ(r.message,
              QStringLiteral("Nem három kimenetelű esemény (H,D,V), vagy van +..> lehetőség !") + CR + "12345");
    EXPECT_EQ(r.offer, before);
    EXPECT_EQ(r.selectGroup, 10);
}

}  // namespace
