// How fast keys are built: the enumeration, the odds texts padded in the
// window font, and the key lists filled as the main window fills them.
#include <benchmark/benchmark.h>

#include "bench/benchmain.h"

#include <QApplication>
#include <QPushButton>

#include <memory>
#include <vector>

#include "main/form1.h"
#include "main/keys/keyengine.h"
#include "platform/fonts.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace {

// Marked odds with distinct event ids 10000 + i; mark i is in group
// groupOf(i), which is also its event's ban-group code.
struct Marks {
    std::vector<keys::MarkedOdds> marks;
    std::vector<QString> codes = std::vector<QString>(100000);

    template <typename GroupOf>
    Marks(int count, GroupOf groupOf) {
        for (int i = 0; i < count; ++i) {
            const QString group = QStringLiteral("%1").arg(groupOf(i), 2, 10, QLatin1Char('0'));
            const QString id = QString::number(10000 + i);
            const double odds = 1.05 + double((i * 37) % 97) * 0.05;
            static const QString outcomes[] = {QStringLiteral("H"), QStringLiteral("D"), QStringLiteral("V")};
            marks.push_back({id, outcomes[i % 3], odds, group});
            codes[std::size_t(10000 + i)] = group;
        }
    }
};

// The key lists of the main window that a build fills.
struct KeyLists {
    vplat::ListBox List1, List13, List10;
    vplat::ListBox List3{nullptr, &List1};  // shares the rows of List1
    vplat::ListBox List6{nullptr, true};

    void publish(const keys::KeyResult& key) {
        for (vplat::ListBox* l : {&List1, &List13, &List10, &List6}) l->Clear();
        List1.ReplacePairs(key.rows, key.oddsTexts);
        List13.AddItems(key.rows);
        List10.AddItems(key.oddsTexts);
        List6.AddItems(key.oddsTexts);
    }
};

// The whole build: enumeration, odds texts, and the five key lists filled.
void WholeBuild(benchmark::State& state, const Marks& m, int type, bool expectLimit) {
    KeyLists lists;
    const QFont font = vplat::WindowFont();
    for (auto _ : state) {
        const keys::KeyResult key = keys::BuildKey(m.marks, type, m.codes, font);
        lists.publish(key);
        if (key.limitReached != expectLimit) state.SkipWithError("unexpected row limit");
        benchmark::DoNotOptimize(lists.List6.ListCount());
    }
    state.counters["rows"] = double(lists.List1.ListCount());
}

void BM_Type12_HundredMarksHundredGroups_Whole(benchmark::State& state) {
    static const Marks m(100, [](int i) { return i; });
    WholeBuild(state, m, 12, true);
}
BENCHMARK(BM_Type12_HundredMarksHundredGroups_Whole)->Unit(benchmark::kMillisecond);

void BM_Type12_HundredMarksOneGroup_Whole(benchmark::State& state) {
    static const Marks m(100, [](int) { return 7; });
    WholeBuild(state, m, 12, false);
}
BENCHMARK(BM_Type12_HundredMarksOneGroup_Whole)->Unit(benchmark::kMillisecond);

void BM_Type3_ThousandMarksHundredGroups_Whole(benchmark::State& state) {
    static const Marks m(1000, [](int i) { return i / 10; });
    WholeBuild(state, m, 3, true);
}
BENCHMARK(BM_Type3_ThousandMarksHundredGroups_Whole)->Unit(benchmark::kMillisecond);

// Marks that come in runs of one group each, as loads of one ban group each
// leave them after a Convert: runs of `length` marks, groups 1, 2, ...
Marks InRuns(int runs, int length) {
    return Marks(runs * length, [length](int i) { return 1 + i / length; });
}

// A build over marks in group runs: `runs` runs of `length` marks each.
// Too few runs for a row of the type give an empty key; one pick from each of
// eleven runs of nine gives far more rows than the limit; two ban groups
// cannot fill a row of three picks.
void BM_RunsBuild_Whole(benchmark::State& state, int runs, int length, int type, bool expectLimit) {
    const Marks m = InRuns(runs, length);
    WholeBuild(state, m, type, expectLimit);
}
BENCHMARK_CAPTURE(BM_RunsBuild_Whole, Type12_ElevenRunsOfSix, 11, 6, 12, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsBuild_Whole, Type12_ElevenRunsOfNine, 11, 9, 12, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsBuild_Whole, Type11_ElevenRunsOfNine, 11, 9, 11, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsBuild_Whole, Type9_EightRunsOfThirteen, 8, 13, 9, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsBuild_Whole, Type10_NineRunsOfTwelve, 9, 12, 10, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsBuild_Whole, Type11_TenRunsOfTen, 10, 10, 11, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsBuild_Whole, Type3_ThousandMarksTwoRuns, 2, 500, 3, false)->Unit(benchmark::kMillisecond);

void BM_Type3_ThousandMarksTwoGroupsAlternating_Whole(benchmark::State& state) {
    static const Marks m(1000, [](int i) { return 1 + i % 2; });
    WholeBuild(state, m, 3, false);
}
BENCHMARK(BM_Type3_ThousandMarksTwoGroupsAlternating_Whole)->Unit(benchmark::kMillisecond);

void BM_BanHit_TwelvePicks(benchmark::State& state) {
    static const Marks m(12, [](int i) { return i; });
    QString row;
    for (const keys::MarkedOdds& k : m.marks) row += keys::MakePick(k.eventId, k.outcome);
    for (auto _ : state) benchmark::DoNotOptimize(keys::BanHit(row, m.codes));
}
BENCHMARK(BM_BanHit_TwelvePicks)->Unit(benchmark::kNanosecond);

// Where the time of the largest build goes.
void BM_Type12_HundredGroups_EnumerationOnly(benchmark::State& state) {
    static const Marks m(100, [](int i) { return i; });
    for (auto _ : state) benchmark::DoNotOptimize(keys::EnumerateKey(m.marks, 12, m.codes).rows.size());
}
BENCHMARK(BM_Type12_HundredGroups_EnumerationOnly)->Unit(benchmark::kMillisecond);

void BM_Type12_HundredGroups_OddsTextsOnly(benchmark::State& state) {
    static const Marks m(100, [](int i) { return i; });
    const keys::KeyRows rows = keys::EnumerateKey(m.marks, 12, m.codes);
    const keys::FontPadder padder(vplat::WindowFont());
    for (auto _ : state) benchmark::DoNotOptimize(keys::OddsTexts(rows.products, padder).size());
}
BENCHMARK(BM_Type12_HundredGroups_OddsTextsOnly)->Unit(benchmark::kMillisecond);

// The sorted odds list of that build: its 32,736 odds texts in the order of
// a sorted list.
void BM_Type12_HundredGroups_SortedOddsOnly(benchmark::State& state) {
    static const Marks m(100, [](int i) { return i; });
    const keys::KeyResult key = keys::BuildKey(m.marks, 12, m.codes, vplat::WindowFont());
    for (auto _ : state) benchmark::DoNotOptimize(vplat::ListBox::SortedRows(key.oddsTexts).size());
}
BENCHMARK(BM_Type12_HundredGroups_SortedOddsOnly)->Unit(benchmark::kMillisecond);

// The same type-12 build as the user makes it: the main window shown, 100
// offer rows of 100 ban groups converted and all marked with "X", then the
// button "12" (the row-limit message answered at once) and the window's
// layout and paint work that follows. The first build of a window fills
// lists that have never held rows; a later one replaces a full key.
class ShownWindow {
public:
    ShownWindow() {
        vplat::MsgBoxScript::enable();
        form.show();
        QStringList offer;
        for (int i = 0; i < 100; ++i)
            offer << QStringLiteral("%1 H Csapat %2*%3")
                         .arg(10000 + i)
                         .arg(QStringLiteral("1,%1").arg(5 + (i * 37) % 90, 2, 10, QLatin1Char('0')), 5)
                         .arg(i, 2, 10, QLatin1Char('0'));
        form.List5->ReplaceItems(offer);
        form.Command2->click();
        form.Command33->click();
        settle();
    }
    ~ShownWindow() { vplat::MsgBoxScript::clear(); }
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    bool built() const {
        return form.List1->ListCount() == keys::kRowLimit && form.List6->ListCount() == keys::kRowLimit;
    }

    Form1 form;
};

void BM_Type12_FirstBuildInShownWindow(benchmark::State& state) {
    std::unique_ptr<ShownWindow> w;
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();
        w = std::make_unique<ShownWindow>();
        state.ResumeTiming();
        w->form.Command30->click();
        ShownWindow::settle();
        state.PauseTiming();
        ok = ok && w->built();
        w.reset();
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the key was not built");
}
BENCHMARK(BM_Type12_FirstBuildInShownWindow)->Unit(benchmark::kMillisecond);

void BM_Type12_RebuildInShownWindow(benchmark::State& state) {
    ShownWindow w;
    w.form.Command30->click();
    ShownWindow::settle();
    for (auto _ : state) {
        w.form.Command30->click();
        ShownWindow::settle();
    }
    if (!w.built()) state.SkipWithError("the key was not built");
}
BENCHMARK(BM_Type12_RebuildInShownWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
