// How long the "?" button of the main window takes to show its help box, as
// the user sees it: from the click until the box is up (then it is closed),
// for help files of any size: the shipped text, 10 MB of short lines, the
// shipped text followed by a line of 5 MB without a line end, a line of 1 MB,
// and 1 GiB of NUL bytes.
#include <benchmark/benchmark.h>

#include "bench/benchmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "main/form1.h"
#include "platform/msgbox.h"
#include "platform/system.h"

namespace {

// Writes the help file of a case into the program folder.
bool WriteHelp(const QString& path, int which) {
    QFile shipped(QStringLiteral(VARMOLA_SOURCE_DIR "/data/zevir.tes"));
    if (!shipped.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = shipped.readAll();
    QFile help(path);
    if (!help.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    switch (which) {
        case 0: return help.write(text) == text.size();
        case 1: {
            QByteArray lines;
            for (int i = 0; lines.size() < 10'000'000; ++i) lines += QByteArray::number(i) + ". sor: a s\xFAg\xF3 sz\xF6vege\r\n";
            return help.write(lines) == lines.size();
        }
        case 2: return help.write(text + QByteArray(5'000'000, 'x')) > 0;
        case 3: return help.write(QByteArray(1'000'000, 'x')) > 0;
        default: return help.resize(qint64(1) << 30);
    }
}

void BM_HelpBox(benchmark::State& state) {
    QTemporaryDir folder;
    vplat::SetAppPath(folder.path());
    if (!WriteHelp(folder.filePath(QStringLiteral("zevir.tes")), int(state.range(0)))) {
        state.SkipWithError("the help file could not be written");
        return;
    }
    vplat::MsgBoxScript::enable(false);
    Form1 form;
    form.Form_Load();
    form.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        shownAfter = clock.nsecsElapsed();
        box->button(QMessageBox::Ok)->click();
    });
    for (auto _ : state) {
        shownAfter = -1;
        closer.start();
        clock.start();
        form.Command38->click();
        closer.stop();
        if (shownAfter < 0) {
            state.SkipWithError("no help box was shown");
            break;
        }
        state.SetIterationTime(double(shownAfter) / 1e9);
    }
    vplat::SetAppPath(QString());
}
BENCHMARK(BM_HelpBox)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
