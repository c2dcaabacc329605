// The paper a print stands on: how a page is turned on it, which job
// options turn it, which papers a PDF page can be made of (and the messages
// for those it cannot), and the page boxes of a written PDF document given
// their exact size.
#include "platform/paper.h"
#include "tests/support/papertext.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using vplat::PageTurn;
using vplat::Paper;
using vtest::PaperText;

const char* TurnName(PageTurn turn) {
    switch (turn) {
        case PageTurn::Portrait:
            return "Portrait";
        case PageTurn::Landscape:
            return "Landscape";
        case PageTurn::ReverseLandscape:
            return "ReverseLandscape";
        case PageTurn::ReversePortrait:
            return "ReversePortrait";
    }
    return "?";
}

::testing::AssertionResult SamePaper(const Paper& actual, const Paper& expected) {
    if (actual.name == expected.name && actual.size == expected.size && actual.margins == expected.margins)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << PaperText(actual) << ", expected " << PaperText(expected);
}

// --- Turning a page on the paper ------------------------------------------------------------

// A paper 200 x 300 pt whose printable area lies 1 pt from its left edge,
// 2 from its top, 3 from its right and 4 from its bottom. Turned, the
// page's edges lie along other edges of the paper, and the margins follow
// them.
TEST(PaperTurnTest, PrintableAreaFollowsThePageOnEachTurn) {
    const Paper paper{QStringLiteral("Kupon"), QSizeF(200, 300), QMarginsF(1, 2, 3, 4)};
    struct Case {
        PageTurn turn;
        QSizeF size;
        QMarginsF margins;  // left, top, right, bottom of the turned page
    };
    const Case cases[] = {
        {PageTurn::Portrait, QSizeF(200, 300), QMarginsF(1, 2, 3, 4)},
        // Page top along the paper's left edge, page left along its bottom:
        // page right along the paper's top, page bottom along its right.
        {PageTurn::Landscape, QSizeF(300, 200), QMarginsF(4, 1, 2, 3)},
        // Page top along the paper's right edge, page left along its top:
        // page right along the paper's bottom, page bottom along its left.
        {PageTurn::ReverseLandscape, QSizeF(300, 200), QMarginsF(2, 3, 4, 1)},
        // Upside down: each edge along the opposite one.
        {PageTurn::ReversePortrait, QSizeF(200, 300), QMarginsF(3, 4, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TurnName(c.turn));
        EXPECT_TRUE(SamePaper(vplat::PlacePage(paper, c.turn), Paper{paper.name, c.size, c.margins}));
    }
    // The turns agree with one another: two quarter turns the same way are
    // a half turn, a quarter turn and its reverse leave the paper as it was.
    EXPECT_TRUE(SamePaper(vplat::PlacePage(vplat::PlacePage(paper, PageTurn::Landscape), PageTurn::Landscape),
                          vplat::PlacePage(paper, PageTurn::ReversePortrait)));
    EXPECT_TRUE(
        SamePaper(vplat::PlacePage(vplat::PlacePage(paper, PageTurn::ReverseLandscape), PageTurn::ReverseLandscape),
                  vplat::PlacePage(paper, PageTurn::ReversePortrait)));
    EXPECT_TRUE(
        SamePaper(vplat::PlacePage(vplat::PlacePage(paper, PageTurn::Landscape), PageTurn::ReverseLandscape), paper));
}

// The options of a job as the print filter (pdftopdf) reads them:
// "landscape" decides whenever it is given, "orientation-requested" only
// without it.
TEST(PaperTurnTest, JobOptionsTurnThePageAsThePrintFilterDoes) {
    struct Case {
        const char* landscape;
        const char* orientationRequested;
        PageTurn landscapeTurn;
        PageTurn expected;
    };
    constexpr PageTurn P = PageTurn::Portrait, L = PageTurn::Landscape, RL = PageTurn::ReverseLandscape,
                       RP = PageTurn::ReversePortrait;
    const Case cases[] = {
        // "landscape" with a false value keeps the page upright, whatever
        // "orientation-requested" says.
        {"no", nullptr, L, P},
        {"NO", "4", L, P},
        {"Off", "5", RL, P},
        {"false", "6", L, P},
        {"FaLsE", nullptr, RL, P},
        // Any other value turns it as the model turns landscape.
        {"", nullptr, L, L},
        {"", "6", RL, RL},
        {"0", nullptr, RL, RL},
        {"true", "3", L, L},
        {"yes", nullptr, RL, RL},
        {"garbage", "5", L, L},
        {"nope", "4", RL, RL},
        // Without "landscape": 4, 5 and 6 turn the page whatever the model
        // does for "landscape"; 3 and anything else keep it upright.
        {nullptr, "4", RL, L},
        {nullptr, "4", L, L},
        {nullptr, "5", L, RL},
        {nullptr, "6", RL, RP},
        {nullptr, "3", RL, P},
        {nullptr, "7", L, P},
        {nullptr, "2", L, P},
        {nullptr, "abc", RL, P},
        {nullptr, "", L, P},
        {nullptr, nullptr, RL, P},
        {nullptr, nullptr, L, P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("landscape=") + (c.landscape ? c.landscape : "(none)") +
                     " orientation-requested=" + (c.orientationRequested ? c.orientationRequested : "(none)") +
                     " model's landscape=" + TurnName(c.landscapeTurn));
        EXPECT_STREQ(TurnName(vplat::TurnOfOptions(c.landscape, c.orientationRequested, c.landscapeTurn)),
                     TurnName(c.expected));
    }
}

// --- Which papers a page can be made of ---------------------------------------------------

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A model's declared paper, read and checked: the paper printed on, or the
// message (exact when given, else any message naming the printer).
TEST(PaperCheckTest, DeclaredPapersAreReadAndCheckedAsThePrintSystemDoes) {
    using Area = std::array<double, 4>;  // left, bottom, right, top from the bottom left corner
    struct Case {
        const char* what;
        vplat::ModelPaper declared;
        std::optional<QMarginsF> margins;  // of the accepted paper
        QString problem;                   // of a refused one; empty: any
    };
    const QString printer = QStringLiteral("Irodai");
    const Case cases[] = {
        {"no printable area: the whole paper",
         {QStringLiteral("A4"), 595, 842, std::nullopt},
         QMarginsF(0, 0, 0, 0),
         {}},
        {"an area within the paper",
         {QStringLiteral("A4"), 595, 842, Area{10, 20, 565, 802}},
         QMarginsF(10, 40, 30, 20),
         {}},
        {"an area beyond the paper on every side",
         {QStringLiteral("Letter"), 612, 792, Area{-5, -6, 620, 800}},
         QMarginsF(0, 0, 0, 0),
         {}},
        {"an area beyond the paper on two sides",
         {QStringLiteral("Letter"), 612, 792, Area{-5, 20, 600, 900}},
         QMarginsF(0, 0, 12, 20),
         {}},
        {"an area upside down",
         {QStringLiteral("A4"), 595, 842, Area{100, 500, 50, 400}},
         std::nullopt,
         QStringLiteral("a(z) Irodai nyomtató papírján (A4, 595 × 842 pt) nem marad nyomtatható terület")},
        {"an area of no width",
         {QStringLiteral("A5"), 420, 595, Area{200, 20, 200, 575}},
         std::nullopt,
         QStringLiteral("a(z) Irodai nyomtató papírján (A5, 420 × 595 pt) nem marad nyomtatható terület")},
        {"an area of no height", {QStringLiteral("A5"), 420, 595, Area{20, 300, 400, 300}}, std::nullopt, {}},
        {"an area wholly off the paper", {QStringLiteral("A5"), 420, 595, Area{500, 20, 600, 575}}, std::nullopt, {}},
        {"paper of fractional points, nothing printable",
         {QStringLiteral("iso_a4_210x297mm"), 21000 * 72.0 / 2540, 29700 * 72.0 / 2540, Area{300, 20, 290, 800}},
         std::nullopt,
         QStringLiteral("a(z) Irodai nyomtató papírján (iso_a4_210x297mm, 595.2756 × 841.8898 pt) "
                        "nem marad nyomtatható terület")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Paper read = vplat::PaperOfModel(c.declared);
        const vplat::PaperCheck checked = vplat::CheckPaper(read, printer);
        if (c.margins) {
            ASSERT_TRUE(checked.paper.has_value()) << checked.problem.toStdString();
            EXPECT_TRUE(SamePaper(*checked.paper,
                                  Paper{c.declared.name, QSizeF(c.declared.width, c.declared.length), *c.margins}));
            EXPECT_TRUE(checked.problem.isEmpty()) << checked.problem.toStdString();
        } else {
            EXPECT_FALSE(checked.paper.has_value()) << PaperText(*checked.paper);
            if (c.problem.isEmpty())
                EXPECT_TRUE(checked.problem.startsWith(QStringLiteral("a(z) Irodai nyomtató papírján (") +
                                                       c.declared.name + QStringLiteral(", ")))
                    << checked.problem.toStdString();
            else
                EXPECT_EQ(checked.problem.toStdString(), c.problem.toStdString());
        }
    }
}

// The size of a page: 3 to 14400 pt each side, the limits included; sizes
// and margins that are no finite numbers never make a paper.
TEST(PaperCheckTest, PapersOutsideThePdfPageLimitsOrOfNoNumbersAreRefused) {
    struct Case {
        const char* what;
        Paper paper;
        bool accepted;
        QString problem;  // exact when given
    };
    const Case cases[] = {
        {"the smallest page", {QStringLiteral("Apró"), QSizeF(3, 3), QMarginsF(1, 1, 1, 1)}, true, {}},
        {"the largest page", {QStringLiteral("Óriás"), QSizeF(14400, 14400), QMarginsF(0, 0, 0, 0)}, true, {}},
        {"a long narrow page at both limits", {QString(), QSizeF(3, 14400), QMarginsF(0, 0, 0, 0)}, true, {}},
        {"1 x 1 pt",
         {QStringLiteral("Bélyeg"), QSizeF(1, 1), QMarginsF(0, 0, 0, 0)},
         false,
         QStringLiteral("a(z) Irodai nyomtató papírja (Bélyeg, 1 × 1 pt) kisebb a legkisebb PDF-lapnál (3 × 3 pt)")},
        {"1 x 1 pt without a name",
         {QString(), QSizeF(1, 1), QMarginsF(0, 0, 0, 0)},
         false,
         QStringLiteral("a(z) Irodai nyomtató papírja (1 × 1 pt) kisebb a legkisebb PDF-lapnál (3 × 3 pt)")},
        {"100000 x 100000 pt",
         {QStringLiteral("Plakát"), QSizeF(100000, 100000), QMarginsF(0, 0, 0, 0)},
         false,
         QStringLiteral("a(z) Irodai nyomtató papírja (Plakát, 100000 × 100000 pt) nagyobb a legnagyobb PDF-lapnál "
                        "(14400 × 14400 pt)")},
        {"a width just below the smallest", {QStringLiteral("A"), QSizeF(2.99, 500), QMarginsF()}, false, {}},
        {"a length just above the largest", {QStringLiteral("B"), QSizeF(500, 14400.01), QMarginsF()}, false, {}},
        {"no width", {QStringLiteral("C"), QSizeF(0, 500), QMarginsF()}, false, {}},
        {"a negative length", {QStringLiteral("D"), QSizeF(500, -842), QMarginsF()}, false, {}},
        {"a width of no number", {QStringLiteral("E"), QSizeF(kNaN, 842), QMarginsF()}, false, {}},
        {"a length of no number", {QStringLiteral("F"), QSizeF(595, kNaN), QMarginsF()}, false, {}},
        {"an infinite width", {QStringLiteral("G"), QSizeF(kInf, 842), QMarginsF()}, false, {}},
        {"an infinite negative length", {QStringLiteral("H"), QSizeF(595, -kInf), QMarginsF()}, false, {}},
        {"a left margin of no number", {QStringLiteral("I"), QSizeF(595, 842), QMarginsF(kNaN, 0, 0, 0)}, false, {}},
        {"a top margin of no number", {QStringLiteral("J"), QSizeF(595, 842), QMarginsF(0, kNaN, 0, 0)}, false, {}},
        {"a right margin of no number", {QStringLiteral("K"), QSizeF(595, 842), QMarginsF(0, 0, kNaN, 0)}, false, {}},
        {"a bottom margin of no number", {QStringLiteral("L"), QSizeF(595, 842), QMarginsF(0, 0, 0, kNaN)}, false, {}},
        {"an infinite right margin", {QStringLiteral("M"), QSizeF(595, 842), QMarginsF(0, 0, kInf, 0)}, false, {}},
        {"an infinite top margin", {QStringLiteral("N"), QSizeF(595, 842), QMarginsF(0, kInf, 0, 0)}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vplat::PaperCheck checked = vplat::CheckPaper(c.paper, QStringLiteral("Irodai"));
        if (c.accepted) {
            ASSERT_TRUE(checked.paper.has_value()) << checked.problem.toStdString();
            EXPECT_TRUE(SamePaper(*checked.paper, c.paper));
        } else {
            EXPECT_FALSE(checked.paper.has_value()) << PaperText(*checked.paper);
            EXPECT_TRUE(checked.problem.startsWith(QStringLiteral("a(z) Irodai nyomtató papír")))
                << checked.problem.toStdString();
            if (!c.problem.isEmpty()) {
                EXPECT_EQ(checked.problem.toStdString(), c.problem.toStdString());
            }
        }
    }
}

// A printable area that reaches without end beyond an edge of the paper
// (a model's edge of 1e39 points is read as infinite through single
// precision) is cut to the paper there, as any area beyond it: that margin
// is naught and the others stay.
TEST(PaperCheckTest, AnAreaReachingWithoutEndBeyondAnEdgeIsCutThere) {
    for (const QMarginsF& margins :
         {QMarginsF(-kInf, 10, 20, 30), QMarginsF(10, -kInf, 20, 30), QMarginsF(10, 20, -kInf, 30),
          QMarginsF(10, 20, 30, -kInf)}) {
        const Paper paper{QStringLiteral("A4"), QSizeF(595, 842), margins};
        SCOPED_TRACE(PaperText(paper));
        const vplat::PaperCheck checked = vplat::CheckPaper(paper, QStringLiteral("Irodai"));
        ASSERT_TRUE(checked.paper.has_value()) << checked.problem.toStdString();
        const QMarginsF expected(std::max(margins.left(), 0.0), std::max(margins.top(), 0.0),
                                 std::max(margins.right(), 0.0), std::max(margins.bottom(), 0.0));
        EXPECT_EQ(checked.paper->margins, expected) << PaperText(*checked.paper);
        EXPECT_EQ(checked.paper->size, paper.size);
    }
}

// The printer's name goes into the message as it is, even when it looks
// like a place for another part of the message.
TEST(PaperCheckTest, PrinterNamesAreQuotedAsTheyAre) {
    const vplat::PaperCheck small =
        vplat::CheckPaper(Paper{QStringLiteral("X"), QSizeF(1, 2), QMarginsF()}, QStringLiteral("HP_%2_%3"));
    EXPECT_EQ(small.problem.toStdString(),
              "a(z) HP_%2_%3 nyomtató papírja (X, 1 × 2 pt) kisebb a legkisebb PDF-lapnál (3 × 3 pt)");
    const vplat::PaperCheck full =
        vplat::CheckPaper(Paper{QStringLiteral("Y"), QSizeF(100, 200), QMarginsF(60, 0, 40, 0)}, QStringLiteral("%1"));
    EXPECT_EQ(full.problem.toStdString(), "a(z) %1 nyomtató papírján (Y, 100 × 200 pt) nem marad nyomtatható terület");
}

// --- The page boxes of a written PDF document ------------------------------------------------

// The numbers of every "/MediaBox [...]" of a document, in order.
std::vector<std::vector<double>> Boxes(const QByteArray& pdf) {
    std::vector<std::vector<double>> boxes;
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        std::vector<double> numbers;
        for (const QString& n : it.next().captured(1).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            numbers.push_back(n.toDouble());
        boxes.push_back(numbers);
    }
    return boxes;
}

::testing::AssertionResult BoxIs(const std::vector<double>& box, const std::vector<double>& expected) {
    bool same = box.size() == expected.size();
    for (size_t i = 0; same && i < box.size(); ++i) same = std::abs(box[i] - expected[i]) < 1e-6;
    if (same) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "box [";
    for (double v : box) failure << " " << v;
    failure << " ], expected [";
    for (double v : expected) failure << " " << v;
    return failure << " ]";
}

constexpr double kCouponWidth = 232.44, kCouponHeight = 538.58;

// A document as the print writes it: pages of `page` points, resolution
// 1200, no margins, a word on each page.
QByteArray WrittenDocument(QSizeF page, const QStringList& words) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSizeF(14);
        painter.setFont(font);
        for (int i = 0; i < words.size(); ++i) {
            if (i > 0) writer.newPage();
            // A word near the top left and one further down.
            painter.drawText(QPointF(600 + 300 * i, 1500 + 900 * i), words[i]);
        }
    }
    return buffer.data();
}

// What pdftotext reads of a document: each page's size and each word's
// place, measured from the page's top left corner.
struct ReadWord {
    QString text;
    double xMin, yMin;
};
struct ReadPage {
    double width, height;
    std::vector<ReadWord> words;
};
std::optional<std::vector<ReadPage>> ReadByPdftotext(const QByteArray& pdf, QString* errors) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kupon.pdf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size()) return std::nullopt;
    out.close();
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) return std::nullopt;
    *errors = QString::fromUtf8(tool.readAllStandardError());
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    std::vector<ReadPage> pages;
    static const QRegularExpression item(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
        "<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"[0-9.-]+\" yMax=\"[0-9.-]+\">([^<]*)</word>"));
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty())
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        else if (!pages.empty())
            pages.back().words.push_back({m.captured(5), m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return pages;
}

// The pages of a coupon of no whole points: the writer writes them in whole
// points, the rewrite gives them the exact size in the same bytes, keeping
// the top edge, from which the painting is measured.
TEST(PaperBoxesTest, PagesOfNoWholePointsGetTheirExactSizeInPlace) {
    const QStringList words = {QStringLiteral("Elso"), QStringLiteral("Masodik"), QStringLiteral("Harmadik")};
    const QByteArray written = WrittenDocument(QSizeF(kCouponWidth, kCouponHeight), words);
    const std::vector<std::vector<double>> before = Boxes(written);
    ASSERT_EQ(before.size(), size_t(words.size()));
    // The writer's own boxes: whole points, within a point of the page.
    const double heightWritten = before.front().at(3);
    ASSERT_EQ(heightWritten, std::round(heightWritten));
    ASSERT_LT(std::abs(heightWritten - kCouponHeight), 1);
    ASSERT_NE(heightWritten, kCouponHeight);

    QByteArray fitted = written;
    EXPECT_EQ(vplat::FitPageBoxes(fitted, QSizeF(kCouponWidth, kCouponHeight)), words.size());
    EXPECT_EQ(fitted.size(), written.size());
    const std::vector<std::vector<double>> after = Boxes(fitted);
    ASSERT_EQ(after.size(), size_t(words.size()));
    for (const std::vector<double>& box : after)
        EXPECT_TRUE(BoxIs(box, {0, heightWritten - kCouponHeight, kCouponWidth, heightWritten}));
    // Nothing but the boxes changed.
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[[^\\]]*\\]"));
    EXPECT_EQ(QString::fromLatin1(fitted).remove(box), QString::fromLatin1(written).remove(box));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QString errorsBefore, errorsAfter;
    const std::optional<std::vector<ReadPage>> read = ReadByPdftotext(written, &errorsBefore);
    const std::optional<std::vector<ReadPage>> readFitted = ReadByPdftotext(fitted, &errorsAfter);
    ASSERT_TRUE(read && readFitted);
    // A document whose objects moved would be repaired, with complaints.
    EXPECT_EQ(errorsAfter.toStdString(), "");
    ASSERT_EQ(read->size(), size_t(words.size()));
    ASSERT_EQ(readFitted->size(), size_t(words.size()));
    for (int i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i].toStdString());
        const ReadPage &was = (*read)[i], &is = (*readFitted)[i];
        EXPECT_NEAR(is.width, kCouponWidth, 1e-3);
        EXPECT_NEAR(is.height, kCouponHeight, 1e-3);
        ASSERT_EQ(was.words.size(), 1u);
        ASSERT_EQ(is.words.size(), 1u);
        EXPECT_EQ(is.words[0].text, words[i]);
        EXPECT_NEAR(is.words[0].xMin, was.words[0].xMin, 1e-3);
        EXPECT_NEAR(is.words[0].yMin, was.words[0].yMin, 1e-3);
    }
}

// A page of whole points: its boxes keep their size.
TEST(PaperBoxesTest, PagesOfWholePointsKeepTheirSize) {
    const QByteArray written = WrittenDocument(QSizeF(595, 842), {QStringLiteral("Egy"), QStringLiteral("Ketto")});
    QByteArray fitted = written;
    const int count = vplat::FitPageBoxes(fitted, QSizeF(595, 842));
    EXPECT_TRUE(count == 0 || count == 2) << count;
    EXPECT_EQ(fitted.size(), written.size());
    const std::vector<std::vector<double>> after = Boxes(fitted);
    ASSERT_EQ(after.size(), 2u);
    for (const std::vector<double>& box : after) EXPECT_TRUE(BoxIs(box, {0, 0, 595, 842}));
}

// Boxes one by one: only a box from the origin within a point of the page,
// with room for the exact numbers, is rewritten.
TEST(PaperBoxesTest, OnlyBoxesWithinAPointOfThePageAreRewritten) {
    struct Case {
        const char* box;
        QSizeF page;
        std::optional<std::vector<double>> rewritten;  // none: left as it is
    };
    const QSizeF coupon(kCouponWidth, kCouponHeight);
    const Case cases[] = {
        {"/MediaBox [0 0 232.000000 539.000000]", coupon, std::vector<double>{0, 0.42, 232.44, 539}},
        // The page higher than the written box: the box reaches below the
        // origin.
        {"/MediaBox [0 0 232.000000 538.000000]", coupon, std::vector<double>{0, -0.58, 232.44, 538}},
        {"/MediaBox [0 0 233.000000 539.000000]", coupon, std::vector<double>{0, 0.42, 232.44, 539}},
        // More than a point away: another page.
        {"/MediaBox [0 0 240.000000 539.000000]", coupon, std::nullopt},
        {"/MediaBox [0 0 232.000000 540.000000]", coupon, std::nullopt},
        {"/MediaBox [0 0 231.000000 539.000000]", QSizeF(232, 538.58), std::nullopt},
        {"/MediaBox [0 0 595.000000 842.000000]", coupon, std::nullopt},
        // Not from the origin.
        {"/MediaBox [10 0 232.000000 539.000000]", coupon, std::nullopt},
        {"/MediaBox [0 5 232.000000 539.000000]", coupon, std::nullopt},
        // Not four numbers.
        {"/MediaBox [0 0 232.000000]", coupon, std::nullopt},
        {"/MediaBox [0 0 232.000000 539.000000 1]", coupon, std::nullopt},
        {"/MediaBox [0 0 x 539.000000]", coupon, std::nullopt},
        // No room for the exact numbers in the box's own bytes.
        {"/MediaBox [0 0 232 539]", coupon, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const QByteArray before = QByteArray("<< /Type /Page ") + c.box + " /Contents 4 0 R >>\n";
        QByteArray after = before;
        const int count = vplat::FitPageBoxes(after, c.page);
        EXPECT_EQ(after.size(), before.size());
        if (c.rewritten) {
            EXPECT_EQ(count, 1);
            const std::vector<std::vector<double>> boxes = Boxes(after);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(BoxIs(boxes[0], *c.rewritten));
            EXPECT_TRUE(after.startsWith("<< /Type /Page /MediaBox [") && after.endsWith("] /Contents 4 0 R >>\n"))
                << after.constData();
        } else {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(after, before);
        }
    }
    // Several boxes in one document: each is judged on its own.
    QByteArray mixed =
        "/MediaBox [0 0 232.000000 539.000000] /MediaBox [0 0 595.000000 842.000000] "
        "/MediaBox [0 0 232.000000 539.000000]";
    EXPECT_EQ(vplat::FitPageBoxes(mixed, coupon), 2);
    const std::vector<std::vector<double>> boxes = Boxes(mixed);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(BoxIs(boxes[0], {0, 0.42, 232.44, 539}));
    EXPECT_TRUE(BoxIs(boxes[1], {0, 0, 595, 842}));
    EXPECT_TRUE(BoxIs(boxes[2], {0, 0.42, 232.44, 539}));
}

}  // namespace
