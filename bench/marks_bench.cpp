// What marking odds in the offer table takes, as the user sees it: four
// clicks on odds cells of a fresh main window, each with the window's paint,
// with the shipped mark picture (case 0), a picture of 5000 x 5000 pixels
// saved as XX.BMP (a PNG of one colour, about 80 KB; case 5000) and one of
// 2048 x 2048 pixels, the biggest that shows (case 2048). Each case runs in a
// fresh program: the time of the four clicks (ms) and the memory the program
// holds after them and at most (rss, peak, in megabytes).
#include <benchmark/benchmark.h>

#include "bench/benchmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include "main/form1.h"
#include "platform/grid.h"
#include "platform/listbox.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace {

constexpr const char* kFreshRun = "four-marks";
// The program folder of the fresh runs, made by the benchmark.
constexpr const char* kFolderVariable = "VARMOLA_BENCH_MARKS_FOLDER";

// A program folder with the pictures the main window shows; its odds mark a
// picture of `side` x `side` pixels unless `side` is 0.
bool MakeFolder(const QString& folder, int side) {
    for (const char* name : {"varmolaweb.png", "XX.BMP", "xxz.bmp", "hand.ico"})
        if (!QFile::copy(QStringLiteral(VARMOLA_PROGRAM_DIR "/") + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name)))
            return false;
    if (side == 0) return true;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QFile::remove(folder + QStringLiteral("/XX.BMP"));
    return picture.save(folder + QStringLiteral("/XX.BMP"), "PNG");
}

FreshFigures FourMarks() {
    vplat::SetAppPath(qEnvironmentVariable(kFolderVariable));
    vplat::MsgBoxScript::enable();
    FreshFigures figures;
    {
        Form1 form;
        form.Form_Load();
        form.show();
        QStringList offer;
        for (int i = 0; i < 10; ++i) offer << QStringLiteral("%1 H Csapat %2 1,%3*01").arg(10000 + i).arg(i).arg(50 + i);
        form.List5->ReplaceItems(offer);
        form.Command2->click();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        for (int r = 1; r <= 4; ++r) {
            form.Grid1->ClickCell(r, 3);
            QCoreApplication::processEvents();
        }
        figures["ms"] = double(clock.nsecsElapsed()) / 1e6;
        if (form.MarkedCount != 4) return {};
        for (const auto& [name, value] : ResidentMemory(std::string())) figures[name] = value;
    }
    vplat::SetAppPath(QString());
    return figures;
}

void BM_FourMarkClicks(benchmark::State& state) {
    const QTemporaryDir folder;
    if (!MakeFolder(folder.path(), int(state.range(0)))) {
        state.SkipWithError("the program folder could not be made");
        return;
    }
    qputenv(kFolderVariable, QFile::encodeName(folder.path()));
    ReportFreshFigures(state, kFreshRun);
}
BENCHMARK(BM_FourMarkClicks)->Arg(0)->Arg(5000)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    RegisterFreshRun(kFreshRun, FourMarks);
    return RunBenchmarks(argc, argv);
}
