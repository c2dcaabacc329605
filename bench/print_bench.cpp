// How fast the printing program loads a big key: a key file of 32,767 rows of
// 3 picks read from disk and brought into the pick layout, and the same key
// loaded through "Kulcs választás" into the window's key list, with the
// window's pending layout and paint events handled. The load is to take
// under half a second, the list filled. Then coupons printed from a key of
// 1000 rows through "Szelv. kitölt", recorded and into a PDF file; and the
// big key as an A4 listing ("Lapra nyomtat"), recorded and into a PDF file.
#include <benchmark/benchmark.h>

#include "bench/benchmain.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "common/keyfile.h"
#include "common/textfile.h"
#include "platform/filedialog.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "print/form1.h"
#include "print/keyload.h"

namespace {

constexpr int kKeyRows = 32767;
constexpr int kPicks = 3;

// Rows of three picks over 300 events, every outcome code the key file
// knows: " H", " D", " V" and two digits.
QStringList BigKey() {
    static const char* const kOutcomes[] = {"H", "D", "V", "10", "02"};
    QStringList rows;
    rows.reserve(kKeyRows);
    for (int r = 0; r < kKeyRows; ++r) {
        QString row;
        row.reserve(kPicks * keyfile::kPickLength);
        for (int k = 0; k < kPicks; ++k)
            row += keyfile::MakePick(QString::number(10000 + k * 100 + (r * 7 + k * 13) % 100),
                                     QString::fromLatin1(kOutcomes[(r + k) % 5]));
        rows << row;
    }
    return rows;
}

// A program folder with the key saved in it.
class KeyFolder {
public:
    KeyFolder() {
        // The picture the window shows.
        QFile::copy(QStringLiteral(VARMOLA_PROGRAM_DIR "/varmolaweb.png"), folder.filePath(QStringLiteral("varmolaweb.png")));
        keyPath = folder.filePath(QStringLiteral("nagykulcs.txt"));
        ok = keyfile::WriteKeyFile(keyPath, BigKey());
    }
    QTemporaryDir folder;
    QString keyPath;
    bool ok = false;
};

std::unique_ptr<KeyFolder> g_folder;
KeyFolder& Folder() {
    if (!g_folder) g_folder = std::make_unique<KeyFolder>();
    return *g_folder;
}

// The key read from disk into rows: ReadLines and ReadKey.
void BM_ReadKeyFile(benchmark::State& state) {
    KeyFolder& f = Folder();
    if (!f.ok) state.SkipWithError("the key could not be written");
    varprinto::KeyRead read;
    for (auto _ : state) {
        const std::optional<QStringList> lines = ReadLines(f.keyPath);
        if (!lines) {
            state.SkipWithError("the key could not be read");
            break;
        }
        read = varprinto::ReadKey(*lines);
        benchmark::DoNotOptimize(read.rows.data());
    }
    state.counters["rows"] = read.rows.size();
    if (read.stop != varprinto::KeyRead::Stop::None || read.rows.size() != kKeyRows || read.eventsPerRow != kPicks)
        state.SkipWithError("the key was not read whole");
}
BENCHMARK(BM_ReadKeyFile)->Unit(benchmark::kMillisecond);

// The printing window in the folder of the key.
class PrintWindow {
public:
    PrintWindow() {
        vplat::SetAppPath(Folder().folder.path());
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

    // "Kulcs választás", the open dialog answering the key file.
    void load() {
        vplat::FileDialogScript::setNextFile(Folder().keyPath);
        form->Command3D4_Click();
        QCoreApplication::processEvents();
    }
    bool loaded() const {
        return form->List1->ListCount() == kKeyRows && form->EventsPerRow == kPicks &&
               vplat::MsgBoxScript::shown().empty();
    }

    std::unique_ptr<varprinto::Form1> form;
};

std::unique_ptr<PrintWindow> g_window;

void BM_LoadKeyIntoWindow(benchmark::State& state) {
    if (!Folder().ok) state.SkipWithError("the key could not be written");
    if (!g_window) g_window = std::make_unique<PrintWindow>();
    PrintWindow& w = *g_window;
    for (auto _ : state) w.load();
    state.counters["rows"] = w.form->List1->ListCount();
    state.counters["picks"] = w.form->EventsPerRow;
    if (!w.loaded()) state.SkipWithError("the key was not loaded into the list");
}
BENCHMARK(BM_LoadKeyIntoWindow)->Unit(benchmark::kMillisecond);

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

// --- The A4 listing -----------------------------------------------------------------------

// The big key in the window, listed by "Lapra nyomtat" with 60 lines a
// column: 32,767 lines, two columns of 60 a page, 274 pages. Into a PDF file
// it is to take under 10 seconds.
constexpr int kListingPages = (kKeyRows + 119) / 120;
const QString kListingConfirmation = QStringLiteral("A betöltött kulcs A4-s lapra nyomtatása !");

PrintWindow* ListingWindow() {
    if (!Folder().ok) return nullptr;
    if (!g_window) g_window = std::make_unique<PrintWindow>();
    vplat::MsgBoxScript::clear();
    if (g_window->form->List1->ListCount() != kKeyRows) g_window->load();
    g_window->form->Text5->setText(QStringLiteral("60"));
    return g_window->loaded() ? g_window.get() : nullptr;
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
    const QString pdf = Folder().folder.filePath(QStringLiteral("kulcslista.pdf"));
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
    return RunBenchmarks(argc, argv, [] {
        g_window.reset();
        g_folder.reset();
        g_couponWindow.reset();
    });
}
