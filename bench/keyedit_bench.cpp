// How fast a built key is changed and evaluated in the main window, as the
// user sees it: Min-Max trimming, the key restore, appending ten fixed picks
// and the evaluation against 1000 results, on a key of 32,736 rows; and a key
// substituted from a factory key of 30,000 rows. Each with the lists filled
// and the window's pending layout and paint events handled.
#include <benchmark/benchmark.h>

#include "bench/benchmain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "main/form1.h"
#include "common/filesizes.h"
#include "common/textfile.h"
#include "main/keys/evaluation.h"
#include "main/keys/gyari.h"
#include "platform/fonts.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/modal.h"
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

// 60 result marks (every marked odds of the key, one per ban group) and 940
// fixed picks: every row of the key wins, so both winning lists get all
// 32,736 rows.
void BM_EvaluateAgainstThousandResults(benchmark::State& state) {
    KeyWindow& w = Window();
    if (!w.ok) state.SkipWithError("the key was not built");
    w.form.Command36_Click();
    const int fixCount = w.form.FixCount;
    // Result mode with no mark, then the 60 result marks: a click toggles a
    // mark, so every repetition starts from none.
    w.form.Option1[1]->setChecked(true);
    w.form.Command9_Click();
    for (int r = 1; r <= 60; ++r) w.form.Grid1->ClickCell(r, 3);
    if (w.form.Label9->text() != QStringLiteral("60")) state.SkipWithError("the results were not marked");
    for (int j = fixCount + 1; j <= 940; ++j) {
        w.form.Grid2->SetTextMatrix(j, 1, QString::number(30000 + j));
        w.form.Grid2->SetTextMatrix(j, 2, QStringLiteral("H"));
    }
    w.form.FixCount = 940;
    for (auto _ : state) {
        w.form.Command21_Click();
        w.settle();
    }
    if (w.form.List12->ListCount() != kKeyRows || w.form.ResultTips.size() != 1000)
        state.SkipWithError("not every row won");
    w.form.FixCount = fixCount;
}
BENCHMARK(BM_EvaluateAgainstThousandResults)->Unit(benchmark::kMillisecond);

// The search alone: 32,736 rows of three picks against 1000 results.
void BM_EvaluateOnly(benchmark::State& state) {
    QStringList rows, odds;
    QSet<QString> results;
    for (int i = 0; i < 1000; ++i) results.insert(keys::ResultPick(QString::number(10000 + i), u"H"));
    for (int i = 0; i < kKeyRows; ++i) {
        rows << QStringLiteral("%1 H*%2 H*%3 H*").arg(10000 + i % 1000).arg(10000 + (i * 7) % 1100).arg(10000 + (i * 13) % 1000);
        odds << QStringLiteral("      2.50");
    }
    qsizetype won = 0;
    for (auto _ : state) {
        const keys::Evaluation e = keys::Evaluate(rows, odds, results);
        won = e.rows.size();
        benchmark::DoNotOptimize(e.sum);
    }
    state.counters["rows_won"] = double(won);
}
BENCHMARK(BM_EvaluateOnly)->Unit(benchmark::kMillisecond);

// "Kulcs behelyettesítés" with ten marked odds of ten ban groups and a
// factory key of 30,000 rows of three picks: the window opens, the
// description is chosen and "Kiválaszt" builds the key; the main window then
// refills its odds snapshot and sorted odds list.
void BM_SubstituteThirtyThousandRows(benchmark::State& state) {
    QTemporaryDir folder;
    vplat::SetAppPath(folder.path());
    QDir().mkpath(folder.filePath(QStringLiteral("vkulcs")));
    const QString description = QStringLiteral("03_10_01_big Hármasok 10 eseményből");
    WriteLines(folder.filePath(QStringLiteral("vkulcs/tippek.inf")), {description}, filesize::kDescriptions);
    QStringList patterns;
    for (int i = 0; i < 30000; ++i) {
        const int a = 1 + i % 10, b = 1 + (i / 10) % 10, c = 1 + (i / 100) % 10;
        patterns << QStringLiteral("%1 %2 %3").arg(a, 3, 10, QLatin1Char('0')).arg(b, 3, 10, QLatin1Char('0')).arg(c, 3, 10, QLatin1Char('0'));
    }
    WriteLines(folder.filePath(QStringLiteral("vkulcs/03_10_01_big")), patterns, filesize::kKey);

    auto form = std::make_unique<Form1>();
    form->show();
    QStringList offer;
    for (int i = 0; i < 10; ++i)
        offer << QStringLiteral("%1 H Csapat 1,%2*%3").arg(20000 + i).arg(10 + i).arg(i + 1, 2, 10, QLatin1Char('0'));
    form->List5->ReplaceItems(offer);
    form->Command2->click();
    form->Command33->click();
    QCoreApplication::processEvents();

    vplat::ModalScript::setOnShow([](QDialog& dialog) {
        auto& window = static_cast<gyari&>(dialog);
        window.List1->SetListIndex(0);
        window.List1_Click();
        window.Command3_Click();
    });
    for (auto _ : state) {
        form->Command6_Click();
        QCoreApplication::processEvents();
    }
    vplat::ModalScript::setOnShow({});
    // Rows with an index twice clash: 10 * 9 * 8 of the 1000 patterns remain.
    state.counters["rows"] = form->List1->ListCount();
    if (form->List1->ListCount() != 30 * 720 || form->List6->ListCount() != form->List1->ListCount())
        state.SkipWithError("the key was not substituted");
    form.reset();
    vplat::SetAppPath(QString());
}
BENCHMARK(BM_SubstituteThirtyThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, [] { g_window.reset(); }); }
