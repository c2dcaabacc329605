// How fast the filtering program loads and filters a big key, as the user
// sees it: a key of 32,767 rows of 20 picks loaded through "Kulcs betölt",
// and each of the three row filters over it with bounds that keep about half
// the rows. Each with the lists filled and the window's pending layout and
// paint events handled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>
#include <random>

#include "common/keyfile.h"
#include "filter/form1.h"
#include "platform/filedialog.h"
#include "platform/fonts.h"
#include "platform/listbox.h"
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

// The filtering window in a program folder of its own, with the big key
// saved there and loaded once.
class FilterWindow {
public:
    FilterWindow() {
        vplat::SetAppPath(folder.path());
        // The picture the window shows.
        QFile::copy(QStringLiteral(VARMOLA_PROGRAM_DIR "/varmolaweb.png"), folder.filePath(QStringLiteral("varmolaweb.png")));
        vplat::MsgBoxScript::enable();
        vplat::FileDialogScript::enable();
        keyPath = folder.filePath(QStringLiteral("nagykulcs.txt"));
        keyfile::WriteKeyFile(keyPath, BigKey());
        form = std::make_unique<zuzeze::Form1>();
        form->Form_Load();
        form->show();
        load();
        ok = loaded();
    }
    ~FilterWindow() {
        form.reset();
        vplat::SetAppPath(QString());
    }

    void load() {
        vplat::FileDialogScript::setNextFile(keyPath);
        form->Command3D3_Click();
        settle();
    }
    bool loaded() const {
        return form->List1->ListCount() == kKeyRows && form->EventCount == kEvents &&
               vplat::MsgBoxScript::shown().empty();
    }
    void settle() { QCoreApplication::processEvents(); }

    QTemporaryDir folder;
    QString keyPath;
    std::unique_ptr<zuzeze::Form1> form;
    bool ok = false;
};

// Made at the first use, closed before the application ends.
std::unique_ptr<FilterWindow> g_window;

FilterWindow& Window() {
    if (!g_window) g_window = std::make_unique<FilterWindow>();
    return *g_window;
}

void BM_LoadKey(benchmark::State& state) {
    FilterWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not loaded");
    for (auto _ : state) w.load();
    if (!w.loaded()) state.SkipWithError("the key was not loaded again");
    state.counters["rows"] = w.form->List1->ListCount();
    state.counters["events"] = w.form->EventCount;
}
BENCHMARK(BM_LoadKey)->Unit(benchmark::kMillisecond);

// The first 24 boxes ticked: rows whose first pick is one of those events
// measure 1, the others 0; bounds 1 to 1.
void BM_FavouritesFilter(benchmark::State& state) {
    FilterWindow& w = Window();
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
    FilterWindow& w = Window();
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
    FilterWindow& w = Window();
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

}  // namespace

int main(int argc, char** argv) {
    vplat::PrepareHeadlessRun(QStringLiteral("varmola-bench"));
    QApplication app(argc, argv);
    vplat::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}
