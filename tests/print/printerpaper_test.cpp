// What the print system says about paper, read: a printer's model (a PPD
// file) with the options of a destination marked, and the attributes a
// printer without a model reports about its media.
#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/printpaper.h"
#include "tests/support/papertext.h"

namespace {

using vplat::PageTurn;
using vplat::Paper;
using vtest::PaperText;

// Sizes read from hundredths of a millimetre or from single precision are
// compared to a thousandth of a point.
::testing::AssertionResult NearPaper(const std::optional<Paper>& actual, const Paper& expected) {
    if (!actual) return ::testing::AssertionFailure() << "no paper, expected " << PaperText(expected);
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-3; };
    const QMarginsF a = actual->margins, e = expected.margins;
    if (actual->name == expected.name && near(actual->size.width(), expected.size.width()) &&
        near(actual->size.height(), expected.size.height()) && near(a.left(), e.left()) && near(a.top(), e.top()) &&
        near(a.right(), e.right()) && near(a.bottom(), e.bottom()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << PaperText(*actual) << ", expected " << PaperText(expected);
}

// --- A printer's model ---------------------------------------------------------------------

// A model of its own: the papers it offers (the first the default), how it
// turns landscape, and lines of its own at the end.
struct ModelPaperLine {
    const char* name;
    const char* dimension;  // "width length"
    const char* area;       // "left bottom right top", null: none declared
};
QByteArray Model(const std::vector<ModelPaperLine>& papers, const char* landscape, const QByteArray& extra = {}) {
    QByteArray ppd =
        "*PPD-Adobe: \"4.3\"\n"
        "*FormatVersion: \"4.3\"\n"
        "*FileVersion: \"1.0\"\n"
        "*LanguageVersion: English\n"
        "*LanguageEncoding: ISOLatin1\n"
        "*PCFileName: \"VTEST.PPD\"\n"
        "*Manufacturer: \"Teszt\"\n"
        "*Product: \"(Teszt Kuponnyomtato)\"\n"
        "*ModelName: \"Teszt Kuponnyomtato\"\n"
        "*ShortNickName: \"Teszt Kupon\"\n"
        "*NickName: \"Teszt Kuponnyomtato\"\n"
        "*PSVersion: \"(3010.000) 0\"\n"
        "*LanguageLevel: \"3\"\n"
        "*ColorDevice: False\n"
        "*DefaultColorSpace: Gray\n"
        "*FileSystem: False\n"
        "*Throughput: \"1\"\n"
        "*LandscapeOrientation: ";
    ppd += landscape;
    ppd += "\n*TTRasterizer: Type42\n";
    const QByteArray fallback = papers.front().name;
    QByteArray sizes, regions, areas, dimensions;
    for (const ModelPaperLine& p : papers) {
        const QByteArray code = QByteArray("\"<</PageSize[") + p.dimension + "]/ImagingBBox null>>setpagedevice\"\n";
        sizes += QByteArray("*PageSize ") + p.name + "/" + p.name + ": " + code;
        regions += QByteArray("*PageRegion ") + p.name + "/" + p.name + ": " + code;
        if (p.area) areas += QByteArray("*ImageableArea ") + p.name + "/" + p.name + ": \"" + p.area + "\"\n";
        dimensions += QByteArray("*PaperDimension ") + p.name + "/" + p.name + ": \"" + p.dimension + "\"\n";
    }
    ppd += "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: " +
           fallback + "\n" + sizes + "*CloseUI: *PageSize\n";
    ppd += "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: " + fallback +
           "\n" + regions + "*CloseUI: *PageRegion\n";
    ppd += "*DefaultImageableArea: " + fallback + "\n" + areas;
    ppd += "*DefaultPaperDimension: " + fallback + "\n" + dimensions;
    ppd += extra;
    return ppd;
}

// The lines of a model that lets the user give the paper's size.
const QByteArray kCustomSizes =
    "*VariablePaperSize: True\n"
    "*HWMargins: \"5.5 6.25 7.75 8.5\"\n"
    "*MaxMediaWidth: \"1000\"\n"
    "*MaxMediaHeight: \"2000\"\n"
    "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>"
    "setpagedevice\"\n"
    "*ParamCustomPageSize Width: 1 points 36 1000\n"
    "*ParamCustomPageSize Height: 2 points 36 2000\n"
    "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
    "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
    "*ParamCustomPageSize Orientation: 5 int 0 3\n";

// Options as a destination keeps them.
class Options {
public:
    explicit Options(const std::vector<std::pair<const char*, const char*>>& given) {
        for (const auto& [name, value] : given) count_ = cupsAddOption(name, value, count_, &options_);
    }
    ~Options() { cupsFreeOptions(count_, options_); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

std::optional<vplat::printsystem::ModelReading> Read(const QByteArray& model, const Options& options) {
    return vplat::printsystem::ReadModel(model, options.count(), options.options());
}

const std::vector<ModelPaperLine> kPapers = {
    {"Letter", "612 792", "18 36 558 770"},  // margins left 18, top 22, right 54, bottom 36
    {"A4", "595 842", "10 20 565 802"},      // margins left 10, top 40, right 30, bottom 20
    {"Kupon", "232.44 538.58", nullptr},     // the whole paper
};

// The paper of a model with the destination's options, and how the model
// turns landscape.
TEST(PaperOfModelFileTest, ModelsGiveTheMarkedPaperAndTheirLandscapeTurn) {
    struct Case {
        const char* what;
        QByteArray model;
        std::vector<std::pair<const char*, const char*>> options;
        Paper expected;
        PageTurn landscapeTurn;
    };
    const Case cases[] = {
        {"the default paper",
         Model(kPapers, "Plus90"),
         {},
         {QStringLiteral("Letter"), QSizeF(612, 792), QMarginsF(18, 22, 54, 36)},
         PageTurn::Landscape},
        {"another paper by PageSize",
         Model(kPapers, "Plus90"),
         {{"PageSize", "A4"}},
         {QStringLiteral("A4"), QSizeF(595, 842), QMarginsF(10, 40, 30, 20)},
         PageTurn::Landscape},
        {"another paper by media",
         Model(kPapers, "Minus90"),
         {{"media", "A4"}},
         {QStringLiteral("A4"), QSizeF(595, 842), QMarginsF(10, 40, 30, 20)},
         PageTurn::ReverseLandscape},
        {"a paper without a printable area",
         Model(kPapers, "Plus90"),
         {{"PageSize", "Kupon"}},
         {QStringLiteral("Kupon"), QSizeF(232.44, 538.58), QMarginsF(0, 0, 0, 0)},
         PageTurn::Landscape},
        {"a model that turns landscape the other way",
         Model(kPapers, "Minus90"),
         {},
         {QStringLiteral("Letter"), QSizeF(612, 792), QMarginsF(18, 22, 54, 36)},
         PageTurn::ReverseLandscape},
        {"other options change no paper",
         Model(kPapers, "Minus90"),
         {{"landscape", "true"}, {"orientation-requested", "4"}},
         {QStringLiteral("Letter"), QSizeF(612, 792), QMarginsF(18, 22, 54, 36)},
         PageTurn::ReverseLandscape},
        {"the user's own size by PageSize",
         Model(kPapers, "Minus90", kCustomSizes),
         {{"PageSize", "Custom.233.5x539.25"}},
         {QStringLiteral("Custom"), QSizeF(233.5, 539.25), QMarginsF(5.5, 8.5, 7.75, 6.25)},
         PageTurn::ReverseLandscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Options options(c.options);
        const std::optional<vplat::printsystem::ModelReading> reading = Read(c.model, options);
        ASSERT_TRUE(reading.has_value());
        EXPECT_TRUE(NearPaper(reading->paper, c.expected));
        EXPECT_EQ(reading->landscapeTurn, c.landscapeTurn);
    }
}

// Papers of the user's own size, as the print system hands them to the
// filters, measured on the private print system of scripts/cups-printer.sh
// with these models as queues (a *cupsFilter2 line added that hands the PDF
// to the pdftopdf filter; lp -o ..., the page size of the printed PDF read
// by pdfinfo). The scheduler turns a "media" name into a paper of the model
// within 5 pt of it, else into a size of whole points, cut down; "PageSize"
// goes to the filter as it is and keeps "media" from choosing the size; a
// list that starts with another name is left to the filter, which takes the
// size exactly. The margins of a size of the user's own are the model's
// (*HWMargins).
TEST(PaperOfModelFileTest, SizesOfTheUsersOwnAreThoseThePrintSystemHandsOn) {
    // Letter and A4: no paper near the sizes asked for.
    const std::vector<ModelPaperLine> farPapers(kPapers.begin(), kPapers.begin() + 2);
    const QByteArray farModel = Model(farPapers, "Plus90", kCustomSizes);
    // With the coupon of 82 x 190 mm, within 5 pt of 82.5 x 190.3 mm.
    const QByteArray nearModel = Model(kPapers, "Plus90", kCustomSizes);
    const QMarginsF own(5.5, 8.5, 7.75, 6.25);
    const Paper cut{QStringLiteral("Custom"), QSizeF(233, 539), own};
    struct Case {
        const char* what;
        const QByteArray& model;
        std::vector<std::pair<const char*, const char*>> options;
        Paper expected;
    };
    const Case cases[] = {
        {"media", farModel, {{"media", "Custom.82.5x190.3mm"}}, cut},
        {"media in small letters", farModel, {{"media", "custom.82.5x190.3mm"}}, cut},
        {"media by its standard name", farModel, {{"media", "custom_kupon_82.5x190.3mm"}}, cut},
        {"media, first of a list", farModel, {{"media", "Custom.82.5x190.3mm,tray-1"}}, cut},
        {"media, after a tray",
         farModel,
         {{"media", "tray-1,Custom.82.5x190.3mm"}},
         {QStringLiteral("Custom"), QSizeF(8250 * 72.0 / 2540, 19030 * 72.0 / 2540), own}},
        {"PageSize",
         farModel,
         {{"PageSize", "Custom.233.5x539.25"}},
         {QStringLiteral("Custom"), QSizeF(233.5, 539.25), own}},
        {"PageSize, then media",
         farModel,
         {{"PageSize", "Custom.233.5x539.25"}, {"media", "Custom.82.5x190.3mm"}},
         {QStringLiteral("Custom"), QSizeF(233.5, 539.25), own}},
        {"media, then PageSize",
         farModel,
         {{"media", "Custom.82.5x190.3mm"}, {"PageSize", "Custom.233.5x539.25"}},
         {QStringLiteral("Custom"), QSizeF(233.5, 539.25), own}},
        {"media near a paper of the model",
         nearModel,
         {{"media", "Custom.82.5x190.3mm"}},
         {QStringLiteral("Kupon"), QSizeF(232.44, 538.58), QMarginsF()}},
        {"media by its standard name near a paper of the model",
         nearModel,
         {{"media", "custom_kupon_82.5x190.3mm"}},
         {QStringLiteral("Kupon"), QSizeF(232.44, 538.58), QMarginsF()}},
        {"PageSize near a paper of the model",
         nearModel,
         {{"PageSize", "Custom.233.5x539.25"}},
         {QStringLiteral("Custom"), QSizeF(233.5, 539.25), own}},
    };
    for (const Case& c : cases) {
        std::string options;
        for (const auto& [name, value] : c.options) options += std::string(" ") + name + "=" + value;
        SCOPED_TRACE(std::string(c.what) + ":" + options);
        const std::optional<vplat::printsystem::ModelReading> reading = Read(c.model, Options(c.options));
        ASSERT_TRUE(reading.has_value());
        EXPECT_TRUE(NearPaper(reading->paper, c.expected));
    }
}

// Bytes that are no model, or a model that names no paper, give nothing;
// the file is closed all the same.
TEST(PaperOfModelFileTest, BytesThatAreNoModelGiveNothing) {
    const Options none(std::vector<std::pair<const char*, const char*>>{});
    QByteArray paperless = Model(kPapers, "Plus90");
    paperless.truncate(paperless.indexOf("*OpenUI *PageSize"));
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("%PDF-1.4\n1 0 obj\n<< >>\nendobj\n"), QByteArray(4096, '\0'), paperless}) {
        SCOPED_TRACE(bytes.left(24).toStdString());
        EXPECT_FALSE(Read(bytes, none).has_value());
    }
}

// A model with more entries of a kind than a real one holds (papers,
// options, groups of them, values of the user's own size, entries in all)
// is told as too large and not read, whatever its size in bytes; up to the
// bounds it is read as ever. Lines end in LF, CR LF or CR alike; comments
// and lines that begin no entry do not count.
TEST(PaperOfModelFileTest, AModelWithMoreEntriesThanARealOneIsNotRead) {
    struct Case {
        const char* line;  // %1: a number
        int most;
        const char* told;
    } cases[] = {
        {"*ImageableArea P%1/P: \"0 0 1 1\"", 10000, "több mint 10000 papírbejegyzés"},
        {"*OpenUI *O%1: PickOne", 2000, "több mint 2000 beállítás"},
        {"*OpenSubGroup: S%1", 500, "több mint 500 beállításcsoport"},
        {"*ParamCustomPageSize X%1: 1 int 0 1", 2000, "több mint 2000 egyéni értékbejegyzés"},
        {"*a%1:b", 200000, "több mint 200000 bejegyzés"},
    };
    const char* const ends[] = {"\n", "\r\n", "\r"};
    // The line `count` times, its number running (distinct names, which
    // the library sorts) or not.
    const auto lines = [&](const char* line, int count, bool numbered = false) {
        const QByteArray pattern(line);
        const qsizetype at = pattern.indexOf("%1");
        const auto numberedLine = [&](int i) {
            return pattern.left(at) + QByteArray::number(numbered ? i : 0) + pattern.mid(at + 2) + ends[i % 3];
        };
        QByteArray text;
        if (!numbered) text = (numberedLine(0) + numberedLine(1) + numberedLine(2)).repeated(count / 3);
        for (int i = numbered ? 0 : count / 3 * 3; i < count; ++i) text += numberedLine(i);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray uncounted = "*%comment\nno entry\n*\n";
        EXPECT_EQ(vplat::printsystem::ModelTooLarge(uncounted + lines(c.line, c.most)).toStdString(), "");
        EXPECT_EQ(vplat::printsystem::ModelTooLarge(uncounted + lines(c.line, c.most + 1)).toStdString(), c.told);
    }
    const Options none(std::vector<std::pair<const char*, const char*>>{});
    const std::optional<vplat::printsystem::ModelReading> within =
        Read(Model(kPapers, "Plus90", lines("*Extra%1: \"\"", 5000, true)), none);
    ASSERT_TRUE(within.has_value());
    EXPECT_TRUE(NearPaper(within->paper, {QStringLiteral("Letter"), QSizeF(612, 792), QMarginsF(18, 22, 54, 36)}));
    EXPECT_FALSE(Read(Model(kPapers, "Plus90", lines("*Extra%1: \"\"", 200000)), none).has_value());
}

// --- A printer's own report --------------------------------------------------------------

// An IPP answer made by hand, freed at the end.
class Attributes {
public:
    Attributes() : ipp_(ippNew()) {}
    ~Attributes() { ippDelete(ipp_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    ipp_t* get() const { return ipp_; }

    // The largest margins a printer supports are the largest of the lists.
    void supportMargins(std::initializer_list<int> left, std::initializer_list<int> top,
                        std::initializer_list<int> right, std::initializer_list<int> bottom) {
        const auto add = [&](const char* name, std::initializer_list<int> values) {
            ippAddIntegers(ipp_, IPP_TAG_PRINTER, IPP_TAG_INTEGER, name, int(values.size()), values.begin());
        };
        add("media-left-margin-supported", left);
        add("media-top-margin-supported", top);
        add("media-right-margin-supported", right);
        add("media-bottom-margin-supported", bottom);
    }

private:
    ipp_t* ipp_;
};

struct Margins {
    int left, top, right, bottom;
};

// A "media-col" collection: a size (none when 0 x 0), the margins when
// given, a name and a key when given, and a source.
ipp_t* MediaCol(int x, int y, std::optional<Margins> margins, const char* sizeName, const char* key = nullptr,
                const char* source = nullptr) {
    ipp_t* col = ippNew();
    if (x || y) {
        ipp_t* size = ippNew();
        ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "x-dimension", x);
        ippAddInteger(size, IPP_TAG_ZERO, IPP_TAG_INTEGER, "y-dimension", y);
        ippAddCollection(col, IPP_TAG_ZERO, "media-size", size);
        ippDelete(size);
    }
    if (margins) {
        ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-left-margin", margins->left);
        ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-top-margin", margins->top);
        ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-right-margin", margins->right);
        ippAddInteger(col, IPP_TAG_ZERO, IPP_TAG_INTEGER, "media-bottom-margin", margins->bottom);
    }
    if (sizeName) ippAddString(col, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "media-size-name", nullptr, sizeName);
    if (key) ippAddString(col, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "media-key", nullptr, key);
    if (source) ippAddString(col, IPP_TAG_ZERO, IPP_TAG_KEYWORD, "media-source", nullptr, source);
    return col;
}

void AddCollection(ipp_t* ipp, const char* name, ipp_t* col) {
    ippAddCollection(ipp, IPP_TAG_PRINTER, name, col);
    ippDelete(col);
}

void AddDatabase(ipp_t* ipp, const std::vector<ipp_t*>& cols) {
    ipp_attribute_t* database =
        ippAddCollections(ipp, IPP_TAG_PRINTER, "media-col-database", int(cols.size()), nullptr);
    for (int i = 0; i < int(cols.size()); ++i) {
        ippSetCollection(ipp, &database, i, cols[i]);
        ippDelete(cols[i]);
    }
}

// Hundredths of a millimetre in points.
constexpr double Pt(double hundredths) { return hundredths * 72 / 2540; }

// The largest supported margins of the printers below: 635 (18 pt) left,
// 1270 (36 pt) top, 423 right, 889 (25.2 pt) bottom.
const QMarginsF kLargestSupported(18, 36, Pt(423), 25.2);

void SupportMargins(Attributes& a) { a.supportMargins({0, 635, 300}, {1270, 0}, {423}, {254, 889, 0}); }

// A printer with a default collection, a database of papers and a default
// keyword; `media` chooses among them.
void FullPrinter(Attributes& a) {
    SupportMargins(a);
    AddCollection(a.get(), "media-col-default",
                  MediaCol(21000, 29700, Margins{300, 400, 500, 600}, "iso_a4_210x297mm", "iso_a4_210x297mm", "main"));
    AddDatabase(a.get(), {MediaCol(21590, 27940, Margins{0, 0, 0, 0}, "na_letter_8.5x11in", "letter-borderless"),
                          MediaCol(10160, 15240, Margins{127, 254, 381, 508}, "na_index-4x6_4x6in", "photo-4x6"),
                          MediaCol(5800, 21000, std::nullopt, "om_kupon_58x210mm", "kupon-roll")});
    ippAddString(a.get(), IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, "na_legal_8.5x14in");
}

TEST(PaperOfPrinterTest, PrintersGiveThePaperTheOptionNamesOrTheirOwnDefault) {
    const Paper a4Default{QStringLiteral("iso_a4_210x297mm"), QSizeF(Pt(21000), Pt(29700)),
                          QMarginsF(Pt(300), Pt(400), Pt(500), Pt(600))};
    struct Case {
        const char* what;
        void (*printer)(Attributes&);
        const char* media;
        std::optional<Paper> expected;
    };
    const Case cases[] = {
        {"its own default collection", FullPrinter, nullptr, a4Default},
        {"a default collection without margins",
         [](Attributes& a) {
             SupportMargins(a);
             AddCollection(a.get(), "media-col-default",
                           MediaCol(21000, 29700, std::nullopt, "iso_a4_210x297mm", nullptr, "main"));
         },
         nullptr, Paper{QStringLiteral("iso_a4_210x297mm"), QSizeF(Pt(21000), Pt(29700)), kLargestSupported}},
        {"a default collection without a size: the default keyword",
         [](Attributes& a) {
             SupportMargins(a);
             AddCollection(a.get(), "media-col-default", MediaCol(0, 0, std::nullopt, nullptr, nullptr, "auto"));
             ippAddString(a.get(), IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, "iso_a4_210x297mm");
         },
         nullptr, Paper{QStringLiteral("iso_a4_210x297mm"), QSizeF(595.2756, 841.8898), kLargestSupported}},
        {"only a default keyword",
         [](Attributes& a) {
             ippAddString(a.get(), IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, "na_letter_8.5x11in");
         },
         nullptr, Paper{QStringLiteral("na_letter_8.5x11in"), QSizeF(612, 792), QMarginsF()}},
        {"a database entry by its size name", FullPrinter, "na_index-4x6_4x6in",
         Paper{QStringLiteral("na_index-4x6_4x6in"), QSizeF(288, 432), QMarginsF(3.6, 7.2, Pt(381), 14.4)}},
        {"a database entry by its key", FullPrinter, "photo-4x6",
         Paper{QStringLiteral("na_index-4x6_4x6in"), QSizeF(288, 432), QMarginsF(3.6, 7.2, Pt(381), 14.4)}},
        // The database's own margins, not the largest supported ones.
        {"a standard name that has an entry", FullPrinter, "na_letter_8.5x11in",
         Paper{QStringLiteral("na_letter_8.5x11in"), QSizeF(612, 792), QMarginsF(0, 0, 0, 0)}},
        {"an entry without margins", FullPrinter, "kupon-roll",
         Paper{QStringLiteral("om_kupon_58x210mm"), QSizeF(Pt(5800), Pt(21000)), kLargestSupported}},
        // Names without an entry: the size they stand for.
        {"a standard name without an entry", FullPrinter, "iso_a5_148x210mm",
         Paper{QStringLiteral("iso_a5_148x210mm"), QSizeF(Pt(14800), Pt(21000)), kLargestSupported}},
        {"a model's name for letter", FullPrinter, "Letter",
         Paper{QStringLiteral("Letter"), QSizeF(612, 792), kLargestSupported}},
        {"a model's name for A4", FullPrinter, "A4",
         Paper{QStringLiteral("A4"), QSizeF(595.2756, 841.8898), kLargestSupported}},
        {"a standard name on a printer without a database",
         [](Attributes& a) {
             SupportMargins(a);
             AddCollection(a.get(), "media-col-default", MediaCol(21000, 29700, std::nullopt, "iso_a4_210x297mm"));
         },
         "na_letter_8.5x11in", Paper{QStringLiteral("na_letter_8.5x11in"), QSizeF(612, 792), kLargestSupported}},
        // A list: the first part that names a paper.
        {"a tray, then a paper", FullPrinter, "tray-1,iso_a5_148x210mm",
         Paper{QStringLiteral("iso_a5_148x210mm"), QSizeF(Pt(14800), Pt(21000)), kLargestSupported}},
        {"a kind, then a key", FullPrinter, "stationery, photo-4x6",
         Paper{QStringLiteral("na_index-4x6_4x6in"), QSizeF(288, 432), QMarginsF(3.6, 7.2, Pt(381), 14.4)}},
        {"two papers: the first", FullPrinter, "A4,Letter",
         Paper{QStringLiteral("A4"), QSizeF(595.2756, 841.8898), kLargestSupported}},
        // An option that names no paper: the printer's own default.
        {"only a tray", FullPrinter, "tray-1", a4Default},
        {"an empty option", FullPrinter, "", a4Default},
        // Nothing reported.
        {"nothing reported", [](Attributes&) {}, nullptr, std::nullopt},
        {"nothing reported, a tray asked for", [](Attributes&) {}, "tray-1", std::nullopt},
        {"only margins reported", SupportMargins, nullptr, std::nullopt},
        {"a default keyword that names no size",
         [](Attributes& a) {
             ippAddString(a.get(), IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-default", nullptr, "auto");
         },
         nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", media " + (c.media ? '"' + std::string(c.media) + '"' : "none"));
        Attributes attributes;
        c.printer(attributes);
        const std::optional<Paper> paper = vplat::printsystem::PaperOfPrinter(attributes.get(), c.media);
        if (c.expected)
            EXPECT_TRUE(NearPaper(paper, *c.expected));
        else
            EXPECT_FALSE(paper.has_value()) << PaperText(*paper);
    }
}

}  // namespace
