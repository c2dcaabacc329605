// How fast a built key is changed in the main window, as the user sees it:
// Min-Max trimming, the key restore and appending ten fixed picks to a key
// of 32,736 rows, each with the lists filled and the window's pending
// layout and paint events handled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "main/form1.h"
#include "platform/fonts.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace {

constexpr int kKeyRows = 32736;

// The main window with a type-3 key of 32,736 rows built from 60 marked odds
// of 60 ban groups, and ten fixed picks of ten further groups.
class KeyWindow {
public:
    KeyWindow() {
        vplat::MsgBoxScript::enable();
        form.show();
        QStringList offer;
        for (int i = 0; i < 70; ++i)
            offer << QStringLiteral("%1 H Csapat %2*%3")
                         .arg(10000 + i)
                         .arg(QStringLiteral("1,%1").arg(10 + i % 90, 2, 10, QLatin1Char('0')), 5)
                         .arg(i, 2, 10, QLatin1Char('0'));
        form.List5->ReplaceItems(offer);
        form.Command2->click();
        for (int f = 0; f < 10; ++f) {
            form.Grid1->ClickCell(61, 0);
            form.Command22->click();
        }
        form.Command33->click();
        form.Command8->click();
        vplat::MsgBoxScript::clear();
        settle();
        ok = form.List1->ListCount() == kKeyRows && form.FixCount == 10;
    }

    void settle() { QCoreApplication::processEvents(); }

    Form1 form;
    bool ok = false;
};

// Made at the first use, closed before the application ends.
std::unique_ptr<KeyWindow> g_window;

KeyWindow& Window() {
    if (!g_window) g_window = std::make_unique<KeyWindow>();
    return *g_window;
}

void BM_MinMaxTrim(benchmark::State& state) {
    KeyWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not built");
    w.form.Text1->setText(QStringLiteral("3"));
    w.form.Text2->setText(QStringLiteral("6"));
    for (auto _ : state) {
        state.PauseTiming();
        w.form.Command36_Click();
        w.settle();
        state.ResumeTiming();
        w.form.Command32_Click();
        w.settle();
    }
    state.counters["rows_left"] = w.form.List1->ListCount();
}
BENCHMARK(BM_MinMaxTrim)->Unit(benchmark::kMillisecond);

void BM_KeyRestore(benchmark::State& state) {
    KeyWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not built");
    w.form.Text1->setText(QStringLiteral("3"));
    w.form.Text2->setText(QStringLiteral("6"));
    for (auto _ : state) {
        state.PauseTiming();
        w.form.Command32_Click();
        w.settle();
        state.ResumeTiming();
        w.form.Command36_Click();
        w.settle();
    }
    if (w.form.List1->ListCount() != kKeyRows) state.SkipWithError("the key did not come back whole");
}
BENCHMARK(BM_KeyRestore)->Unit(benchmark::kMillisecond);

void BM_AppendTenFixedPicks(benchmark::State& state) {
    KeyWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not built");
    // The restore brings back the key as built, without the fixed picks, only
    // before the first append: keep that key aside and put it back each time.
    w.form.Command36_Click();
    const QStringList rows = w.form.List1->Items();
    const QStringList odds = w.form.List3->Items();
    for (auto _ : state) {
        state.PauseTiming();
        w.form.List1->ReplacePairs(rows, odds);
        w.settle();
        state.ResumeTiming();
        w.form.Command19_Click();
        w.settle();
    }
    if (w.form.List1->ListCount() != kKeyRows || w.form.List1->List(0).size() != 13 * 8)
        state.SkipWithError("the fixed picks were not appended to every row");
}
BENCHMARK(BM_AppendTenFixedPicks)->Unit(benchmark::kMillisecond);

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
