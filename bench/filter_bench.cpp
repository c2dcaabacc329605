// How fast the filtering program loads and filters a big key, as the user
// sees it: a key of 32,767 rows of 20 picks loaded through "Kulcs betölt"
// (the first load in a fresh program, and a load again in a program that has
// loaded it before; and the memory held after 20 loads), and each of the
// three row filters over it with bounds
// that keep about half the rows. Each with the lists filled and the window's pending layout and
// paint events handled. Then the tip window on a key of 32,767 rows of 20
// picks over 1000 events: "Csoport" opening it, and a "<> kimarad" pass.
#include <benchmark/benchmark.h>

#include "bench/barework.h"
#include "bench/benchmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <random>

#include "common/keyfile.h"
#include "filter/form1.h"
#include "filter/zuzeze2.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace {

constexpr int kKeyRows = 32767;
constexpr int kPicks = 20;
constexpr int kBand = 4400;  // ids of each pick after the first
// The first pick's event is one of the 48 smallest ids (those with a box);
// every other pick's event one of 4400 of its own band, ascending along the
// row: 48 + 19 * 4400 events in all.
constexpr int kEvents = 48 + (kPicks - 1) * kBand;

QStringList BigKey() {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> letter(0, 2);
    QStringList rows;
    rows.reserve(kKeyRows);
    for (int r = 0; r < kKeyRows; ++r) {
        QString row;
        row.reserve(kPicks * keyfile::kPickLength);
        for (int k = 0; k < kPicks; ++k) {
            const int id = k == 0 ? 10000 + r % 48 : 10048 + (k - 1) * kBand + (r * 7 + k) % kBand;
            row += keyfile::MakePick(QString::number(id), QString(QChar(u"HDV"[letter(random)])));
        }
        rows << row;
    }
    return rows;
}

// The key of the tip window: 32,767 rows of 20 picks over 1000 events, the
// most the window was made for. Pick k of each row is one of 50 events of
// its own band, drawn at random, so the picks ascend along the row.
constexpr int kTipBand = 50;
constexpr int kTipEvents = kPicks * kTipBand;

QStringList TipKey() {
    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> letter(0, 2);
    std::uniform_int_distribution<int> inBand(0, kTipBand - 1);
    QStringList rows;
    rows.reserve(kKeyRows);
    for (int r = 0; r < kKeyRows; ++r) {
        QString row;
        row.reserve(kPicks * keyfile::kPickLength);
        for (int k = 0; k < kPicks; ++k) {
            const int id = 10000 + k * kTipBand + inBand(random);
            row += keyfile::MakePick(QString::number(id), QString(QChar(u"HDV"[letter(random)])));
        }
        rows << row;
    }
    return rows;
}

// A program folder of its own with the pictures the windows show and a key
// saved there.
class KeyFolder {
public:
    explicit KeyFolder(const QStringList& key) {
        for (const char* name : {"varmolaweb.png", "XX.BMP"})
            QFile::copy(QStringLiteral(VARMOLA_PROGRAM_DIR "/") + QLatin1String(name), folder.filePath(QLatin1String(name)));
        keyPath = folder.filePath(QStringLiteral("nagykulcs.txt"));
        ok = keyfile::WriteKeyFile(keyPath, key);
    }
    QTemporaryDir folder;
    QString keyPath;
    bool ok = false;
};

// The filtering window, open and shown as at the program's start, in the
// program folder `folder`.
class FilterWindow {
public:
    FilterWindow(const QString& folder, const QString& keyPath, int events) : keyPath_(keyPath), events_(events) {
        vplat::SetAppPath(folder);
        vplat::MsgBoxScript::enable();
        vplat::FileDialogScript::enable();
        form = std::make_unique<zuzeze::Form1>();
        form->Form_Load();
        form->show();
        settle();
    }
    ~FilterWindow() {
        form.reset();
        vplat::SetAppPath(QString());
    }

    void load() {
        vplat::FileDialogScript::setNextFile(keyPath_);
        form->Command3D3_Click();
        settle();
    }
    bool loaded() const {
        return form->List1->ListCount() == kKeyRows && form->EventCount == events_ &&
               vplat::MsgBoxScript::shown().empty();
    }
    void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<zuzeze::Form1> form;

private:
    QString keyPath_;
    int events_;
};

// A window with a key of its own folder loaded once.
class LoadedWindow {
public:
    explicit LoadedWindow(const QStringList& key = BigKey(), int events = kEvents)
        : keys(key), window(keys.folder.path(), keys.keyPath, events) {
        window.load();
        ok = keys.ok && window.loaded();
    }
    void load() { window.load(); }
    bool loaded() const { return window.loaded(); }
    void settle() { window.settle(); }

    KeyFolder keys;
    FilterWindow window;
    std::unique_ptr<zuzeze::Form1>& form = window.form;
    bool ok = false;
};

// Made at the first use, closed before the application ends.
std::unique_ptr<LoadedWindow> g_window;
std::unique_ptr<LoadedWindow> g_tipWindow;

LoadedWindow& Window() {
    if (!g_window) g_window = std::make_unique<LoadedWindow>();
    return *g_window;
}

// The window with the tip window's key loaded. The program folder is the
// one the tip window takes its mark picture from.
LoadedWindow& TipKeyWindow() {
    if (!g_tipWindow) g_tipWindow = std::make_unique<LoadedWindow>(TipKey(), kTipEvents);
    vplat::SetAppPath(g_tipWindow->keys.folder.path());
    return *g_tipWindow;
}

// The first load in a fresh program: each iteration starts this benchmark
// program again (a fresh run), which opens the window as the program's start
// does, loads the key once and reports how long the load took, which is the
// time counted, the processor time the load took (counter cpu_ms: on a
// busy machine the time also holds the waits for a processor) and its page
// faults (counter faults).
const char* const kFirstLoad = "first-load";
const char* const kRepeatedLoads = "repeated-loads";
const char* const kKeyFolderVariable = "VARMOLA_BENCH_KEY_FOLDER";

double ProcessorMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The window of a fresh run, over the key the benchmark wrote.
std::unique_ptr<FilterWindow> FreshWindow() {
    const QString folder = qEnvironmentVariable(kKeyFolderVariable);
    const QString key = QDir(folder).filePath(QStringLiteral("nagykulcs.txt"));
    if (folder.isEmpty() || !QFile::exists(key)) return nullptr;
    return std::make_unique<FilterWindow>(folder, key, kEvents);
}

FreshFigures FirstLoad() {
    const std::unique_ptr<FilterWindow> window = FreshWindow();
    if (!window) return {};
    const double processor = ProcessorMs();
    const double faults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    window->load();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double processorMs = ProcessorMs() - processor;
    const double loadFaults = MinorFaults() - faults;
    if (!window->loaded()) return {};
    return {{"ms", ms}, {"cpu_ms", processorMs}, {"faults", loadFaults}};
}

// The memory the program holds after loading the key once and after loading
// it 20 times: resident memory (rss) and its peak, in megabytes.
FreshFigures RepeatedLoads() {
    const std::unique_ptr<FilterWindow> window = FreshWindow();
    if (!window) return {};
    return MemoryOverLoads([&] { window->load(); }, [&] { return window->loaded(); });
}

void BM_FirstLoad(benchmark::State& state) {
    const KeyFolder keys(BigKey());
    if (!keys.ok) state.SkipWithError("the key could not be written");
    qputenv(kKeyFolderVariable, QFile::encodeName(keys.folder.path()));
    double processorMs = 0, faults = 0;
    for (auto _ : state) {
        const FreshFigures figures = MeasureFreshRun(kFirstLoad);
        if (!figures.count("ms") || !figures.count("cpu_ms") || !figures.count("faults")) {
            state.SkipWithError("the fresh program did not load the key");
            break;
        }
        state.SetIterationTime(figures.at("ms") / 1000.0);
        processorMs += figures.at("cpu_ms");
        faults += figures.at("faults");
    }
    state.counters["cpu_ms"] = benchmark::Counter(processorMs, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_MemoryOverRepeatedLoads(benchmark::State& state) {
    const KeyFolder keys(BigKey());
    if (!keys.ok) state.SkipWithError("the key could not be written");
    qputenv(kKeyFolderVariable, QFile::encodeName(keys.folder.path()));
    ReportFreshFigures(state, kRepeatedLoads);
}
BENCHMARK(BM_MemoryOverRepeatedLoads)->Unit(benchmark::kMillisecond)->Iterations(1);

// A load again, in a program that has loaded the key before; with the page
// faults of a load (counter faults).
void BM_LoadKey(benchmark::State& state) {
    LoadedWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not loaded");
    const FaultCount faults;
    for (auto _ : state) w.load();
    faults.report(state);
    if (!w.loaded()) state.SkipWithError("the key was not loaded again");
    state.counters["rows"] = w.form->List1->ListCount();
    state.counters["events"] = w.form->EventCount;
}
BENCHMARK(BM_LoadKey)->Unit(benchmark::kMillisecond);

// The bare work of the same load (see barework.h), over the same key file,
// to compare BM_LoadKey with.
void BM_BareLoadKey(benchmark::State& state) {
    static const KeyFolder keys(BigKey());
    if (!keys.ok) state.SkipWithError("the key could not be written");
    const QByteArray path = QFile::encodeName(keys.keyPath);
    const bare::Rows rows = TimedWithFaults(state, [&] { return bare::FilterLoad(path.constData()); });
    state.counters["rows"] = double(rows.start.size());
    if (!rows.ok || rows.start.size() != size_t(kKeyRows)) state.SkipWithError("the key was not loaded");
}
BENCHMARK(BM_BareLoadKey)->Unit(benchmark::kMillisecond);

// The first 24 boxes ticked: rows whose first pick is one of those events
// measure 1, the others 0; bounds 1 to 1.
void BM_FavouritesFilter(benchmark::State& state) {
    LoadedWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not loaded");
    zuzeze::Form1& f = *w.form;
    for (int i = 0; i < 24; ++i) {
        f.Check3D1[size_t(i)]->setChecked(true);
        f.Check3D1_Click(i);
    }
    f.Text1->setText(QStringLiteral("1"));
    f.Text2->setText(QStringLiteral("1"));
    for (auto _ : state) {
        f.Command3D4_Click();
        w.settle();
    }
    state.counters["rows_kept"] = f.List2->ListCount();
    if (f.TickedCount != 24 || f.List2->ListCount() == 0 || f.List2->ListCount() == kKeyRows)
        state.SkipWithError("the favourites did not split the key");
}
BENCHMARK(BM_FavouritesFilter)->Unit(benchmark::kMillisecond);

// Rows with at most 6 home wins of 20 picks.
void BM_OutcomeCountFilter(benchmark::State& state) {
    LoadedWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not loaded");
    zuzeze::Form1& f = *w.form;
    f.Option3D1[0]->setChecked(true);
    f.Text1->setText(QStringLiteral("0"));
    f.Text2->setText(QStringLiteral("6"));
    for (auto _ : state) {
        f.Command3D6_Click();
        w.settle();
    }
    state.counters["rows_kept"] = f.List2->ListCount();
    if (f.List2->ListCount() == 0 || f.List2->ListCount() == kKeyRows)
        state.SkipWithError("the bounds did not split the key");
}
BENCHMARK(BM_OutcomeCountFilter)->Unit(benchmark::kMillisecond);

// Rows whose home wins stand at most two side by side.
void BM_RunFilter(benchmark::State& state) {
    LoadedWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not loaded");
    zuzeze::Form1& f = *w.form;
    f.Option3D1[0]->setChecked(true);
    f.Text2->setText(QStringLiteral("2"));
    for (auto _ : state) {
        f.Command3D9_Click();
        w.settle();
    }
    state.counters["rows_kept"] = f.List2->ListCount();
    if (f.List2->ListCount() == 0 || f.List2->ListCount() == kKeyRows)
        state.SkipWithError("the bound did not split the key");
}
BENCHMARK(BM_RunFilter)->Unit(benchmark::kMillisecond);

// "Csoport": from the click until the tip window has built its grid of 1000
// events and handled its pending events; the window then closes.
void BM_OpenTipWindow(benchmark::State& state) {
    LoadedWindow& w = TipKeyWindow();
    if (!w.ok) state.SkipWithError("the key was not loaded");
    int gridRows = 0;
    vplat::ModalScript::setOnShow([&gridRows](QDialog& dialog) {
        QCoreApplication::processEvents();
        gridRows = static_cast<zuzeze::zuzeze2&>(dialog).Grid1->Rows();
    });
    for (auto _ : state) w.form->Command3D12_Click();
    vplat::ModalScript::setOnShow({});
    w.settle();
    state.counters["grid_rows"] = gridRows;
    if (gridRows != kTipEvents + 1) state.SkipWithError("the tip window did not show every event");
}
BENCHMARK(BM_OpenTipWindow)->Unit(benchmark::kMillisecond);

// "<> kimarad" over the whole key with the "H" of 100 events selected: a
// pick holds a selected tip one time in 30, and the bounds 1 to 2 keep about
// half the rows.
void BM_TipRangeFilter(benchmark::State& state) {
    LoadedWindow& w = TipKeyWindow();
    if (!w.ok) state.SkipWithError("the key was not loaded");
    zuzeze::Form1& f = *w.form;
    int tips = 0;
    vplat::ModalScript::setOnShow([&](QDialog& dialog) {
        auto& t = static_cast<zuzeze::zuzeze2&>(dialog);
        for (int e = 1; e <= 100; ++e) t.Grid1->ClickCell(e, 1);
        t.Text1->setText(QStringLiteral("1"));
        t.Text2->setText(QStringLiteral("2"));
        w.settle();
        for (auto _ : state) {
            t.Command3D2_Click();
            w.settle();
        }
        tips = t.TipCount;
    });
    f.Command3D12_Click();
    vplat::ModalScript::setOnShow({});
    w.settle();
    state.counters["tips"] = tips;
    state.counters["rows_kept"] = f.List2->ListCount();
    if (tips != 100 || f.List2->ListCount() == 0 || f.List2->ListCount() == kKeyRows)
        state.SkipWithError("the tips did not split the key");
}
BENCHMARK(BM_TipRangeFilter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    RegisterFreshRun(kFirstLoad, FirstLoad);
    RegisterFreshRun(kRepeatedLoads, RepeatedLoads);
    return RunBenchmarks(argc, argv, [] {
        g_tipWindow.reset();
        g_window.reset();
    });
}
