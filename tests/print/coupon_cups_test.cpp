// Printing through a real print system: the window's "Szelv. kitölt" and
// "Lapra nyomtat" with no printer hook, so the documents go through the
// system printer to the CUPS scheduler named by CUPS_SERVER. The scheduler of
// scripts/cups-printer.sh has PDF queues whose printers declare different
// printable areas, one that refuses jobs and one that is stopped; every job
// a queue prints lands as a PDF file, which pdftotext reads back. Positions
// are checked against the paper's corner plus the printable area that the
// queue's model declares. Beside it run the same scheduler without a
// default and one without printers. Without these schedulers their cases
// are skipped. The cases without a print system point CUPS_SERVER at a
// socket where nothing listens and need no scheduler.
#include "platform/printsystem.h"
#include "tests/print/printqueues.h"

using namespace cupstest;
using vplat::MsgBoxScript::shown;

namespace {

TEST_F(PrintQueues, MarksStandWhereThePrintableAreaOfEachPrinterBegins) {
    prepareKey();
    // The boxes as the window shows them ticked.
    std::vector<bool> combination;
    for (const QCheckBox* box : form.Check7) combination.push_back(box->isChecked());
    const varprinto::StakeBoxes stake = form.StakeGrid();
    const QString headerFirstWord = site::CouponHeader().split(u' ').first();
    const QString listingFirstWord = site::ListingHeader().split(u' ').first();

    // The user's options file: an instance of the Letter queue whose
    // options choose A4, instances of a queue whose printable area has four
    // different margins for each turn of the page, of a queue of the same
    // area whose model turns landscape pages the other way, for both ways
    // of asking for a turn and for both together ("landscape" decides, as
    // the print filter takes it), and a paper of the user's own size.
    const QByteArray instances = "Dest Varprinto-Letter/a4 PageSize=A4\n"
                                 "Dest Varprinto-Fraction/turned orientation-requested=4\n"
                                 "Dest Varprinto-Fraction/reversed orientation-requested=5\n"
                                 "Dest Varprinto-Fraction/upside-down orientation-requested=6\n"
                                 "Dest Varprinto-Fraction/both landscape orientation-requested=5\n"
                                 "Dest Varprinto-Minus90/landscape landscape\n"
                                 "Dest Varprinto-Minus90/reversed orientation-requested=5\n"
                                 "Dest Varprinto-Minus90/both landscape orientation-requested=3\n"
                                 "Dest Varprinto-Minus90/upright landscape=false orientation-requested=4\n"
                                 "Dest Varprinto-Odd/custom media=Custom.82.5x190.3mm\n";
    // Papers the tests know without a model to read them from: A4 without a
    // printable area (all of it printable), A4 whose area reaches beyond
    // its left and top edges (cut to the paper), a paper of the user's own
    // size (the margins of all such sizes), and the driverless printers'
    // own defaults (Legal with the margins it gives with it; A4 with the
    // largest margins the printer supports).
    const auto points = [](double w, double h, QMarginsF m) {
        return DeclaredPaper{QSizeF(w, h) * kMillimetresPerPoint, m * kMillimetresPerPoint};
    };
    const auto millimetres = [](double w, double h, QMarginsF m) { return DeclaredPaper{QSizeF(w, h), m}; };
    const DeclaredPaper wholeA4 = points(595, 842, QMarginsF());
    const DeclaredPaper cutA4 = points(595, 842, QMarginsF(0, 0, 12, 12));
    const DeclaredPaper custom = points(233, 539, QMarginsF(5.5, 8.5, 7.75, 6.25));
    const DeclaredPaper legal = millimetres(215.9, 355.6, QMarginsF(3, 8.5, 12, 4.23));
    const DeclaredPaper driverlessA4 = millimetres(210, 297, QMarginsF(5, 4, 7, 6));
    using Turn = vplat::PageTurn;
    const OptionsFiles files(instances, "");
    const QString feedMessage = QStringLiteral("A nyomtatás egy szelvény lap-dobásával indul !");
    // The shift fields: the vertical and horizontal shift of the origin and
    // of the stake boxes. At the coupon's edge: the origin as the window's
    // advice has it for a printer that takes the coupon at its edge, as a
    // printer of coupon-sized paper does, and the stake boxes moved up onto
    // the paper.
    struct Shifts {
        const char* y;
        const char* x;
        const char* stakeY;
    };
    const Shifts centred{"0", "0", ""}, atTheEdge{"-5,5", "-53", "-5"};
    struct Case {
        const char* destination;  // a queue, or a queue's instance
        const char* paper;        // its paper; nullptr: the default paper of its model
        Shifts shift;
        Turn turn;
        double tolerance;         // millimetres
        Command command;
        bool feedFirst;          // "Lapdobással indul !"
        std::vector<int> pages;  // coupons: the key row on each page, -1 for a page fed through empty
        std::optional<DeclaredPaper> given = std::nullopt;  // the paper, when not read from the model
        bool driverless = false;  // the job lands where the driverless printers keep it
    } cases[] = {
        {"Varprinto-Full", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Wide", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-PDF", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, true, {-1, 0, 1}},
        {"Varprinto-Fraction", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Letter", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Raw", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Letter/a4", "A4", centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Fraction/turned", nullptr, centred, Turn::Landscape, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Fraction/reversed", nullptr, centred, Turn::ReverseLandscape, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Fraction/upside-down", nullptr, centred, Turn::ReversePortrait, kTolerance, Command::Coupons, false,
         {0, 1}},
        // "landscape" turns the page as the model says, whatever
        // "orientation-requested" says beside it.
        {"Varprinto-Fraction/both", nullptr, centred, Turn::Landscape, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Minus90/landscape", nullptr, centred, Turn::ReverseLandscape, kTolerance, Command::Coupons, false,
         {0, 1}},
        {"Varprinto-Minus90/reversed", nullptr, centred, Turn::ReverseLandscape, kTolerance, Command::Coupons, false,
         {0, 1}},
        {"Varprinto-Minus90/both", nullptr, centred, Turn::ReverseLandscape, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Minus90/upright", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}},
        // Papers of no whole number of points: the page has the paper's
        // size exactly.
        {"Varprinto-Coupon", nullptr, atTheEdge, Turn::Portrait, kTolerance, Command::Coupons, true, {-1, 0, 1}},
        {"Varprinto-Odd", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}},
        {"Varprinto-Odd/custom", nullptr, atTheEdge, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1},
         custom},
        // Models that declare their printable area badly.
        {"Varprinto-NoArea", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}, wholeA4},
        {"Varprinto-Outside", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1}, cutA4},
        // Printers without a model: the paper they report.
        {"Varprinto-Driverless-Legal", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1},
         legal, true},
        {"Varprinto-Driverless-A4", nullptr, centred, Turn::Portrait, kTolerance, Command::Coupons, false, {0, 1},
         driverlessA4, true},
        {"Varprinto-Full", nullptr, centred, Turn::Portrait, kTolerance, Command::Listing, false, {}},
        {"Varprinto-Wide", nullptr, centred, Turn::Portrait, kTolerance, Command::Listing, false, {}},
        {"Varprinto-Fraction", nullptr, centred, Turn::Portrait, kTolerance, Command::Listing, false, {}},
        {"Varprinto-Letter", nullptr, centred, Turn::Portrait, kTolerance, Command::Listing, false, {}},
        {"Varprinto-Fraction/turned", nullptr, centred, Turn::Landscape, kTolerance, Command::Listing, false, {}},
        {"Varprinto-Coupon", nullptr, atTheEdge, Turn::Portrait, kTolerance, Command::Listing, false, {}},
        {"Varprinto-Minus90/both", nullptr, centred, Turn::ReverseLandscape, kTolerance, Command::Listing, false, {}},
        {"Varprinto-Driverless-Legal", nullptr, centred, Turn::Portrait, kTolerance, Command::Listing, false, {}, legal,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.destination) + (c.command == Command::Coupons ? " coupons" : " listing"));
        const QString queue = QString::fromLatin1(c.destination).section(u'/', 0, 0);
        const std::optional<DeclaredPaper> paper = c.given ? c.given : declaredPaper(queue, QString::fromLatin1(c.paper));
        ASSERT_TRUE(paper) << "no such paper in the model of " << queue.toStdString();
        const Destination destination(c.destination);
        form.Text1->setText(QString::fromLatin1(c.shift.y));
        form.Text2->setText(QString::fromLatin1(c.shift.x));
        form.Text11->setText(QString::fromLatin1(c.shift.stakeY));
        const varprinto::CouponSettings settings = varprinto::ReadCouponSettings(
            form.Text1->text(), form.Text2->text(),
            {form.Text6->text(), form.Text7->text(), form.Text8->text(), form.Text9->text(), form.Text10->text(),
             form.Text11->text(), form.Text12->text(), form.Text13->text(), form.Text14->text()});
        const varprinto::Position header = varprinto::HeaderPosition(settings);
        const varprinto::Position number = varprinto::RowNumberPosition(settings);
        if (form.Check4->isChecked() != c.feedFirst) clickBox(form.Check4);
        ASSERT_EQ(form.Check4->isChecked(), c.feedFirst);

        const QDir jobs = c.driverless ? QDir(work + QStringLiteral("/ipp/out")) : out;
        const QString pattern = c.driverless ? queue + QStringLiteral("-*.pdf") : QStringLiteral("job-*.pdf");
        const QHash<QString, QDateTime> before = JobFiles(jobs, pattern);
        press(c.command);
        ASSERT_EQ(messages(), c.feedFirst ? QStringList{feedMessage} : QStringList{});
        const QString job = NextJob(jobs, before, vtest::TimeLimitMs(30000), pattern);
        ASSERT_FALSE(job.isEmpty()) << "no new job file in " << jobs.path().toStdString() << " after 30 s";

        QString error;
        const std::optional<std::vector<PdfPage>> pages = ReadPdf(job, &error);
        ASSERT_TRUE(pages) << error.toStdString();
        // Every page is the paper as the printer takes it: upright, or
        // standing on its side for a landscape page.
        const bool sideways = c.turn == Turn::Landscape || c.turn == Turn::ReverseLandscape;
        for (const PdfPage& page : *pages) {
            const QSizeF shown = sideways ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
            EXPECT_NEAR(shown.width(), paper->size.width(), 0.01);
            EXPECT_NEAR(shown.height(), paper->size.height(), 0.01);
        }
        const QMarginsF& m = paper->margins;
        const double width = paper->size.width(), height = paper->size.height();
        // Where a word's character cell begins on the page, from the corner
        // of the page's printable area, as the word stands on the paper
        // upright. A landscape page's top edge lies along the paper's left
        // edge and its left edge along the paper's bottom edge: its text
        // runs upwards, its cell beginning at the bottom left of the word's
        // box. A reverse landscape page's top edge lies along the paper's
        // right edge, its left edge along the paper's top: its text runs
        // downwards from the box's top right. An upside-down page's text
        // runs to the left from the box's bottom right.
        auto placeOf = [&](const Word& w) {
            switch (c.turn) {
            case Turn::Portrait: break;
            case Turn::Landscape: return QPointF(height - m.bottom() - w.bottom, w.x - m.left());
            case Turn::ReverseLandscape: return QPointF(w.y - m.top(), width - m.right() - w.right);
            case Turn::ReversePortrait: return QPointF(width - m.right() - w.right, height - m.bottom() - w.bottom);
            }
            return QPointF(w.x - m.left(), w.y - m.top());
        };
        // A word whose cell begins at a position measured from the corner of
        // the page's printable area.
        auto wordAt = [&](const PdfPage& page, const QString& text, double x, double y) -> const Word* {
            for (const Word& w : page.words) {
                const QPointF at = placeOf(w);
                if (w.text == text && std::abs(at.x() - x) <= c.tolerance && std::abs(at.y() - y) <= c.tolerance)
                    return &w;
            }
            return nullptr;
        };
        // The page's width, and the margin left of its printable area.
        const double pageWidth = sideways ? height : width;
        const double leftMargin = c.turn == Turn::Portrait           ? m.left()
                                  : c.turn == Turn::Landscape        ? m.bottom()
                                  : c.turn == Turn::ReverseLandscape ? m.top()
                                                                     : m.right();

        if (c.command == Command::Listing) {
            // One page: the header text from 1200 twips and the date from
            // 8400 twips on one line; the two listing lines at 1200 and 1440
            // twips down, each its number right-aligned against 600 twips
            // and the line after it. Texts that begin beyond the paper's
            // edge are not on it.
            ASSERT_EQ(pages->size(), 1u) << job.toStdString();
            const PdfPage& page = pages->front();
            std::optional<double> headerY;
            for (const Word& w : page.words)
                if (w.text == listingFirstWord && std::abs(placeOf(w).x() - 1200 * kMillimetresPerTwip) <= c.tolerance)
                    headerY = placeOf(w).y();
            ASSERT_TRUE(headerY) << Describe(page.words);
            const std::vector<PlacedWord> placed = listingWords(*headerY);
            ASSERT_EQ(placed.size(), 2u + 2 * 2);
            int onPaper = 0;
            for (const PlacedWord& p : placed) {
                if (leftMargin + p.x >= pageWidth) continue;
                ++onPaper;
                EXPECT_TRUE(wordAt(page, p.text, p.x, p.y))
                    << "no \"" << p.text.toStdString() << "\" at (" << p.x << ", " << p.y
                    << ") mm from the printable area's corner: " << Describe(page.words);
            }
            EXPECT_GE(onPaper, 4);
            continue;
        }

        ASSERT_EQ(pages->size(), c.pages.size()) << job.toStdString();
        for (size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const PdfPage& page = (*pages)[p];
            const int row = c.pages[p];
            if (row < 0) {
                EXPECT_TRUE(page.words.empty()) << Describe(page.words);
                continue;
            }
            const std::vector<varprinto::Coupon> coupons =
                varprinto::RowCoupons(settings, rows[row], row + 1, combination, stake);
            ASSERT_EQ(coupons.size(), 1u);
            // Four picks of six marks, the combination marks of three and of
            // four picks, one stake mark.
            ASSERT_EQ(coupons[0].marks.size(), 27u);

            EXPECT_TRUE(wordAt(page, headerFirstWord, header.x, header.y)) << Describe(page.words);
            EXPECT_TRUE(wordAt(page, QString::number(row + 1), number.x, number.y)) << Describe(page.words);
            std::vector<Word> marks;
            for (const Word& w : page.words)
                if (w.text == QStringLiteral("*")) marks.push_back(w);
            EXPECT_EQ(marks.size(), coupons[0].marks.size()) << Describe(marks);
            double worst = 0;
            for (const varprinto::Position& mark : coupons[0].marks) {
                const Word* w = wordAt(page, QStringLiteral("*"), mark.x, mark.y);
                EXPECT_TRUE(w) << "no mark at (" << mark.x << ", " << mark.y
                               << ") mm from the printable area's corner; marks: " << Describe(marks);
                if (w) {
                    const QPointF at = placeOf(*w);
                    worst = std::max({worst, std::abs(at.x() - mark.x), std::abs(at.y() - mark.y)});
                }
            }
            std::printf("[ measured ] %s page %zu: marks at most %.3f mm from their places\n", c.destination, p + 1,
                        worst);
        }
    }
}

TEST_F(PrintQueues, AJobThePrintSystemRefusesGivesTheMessage) {
    prepareKey();
    const Destination destination("Varprinto-Refuse");
    for (const Command command : {Command::Coupons, Command::Listing}) {
        SCOPED_TRACE(Name(command));
        const QHash<QString, QDateTime> before = JobFiles(out);
        press(command);
        const QStringList shownTexts = messages();
        ASSERT_EQ(shownTexts.size(), 1);
        // The print system's own reason, between the program's words.
        EXPECT_TRUE(shownTexts[0].startsWith(kRefused)) << shownTexts[0].toStdString();
        EXPECT_TRUE(shownTexts[0].endsWith(QStringLiteral(" !"))) << shownTexts[0].toStdString();
        EXPECT_GT(shownTexts[0].size(), kRefused.size() + 2) << "no reason given";
        EXPECT_EQ(shown().back().icon, vplat::MsgIcon::Critical);
        EXPECT_EQ(shown().back().title, site::MakerTitle());
        EXPECT_TRUE(WaitingJobs("Varprinto-Refuse").empty());
        EXPECT_TRUE(nextJob(before, 1000).isEmpty()) << "a refused job was printed";
    }
}

TEST_F(PrintQueues, ASchedulerGoneByTheTimeTheJobIsSentGivesTheMessage) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    // The printer is found; then, while the pages are made, the scheduler
    // goes away.
    std::optional<CupsServer> gone;
    vplat::SetPrinterFactory([&] {
        std::unique_ptr<vplat::Printer> printer = vplat::OpenSystemPrinter();
        gone.emplace(QFile::encodeName(nowhere.filePath(QStringLiteral("gone.sock"))));
        return printer;
    });
    for (const Command command : {Command::Coupons, Command::Listing}) {
        SCOPED_TRACE(Name(command));
        press(command);
        gone.reset();
        EXPECT_EQ(messages().join(u'|').toStdString(), (kRefused + kUnreachable + QStringLiteral(" !")).toStdString());
    }
    vplat::SetPrinterFactory({});
}

TEST_F(PrintQueues, AStoppedPrinterKeepsTheJobWaitingWithoutAMessage) {
    prepareKey();
    const Destination destination("Varprinto-Stopped");
    for (const Command command : {Command::Coupons, Command::Listing}) {
        SCOPED_TRACE(Name(command));
        const std::vector<int> before = WaitingJobs("Varprinto-Stopped");
        press(command);
        EXPECT_EQ(messages(), QStringList{});
        std::vector<int> added;
        for (int id : WaitingJobs("Varprinto-Stopped"))
            if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
        EXPECT_EQ(added.size(), 1u) << "the job is not waiting on the stopped printer";
        for (int id : added) cupsCancelJob2(CUPS_HTTP_DEFAULT, "Varprinto-Stopped", id, 1);
    }
}

TEST_F(PrintQueues, TheDefaultPrinterIsTheOneLpPrintsOn) {
    prepareKey();
    const QByteArray userFile = QFile::encodeName(Options().userFile());
    const QByteArray systemFile = QFile::encodeName(Options().systemFile());
    const QByteArray none;  // a variable not set
    struct Case {
        const char* what;
        QByteArray lpdest, printer;       // the variables
        QByteArray userFile, systemFile;  // the options files' texts
        const char* queue;                // printed on, with this many copies
        int copies;
        QString reason;  // otherwise the run stops with this reason
    } cases[] = {
        {"the print system's default", none, none, "", "", "Varprinto-PDF", 1, {}},
        {"LPDEST first", "Varprinto-Wide", "Varprinto-Full", "Default Varprinto-Fraction\n", "", "Varprinto-Wide", 1, {}},
        {"then PRINTER", none, "Varprinto-Full", "Default Varprinto-Fraction\n", "", "Varprinto-Full", 1, {}},
        {"then the user's options file", none, none, "# chosen by hand\nDefault Varprinto-Wide\n",
         "Default Varprinto-Full\n", "Varprinto-Wide", 1, {}},
        {"then the system's options file", none, none, "", "Default Varprinto-Full\n", "Varprinto-Full", 1, {}},
        // Options kept for an instance name no default: the print system's
        // own default prints, without them.
        {"an instance's options only", none, none, "Dest Varprinto-PDF/two copies=2\n", "", "Varprinto-PDF", 1, {}},
        {"an instance as the default, with its options", none, none,
         "Dest Varprinto-Wide/two copies=2\nDefault Varprinto-Wide/two\n", "", "Varprinto-Wide", 2, {}},
        // "lp" in PRINTER names no printer.
        {"PRINTER saying lp", none, "lp", "Default Varprinto-Wide\n", "", "Varprinto-Wide", 1, {}},
        {"LPDEST naming no printer", "Varprinto-Ghost", none, "", "", nullptr, 0,
         QStringLiteral("nem létezik az alapértelmezettnek megadott Varprinto-Ghost nyomtató (LPDEST)")},
        {"PRINTER naming no printer", none, "Varprinto-Ghost", "Default Varprinto-Wide\n", "", nullptr, 0,
         QStringLiteral("nem létezik az alapértelmezettnek megadott Varprinto-Ghost nyomtató (PRINTER)")},
        // A variable set but empty names a printer without a name: the
        // print system looks no further.
        {"PRINTER empty, with the print system's default", none, "", "", "", nullptr, 0,
         QStringLiteral("az alapértelmezettnek megadott nyomtató neve üres (PRINTER)")},
        {"PRINTER empty, with the user's options file naming a printer", none, "", "Default Varprinto-Wide\n", "",
         nullptr, 0, QStringLiteral("az alapértelmezettnek megadott nyomtató neve üres (PRINTER)")},
        {"LPDEST empty, with PRINTER naming a printer", "", "Varprinto-Full", "", "", nullptr, 0,
         QStringLiteral("az alapértelmezettnek megadott nyomtató neve üres (LPDEST)")},
        {"the user's options file naming no printer", none, none, "Default Varprinto-Ghost/two\n", "", nullptr, 0,
         QStringLiteral("nem létezik az alapértelmezettnek megadott nyomtató (%1)").arg(QFile::decodeName(userFile))},
        {"the system's options file naming no printer", none, none, "", "Default Varprinto-Ghost\n", nullptr, 0,
         QStringLiteral("nem létezik az alapértelmezettnek megadott nyomtató (%1)").arg(QFile::decodeName(systemFile))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Environment lpdest("LPDEST", c.lpdest), printer("PRINTER", c.printer);
        const OptionsFiles files(c.userFile, c.systemFile);
        if (!c.queue) {
            expectFailureForBoth(c.reason);
            continue;
        }
        for (const Command command : {Command::Coupons, Command::Listing}) {
            SCOPED_TRACE(Name(command));
            const QHash<QString, QDateTime> before = JobFiles(out);
            press(command);
            EXPECT_EQ(messages().join(u'|').toStdString(), "");
            const QString job = nextJob(before, messages().isEmpty() ? vtest::TimeLimitMs(30000) : 1000);
            if (job.isEmpty()) {
                ADD_FAILURE() << "no new job file in " << out.path().toStdString();
                continue;
            }
            const int id = QFileInfo(job).completeBaseName().section(u'-', 1).toInt();
            const std::optional<JobRecord> record = FindJob(id);
            ASSERT_TRUE(record) << "the print system does not know job " << id;
            EXPECT_EQ(record->queue.toStdString(), c.queue);
            EXPECT_EQ(record->copies, c.copies);
        }
    }
}

TEST_F(PrintQueues, ASettingsFileThatIsNoPlainFileStopsTheRunAtOnce) {
    prepareKey();
    const Destination destination("Varprinto-PDF");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString userOptions = Options().userFile();
    const QString userClient = QFileInfo(userOptions).path() + QStringLiteral("/client.conf");
    const QString systemOptions = Options().systemFile();
    const QString notPlain = QStringLiteral("a(z) %1 nyomtatási beállításfájl nem közönséges fájl");
    enum class Kind { Pipe, Device, Huge, Folder };
    struct Case {
        const char* what;
        QString path;
        Kind kind;
        QString reason;
    } cases[] = {
        {"the user's options file a named pipe", userOptions, Kind::Pipe, notPlain.arg(userOptions)},
        {"the user's options file a link to an endless device", userOptions, Kind::Device, notPlain.arg(userOptions)},
        {"the user's options file of 1 GiB", userOptions, Kind::Huge,
         QStringLiteral("a(z) %1 nyomtatási beállításfájl túl nagy").arg(userOptions)},
        {"the user's options file a folder", userOptions, Kind::Folder, notPlain.arg(userOptions)},
        {"the system's options file a named pipe", systemOptions, Kind::Pipe, notPlain.arg(systemOptions)},
        {"the user's client settings a named pipe", userClient, Kind::Pipe, notPlain.arg(userClient)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<NamedPipe> pipe;
        switch (c.kind) {
        case Kind::Pipe:
            pipe.emplace(c.path);
            ASSERT_TRUE(pipe->ok());
            break;
        case Kind::Device: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), c.path)); break;
        case Kind::Huge: ASSERT_TRUE(MakeHugeFile(c.path)); break;
        case Kind::Folder: ASSERT_TRUE(QDir().mkpath(c.path)); break;
        }
        const int before = JobCount("Varprinto-PDF");
        auto run = [&] { expectFailureForBoth(c.reason, 2000); };
        // A run that waited on the pipe would hang the test: the pipe's
        // watchdog lets it go on, and the check fails.
        if (pipe)
            EXPECT_TRUE(pipe->returnsAlone(run, std::chrono::seconds(5))) << "the run waited on the pipe";
        else
            run();
        EXPECT_EQ(JobCount("Varprinto-PDF"), before) << "something was sent to the printer";
        if (c.kind == Kind::Folder)
            QDir(c.path).removeRecursively();
        else
            QFile::remove(c.path);
    }
    // With the files gone, the printer prints again.
    const QHash<QString, QDateTime> before = JobFiles(out);
    press(Command::Coupons);
    EXPECT_EQ(messages().join(u'|').toStdString(), "");
    EXPECT_FALSE(nextJob(before, vtest::TimeLimitMs(30000)).isEmpty()) << "nothing printed";
}

// A desktop in another language has the print system word its messages in
// it: the run still tells the cause in Hungarian.
TEST_F(PrintQueues, TheCauseIsToldInHungarianWhateverLanguageThePrintSystemSpeaks) {
    const QByteArray none;  // not set
    const QString userFile = Options().userFile(), systemFile = Options().systemFile();
    struct Case {
        const char* language;
        QByteArray lpdest, printer, userFile, systemFile;
        QString reason;
    } cases[] = {
        {"de_DE.UTF-8", "Varprinto-Ghost", none, "", "",
         QStringLiteral("nem létezik az alapértelmezettnek megadott Varprinto-Ghost nyomtató (LPDEST)")},
        {"de_DE.UTF-8", none, "Varprinto-Ghost", "", "",
         QStringLiteral("nem létezik az alapértelmezettnek megadott Varprinto-Ghost nyomtató (PRINTER)")},
        {"de_DE.UTF-8", none, "", "", "", QStringLiteral("az alapértelmezettnek megadott nyomtató neve üres (PRINTER)")},
        {"de_DE.UTF-8", none, none, "Default Varprinto-Ghost\n", "",
         QStringLiteral("nem létezik az alapértelmezettnek megadott nyomtató (%1)").arg(userFile)},
        {"de_DE.UTF-8", none, none, "", "Default Varprinto-Ghost\n",
         QStringLiteral("nem létezik az alapértelmezettnek megadott nyomtató (%1)").arg(systemFile)},
        {"zh_CN.UTF-8", none, "Varprinto-Ghost", "", "",
         QStringLiteral("nem létezik az alapértelmezettnek megadott Varprinto-Ghost nyomtató (PRINTER)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ", LPDEST " + c.lpdest.constData() + ", PRINTER " +
                     c.printer.constData() + ", options " + c.userFile.constData() + c.systemFile.constData());
        const Environment lpdest("LPDEST", c.lpdest), printer("PRINTER", c.printer);
        const OptionsFiles files(c.userFile, c.systemFile);
        QString worded;
        EXPECT_EQ(ReasonInLanguage(c.language, &worded).toStdString(), c.reason.toStdString());
        // The print system spoke that language: its catalog is there.
        EXPECT_FALSE(worded.contains(QLatin1String("destination"))) << worded.toStdString();
    }
}

// The print system takes the folders of its settings once for each thread,
// at its first call there: each case asks it in a thread of its own.
TEST_F(PrintQueues, TheSettingsFilesLookedAtAreTheOnesThePrintSystemReads) {
    const passwd* account = getpwuid(getuid());
    ASSERT_TRUE(account);
    const QString accountHome = QFile::decodeName(account->pw_dir);
    const QByteArray none;  // not set
    struct Case {
        const char* what;
        QByteArray home;
        QString userFolder;  // where the user's own files are looked for
    } cases[] = {
        {"HOME set", QFile::encodeName(Options().home.path()), Options().home.path() + QStringLiteral("/.cups")},
        {"HOME empty", "", QStringLiteral("/.cups")},
        {"HOME not set: the account's home folder", none, accountHome + QStringLiteral("/.cups")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Environment home("HOME", c.home);
        QStringList looked, read;
        bool failed = true;
        std::thread([&] {
            const OpenRecord record({QStringLiteral("lpoptions"), QStringLiteral("client.conf")});
            looked = vplat::PrintSystemSettingsFiles();
            failed = vplat::OpenSystemPrinter()->failed();
            read = record.paths();
        }).join();
        EXPECT_FALSE(failed);
        EXPECT_TRUE(looked.contains(c.userFolder + QStringLiteral("/lpoptions"))) << looked.join(u' ').toStdString();
        EXPECT_TRUE(looked.contains(c.userFolder + QStringLiteral("/client.conf"))) << looked.join(u' ').toStdString();
        ASSERT_FALSE(read.isEmpty()) << "the print system read no settings file";
        for (const QString& path : read)
            EXPECT_TRUE(looked.contains(path)) << "the print system read " << path.toStdString()
                                               << ", which the run does not look at: " << looked.join(u' ').toStdString();
    }
}

// The print system of another scheduler than the queues' one, for the
// whole test: the one beside the queues' scheduler set up as `setup` (see
// scripts/cups-printer.sh); skipped when it does not run.
class PrintSystemBeside : public PrintingWindow {
protected:
    explicit PrintSystemBeside(const char* setup) : setup_(setup) {}

    std::optional<CupsServer> server;
    QDir out;  // where its queues write their jobs

    void SetUp() override {
        PrintingWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QByteArray queues = qgetenv("CUPS_SERVER");
        const QString work = QFileInfo(QFile::decodeName(queues)).path() + u'-' + QLatin1String(setup_);
        const QByteArray socket = QFile::encodeName(work + QStringLiteral("/cups.sock"));
        if (queues.isEmpty() || !SocketAnswers(socket))
            GTEST_SKIP() << "no print scheduler answers on " << socket.toStdString()
                         << ": start one with 'scripts/cups-printer.sh start " << work.toStdString() << " " << setup_
                         << "'";
        server.emplace(socket);
        out.setPath(work + QStringLiteral("/pdf"));
    }
    void TearDown() override {
        server.reset();
        PrintingWindow::TearDown();
    }

private:
    const char* setup_;
};

class PrintWithoutADefault : public PrintSystemBeside {
protected:
    PrintWithoutADefault() : PrintSystemBeside("no-default") {}
};

TEST_F(PrintWithoutADefault, TheRunSaysNoDefaultIsSetUnlessTheUserNamesOne) {
    prepareKey();
    {
        const Environment lpdest("LPDEST", QByteArray()), printer("PRINTER", QByteArray());
        expectFailureForBoth(QStringLiteral("nincs beállítva alapértelmezett nyomtató"));
        for (const char* language : {"de_DE.UTF-8", "zh_CN.UTF-8"}) {
            SCOPED_TRACE(language);
            QString worded;
            EXPECT_EQ(ReasonInLanguage(language, &worded).toStdString(), "nincs beállítva alapértelmezett nyomtató");
            EXPECT_FALSE(worded.contains(QLatin1String("destination"))) << worded.toStdString();
        }
    }
    const Destination destination("Varprinto-Full");
    for (const Command command : {Command::Coupons, Command::Listing}) {
        SCOPED_TRACE(Name(command));
        const QHash<QString, QDateTime> before = JobFiles(out);
        press(command);
        EXPECT_EQ(messages().join(u'|').toStdString(), "");
        EXPECT_FALSE(NextJob(out, before, vtest::TimeLimitMs(30000)).isEmpty()) << "nothing printed";
    }
}

class PrintWithoutPrinters : public PrintSystemBeside {
protected:
    PrintWithoutPrinters() : PrintSystemBeside("no-printers") {}
};

TEST_F(PrintWithoutPrinters, TheRunSaysNoPrinterIsInstalledWhateverTheUserNames) {
    prepareKey();
    for (const QByteArray& named : {QByteArray(), QByteArray("Varprinto-PDF")}) {
        SCOPED_TRACE(named.isNull() ? "no printer named" : "LPDEST naming a printer");
        const Destination destination(named);
        expectFailureForBoth(QStringLiteral("nincs telepített nyomtató"));
    }
}

using PrintWithoutAPrintSystem = PrintingWindow;

TEST_F(PrintWithoutAPrintSystem, TheRunSaysThePrintSystemCannotBeReached) {
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    const CupsServer none(QFile::encodeName(nowhere.filePath(QStringLiteral("nobody-listens.sock"))));
    prepareKey();
    // Whether or not a printer is named: the print system then says the
    // named printer does not exist.
    for (const QByteArray& named : {QByteArray(), QByteArray("Varprinto-PDF")}) {
        SCOPED_TRACE(named.isNull() ? "no printer named" : "LPDEST naming a printer");
        const Destination destination(named);
        expectFailureForBoth(kUnreachable, 5000);
    }
}

}  // namespace
