// How fast the printing program loads a big key: key files of 32,767 rows of
// 3 and of 20 picks read from disk and brought into the pick layout, and the
// same keys loaded through "Kulcs választás" into the window's key list,
// with the window's pending layout and paint events handled: again and
// again in one window, and the first time in a fresh program. The load of
// the 20-pick key is to take under 50 ms, the first one included, the list
// filled. Then coupons printed from a key of
// 1000 rows through "Szelv. kitölt", recorded and into a PDF file; and the
// big key as an A4 listing ("Lapra nyomtat"), recorded and into a PDF file.
#include <benchmark/benchmark.h>

#include "bench/barework.h"
#include "bench/benchkeys.h"
#include "bench/benchmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "common/filesizes.h"
#include "common/keyfile.h"
#include "common/textfile.h"
#include "platform/filedialog.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/paper.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "print/form1.h"
#include "print/keyload.h"

namespace {

constexpr int kKeyRows = 32767;
constexpr int kPicks = 3;
constexpr int kLongPicks = 20;

QStringList BigKey(int picks) { return KeyOfPicks(kKeyRows, picks); }

// A program folder with the key of 3 picks and the key of 20 picks saved in
// it: a new folder, or one where another copy of this program saved them.
class KeyFolder {
public:
    KeyFolder() : own_(std::make_unique<QTemporaryDir>()), path_(own_->path()) {
        // The picture the window shows.
        QFile::copy(QStringLiteral(VARMOLA_PROGRAM_DIR "/varmolaweb.png"), filePath(QStringLiteral("varmolaweb.png")));
        ok = own_->isValid() && keyfile::WriteKeyFile(path(kPicks), BigKey(kPicks)) &&
             keyfile::WriteKeyFile(path(kLongPicks), BigKey(kLongPicks));
    }
    explicit KeyFolder(const QString& path) : path_(path), ok(QFile::exists(this->path(kLongPicks))) {}

    QString folderPath() const { return path_; }
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    QString path(int picks) const {
        return filePath(picks == kPicks ? QStringLiteral("nagykulcs.txt") : QStringLiteral("hosszukulcs.txt"));
    }

private:
    std::unique_ptr<QTemporaryDir> own_;
    QString path_;

public:
    bool ok = false;
};

std::unique_ptr<KeyFolder> g_folder;
KeyFolder& Folder() {
    if (!g_folder) g_folder = std::make_unique<KeyFolder>();
    return *g_folder;
}

// The key read from disk into rows: ItemReader::open and ReadKey.
void BM_ReadKeyFile(benchmark::State& state) {
    const int picks = int(state.range(0));
    KeyFolder& f = Folder();
    if (!f.ok) state.SkipWithError("the key could not be written");
    varprinto::KeyRead read;
    const FaultCount faults;
    for (auto _ : state) {
        const std::optional<ItemReader> text = ItemReader::open(f.path(picks), filesize::kKey);
        if (!text) {
            state.SkipWithError("the key could not be read");
            break;
        }
        read = varprinto::ReadKey(*text);
        benchmark::DoNotOptimize(read.rows.data());
    }
    faults.report(state);
    state.counters["rows"] = read.rows.size();
    if (read.stop != varprinto::KeyRead::Stop::None || read.rows.size() != kKeyRows || read.eventsPerRow != picks)
        state.SkipWithError("the key was not read whole");
}
BENCHMARK(BM_ReadKeyFile)->Arg(kPicks)->Arg(kLongPicks)->Unit(benchmark::kMillisecond);

// The bare work of the load (see barework.h), to compare the loads into the
// window with.
void BM_BareLoadKey(benchmark::State& state) {
    const int picks = int(state.range(0));
    KeyFolder& f = Folder();
    if (!f.ok) state.SkipWithError("the key could not be written");
    const QByteArray path = QFile::encodeName(f.path(picks));
    const bare::Rows rows = TimedWithFaults(state, [&] { return bare::PrintLoad(path.constData()); });
    state.counters["rows"] = double(rows.start.size());
    if (!rows.ok || rows.start.size() != size_t(kKeyRows) || rows.size.front() != size_t(picks) * keyfile::kPickLength)
        state.SkipWithError("the key was not loaded");
}
BENCHMARK(BM_BareLoadKey)->Arg(kPicks)->Arg(kLongPicks)->Unit(benchmark::kMillisecond);

// The printing window in a program folder with the keys.
class PrintWindow {
public:
    explicit PrintWindow(KeyFolder& keys) : keys_(keys) {
        vplat::SetAppPath(keys.folderPath());
        vplat::MsgBoxScript::enable();
        vplat::FileDialogScript::enable();
        form = std::make_unique<varprinto::Form1>();
        form->Form_Load();
        form->show();
        QCoreApplication::processEvents();
    }
    ~PrintWindow() {
        form.reset();
        vplat::SetAppPath(QString());
    }

    // "Kulcs választás", the open dialog answering the key file of rows of
    // `picks` picks; the window's events handled after it.
    void load(int picks) {
        vplat::FileDialogScript::setNextFile(keys_.path(picks));
        form->Command3D4_Click();
        QCoreApplication::processEvents();
    }
    bool loaded(int picks) const {
        return form->List1->ListCount() == kKeyRows && form->EventsPerRow == picks &&
               vplat::MsgBoxScript::shown().empty();
    }

    std::unique_ptr<varprinto::Form1> form;

private:
    KeyFolder& keys_;
};

std::unique_ptr<PrintWindow> g_window;
PrintWindow& Window() {
    if (!g_window) g_window = std::make_unique<PrintWindow>(Folder());
    return *g_window;
}

// The same key loaded again and again into one window; with the page faults
// of a load (counter faults).
void BM_LoadKeyIntoWindow(benchmark::State& state) {
    const int picks = int(state.range(0));
    if (!Folder().ok) state.SkipWithError("the key could not be written");
    PrintWindow& w = Window();
    const FaultCount faults;
    for (auto _ : state) w.load(picks);
    faults.report(state);
    state.counters["rows"] = w.form->List1->ListCount();
    state.counters["picks"] = w.form->EventsPerRow;
    if (!w.loaded(picks)) state.SkipWithError("the key was not loaded into the list");
}
BENCHMARK(BM_LoadKeyIntoWindow)->Arg(kPicks)->Arg(kLongPicks)->Unit(benchmark::kMillisecond);

// The first load of the 20-pick key in a fresh program, its window shown
// and idle before the click: each iteration is one program. With the page
// faults of the load (counter faults).
const char* const kFirstLoad = "first-load";
const char* const kRepeatedLoads = "repeated-loads";
const char* const kKeyFolderVariable = "VARMOLA_BENCH_KEY_FOLDER";

void BM_FirstLoadKeyIntoWindow(benchmark::State& state) {
    if (!Folder().ok) state.SkipWithError("the key could not be written");
    qputenv(kKeyFolderVariable, QFile::encodeName(Folder().folderPath()));
    double faults = 0;
    for (auto _ : state) {
        const FreshFigures figures = MeasureFreshRun(kFirstLoad);
        if (!figures.count("ms") || !figures.count("faults")) {
            state.SkipWithError("the fresh program did not load the key");
            break;
        }
        state.SetIterationTime(figures.at("ms") / 1000.0);
        faults += figures.at("faults");
    }
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstLoadKeyIntoWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// What the fresh program runs: the window over the parent's key folder,
// then the one load, timed.
FreshFigures FirstLoad() {
    KeyFolder keys(qEnvironmentVariable(kKeyFolderVariable));
    if (!keys.ok) return {};
    PrintWindow window(keys);
    const double faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    window.load(kLongPicks);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double loadFaults = MinorFaults() - faults;
    if (!window.loaded(kLongPicks)) return {};
    return {{"ms", ms}, {"faults", loadFaults}};
}

// The memory a program holds after loading the 20-pick key once and after
// loading it 20 times: resident memory (rss) and its peak, in megabytes.
void BM_MemoryOverRepeatedLoads(benchmark::State& state) {
    if (!Folder().ok) state.SkipWithError("the key could not be written");
    qputenv(kKeyFolderVariable, QFile::encodeName(Folder().folderPath()));
    ReportFreshFigures(state, kRepeatedLoads);
}
BENCHMARK(BM_MemoryOverRepeatedLoads)->Unit(benchmark::kMillisecond)->Iterations(1);

FreshFigures RepeatedLoads() {
    KeyFolder keys(qEnvironmentVariable(kKeyFolderVariable));
    if (!keys.ok) return {};
    PrintWindow window(keys);
    return MemoryOverLoads([&] { window.load(kLongPicks); }, [&] { return window.loaded(kLongPicks); });
}

// --- Printing coupons --------------------------------------------------------------------

// A key of 1000 rows of 12 picks (two coupons a row) loaded into a window of
// its own folder, printed by "Szelv. kitölt" without the stake check. Into a
// recording printer it is to take under half a second, into a PDF file
// under five seconds.
constexpr int kPrintRows = 1000;
constexpr int kPrintPicks = 12;

QStringList PrintKey() {
    static const char* const kOutcomes[] = {"H", "D", "V", "12", "07"};
    QStringList rows;
    for (int r = 0; r < kPrintRows; ++r) {
        QString row;
        for (int k = 0; k < kPrintPicks; ++k)
            row += keyfile::MakePick(QString::number(10000 + k * 1000 + (r * 37 + k * 11) % 1000),
                                     QString::fromLatin1(kOutcomes[(r + k) % 5]));
        rows << row;
    }
    return rows;
}

class CouponWindow {
public:
    CouponWindow() {
        QFile::copy(QStringLiteral(VARMOLA_PROGRAM_DIR "/varmolaweb.png"), folder.filePath(QStringLiteral("varmolaweb.png")));
        const QString key = folder.filePath(QStringLiteral("kulcs12.txt"));
        if (!keyfile::WriteKeyFile(key, PrintKey())) return;
        vplat::SetAppPath(folder.path());
        vplat::MsgBoxScript::enable();
        vplat::FileDialogScript::enable();
        form = std::make_unique<varprinto::Form1>();
        form->Form_Load();
        form->show();
        vplat::FileDialogScript::setNextFile(key);
        form->Command3D4_Click();
        // No stake check ("nem"), "igen" cleared first.
        form->Option1[0]->setChecked(false);
        form->Option1[1]->setChecked(true);
        QCoreApplication::processEvents();
        ok = form->List1->ListCount() == kPrintRows && form->EventsPerRow == kPrintPicks &&
             !form->Option1[0]->isChecked() && vplat::MsgBoxScript::shown().empty();
    }
    ~CouponWindow() {
        form.reset();
        vplat::SetPrinterFactory({});
        vplat::SetAppPath(QString());
    }

    // One print run of every row; false when a message box came up.
    bool print() {
        vplat::MsgBoxScript::clear();
        form->Command3D1_Click();
        return vplat::MsgBoxScript::shown().empty();
    }

    QTemporaryDir folder;
    std::unique_ptr<varprinto::Form1> form;
    bool ok = false;
};

std::unique_ptr<CouponWindow> g_couponWindow;
CouponWindow& Coupons() {
    if (!g_couponWindow) g_couponWindow = std::make_unique<CouponWindow>();
    return *g_couponWindow;
}

void BM_PrintCouponsRecorded(benchmark::State& state) {
    CouponWindow& w = Coupons();
    if (!w.ok) {
        state.SkipWithError("the key was not loaded");
        return;
    }
    auto log = std::make_shared<QStringList>();
    vplat::SetPrinterFactory([log] { return std::make_unique<vplat::RecordingPrinter>(log); });
    for (auto _ : state) {
        log->clear();
        if (!w.print()) {
            state.SkipWithError("the run showed a message");
            break;
        }
    }
    vplat::SetPrinterFactory({});
    const qsizetype pages = log->count(QStringLiteral("new page")) + 1;
    state.counters["coupons"] = double(pages);
    state.counters["texts"] = double(log->size() - pages);
    if (pages != 2 * kPrintRows || log->isEmpty() || log->back() != QStringLiteral("end of document"))
        state.SkipWithError("not every coupon was printed");
}
BENCHMARK(BM_PrintCouponsRecorded)->Unit(benchmark::kMillisecond);

void BM_PrintCouponsToPdf(benchmark::State& state) {
    CouponWindow& w = Coupons();
    if (!w.ok) {
        state.SkipWithError("the key was not loaded");
        return;
    }
    const QString pdf = w.folder.filePath(QStringLiteral("kuponok.pdf"));
    vplat::SetPrinterFactory([pdf] { return vplat::OpenPdfPrinter(pdf); });
    for (auto _ : state) {
        QFile::remove(pdf);
        if (!w.print()) {
            state.SkipWithError("the run showed a message");
            break;
        }
    }
    vplat::SetPrinterFactory({});
    state.counters["MB"] = double(QFile(pdf).size()) / 1e6;
    if (QFile(pdf).size() == 0) state.SkipWithError("no PDF was written");
}
BENCHMARK(BM_PrintCouponsToPdf)->Unit(benchmark::kMillisecond);

// What a run to the print system does beyond painting the same document in
// memory: every page of the coupons' document above given the exact size of
// the paper (A4 as the print system has it, 595.28 x 841.89 points) before
// it is sent. The copy of the document a run hands on is part of it.
void BM_CouponPagesToTheirPaper(benchmark::State& state) {
    CouponWindow& w = Coupons();
    const QString pdf = w.folder.filePath(QStringLiteral("kuponok.pdf"));
    if (w.ok && !QFile::exists(pdf)) {
        vplat::SetPrinterFactory([pdf] { return vplat::OpenPdfPrinter(pdf); });
        w.print();
        vplat::SetPrinterFactory({});
    }
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the coupons' document cannot be read");
        return;
    }
    const QByteArray document = file.readAll();
    const QSizeF a4(210 * 72 / 25.4, 297 * 72 / 25.4);
    int fitted = 0;
    for (auto _ : state) {
        QByteArray sent = document;
        sent.detach();
        fitted = vplat::FitPageBoxes(sent, a4);
        benchmark::DoNotOptimize(sent.data());
    }
    state.counters["pages"] = fitted;
    state.counters["MB"] = double(document.size()) / 1e6;
    if (fitted != 2 * kPrintRows) state.SkipWithError("not every page was given its paper");
}
BENCHMARK(BM_CouponPagesToTheirPaper)->Unit(benchmark::kMillisecond);

// --- The A4 listing -----------------------------------------------------------------------

// The big key in the window, listed by "Lapra nyomtat" with 60 lines a
// column: 32,767 lines, two columns of 60 a page, 274 pages. Into a PDF file
// it is to take under 10 seconds.
constexpr int kListingPages = (kKeyRows + 119) / 120;
const QString kListingConfirmation = QStringLiteral("A betöltött kulcs A4-s lapra nyomtatása !");

PrintWindow* ListingWindow() {
    if (!Folder().ok) return nullptr;
    PrintWindow& w = Window();
    vplat::MsgBoxScript::clear();
    if (w.form->EventsPerRow != kPicks || w.form->List1->ListCount() != kKeyRows) w.load(kPicks);
    w.form->Text5->setText(QStringLiteral("60"));
    return w.loaded(kPicks) ? &w : nullptr;
}

// One listing, the confirmation answered OK; false when any other message
// came up or the listing lines were not all made.
bool PrintListing(PrintWindow& w) {
    vplat::MsgBoxScript::clear();
    vplat::MsgBoxScript::setNextAnswer(vplat::MsgResult::Ok);
    w.form->Command3D8_Click();
    const auto& shown = vplat::MsgBoxScript::shown();
    return shown.size() == 1 && shown[0].text == kListingConfirmation && w.form->List7->ListCount() == kKeyRows;
}

void BM_ListingRecorded(benchmark::State& state) {
    PrintWindow* w = ListingWindow();
    if (!w) {
        state.SkipWithError("the key was not loaded");
        return;
    }
    auto log = std::make_shared<QStringList>();
    vplat::SetPrinterFactory([log] { return std::make_unique<vplat::RecordingPrinter>(log); });
    for (auto _ : state) {
        log->clear();
        if (!PrintListing(*w)) {
            state.SkipWithError("the listing showed another message or missed lines");
            break;
        }
    }
    vplat::SetPrinterFactory({});
    const qsizetype pages = log->count(QStringLiteral("new page")) + 1;
    state.counters["pages"] = double(pages);
    state.counters["lines"] = double(w->form->List7->ListCount());
    if (pages != kListingPages || log->isEmpty() || log->back() != QStringLiteral("end of document"))
        state.SkipWithError("not every page was printed");
}
BENCHMARK(BM_ListingRecorded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListingToPdf(benchmark::State& state) {
    PrintWindow* w = ListingWindow();
    if (!w) {
        state.SkipWithError("the key was not loaded");
        return;
    }
    const QString pdf = Folder().filePath(QStringLiteral("kulcslista.pdf"));
    vplat::SetPrinterFactory([pdf] { return vplat::OpenPdfPrinter(pdf); });
    for (auto _ : state) {
        QFile::remove(pdf);
        if (!PrintListing(*w)) {
            state.SkipWithError("the listing showed another message or missed lines");
            break;
        }
    }
    vplat::SetPrinterFactory({});
    state.counters["MB"] = double(QFile(pdf).size()) / 1e6;
    if (QFile(pdf).size() == 0) state.SkipWithError("no PDF was written");
}
BENCHMARK(BM_ListingToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    RegisterFreshRun(kFirstLoad, FirstLoad);
    RegisterFreshRun(kRepeatedLoads, RepeatedLoads);
    return RunBenchmarks(argc, argv, [] {
        g_window.reset();
        g_folder.reset();
        g_couponWindow.reset();
    });
}
