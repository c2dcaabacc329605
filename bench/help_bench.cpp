// How long the "?" button of the main window takes to show its help box, as
// the user sees it: from the click until the box is up (then it is closed),
// for help files of any size and text: the shipped text, 10 MB of short
// lines, the shipped text followed by a line of 5 MB without a line end, a
// line of 1 MB, 1 GiB of NUL bytes, and texts that are slow to lay out
// (cases 5 to 15, see HelpBytes).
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

// A UTF-8 help file of the text: a mark, then the text.
QByteArray Utf8(const QString& text) { return "\xEF\xBB\xBF" + text.toUtf8(); }

// Text of `count` times the `piece`.
QString Repeated(QStringView piece, qsizetype count) { return piece.toString().repeated(count); }

// The help files of the cases.
QByteArray HelpBytes(int which) {
    QFile shipped(QStringLiteral(VARMOLA_SOURCE_DIR "/data/zevir.tes"));
    if (!shipped.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = shipped.readAll();
    switch (which) {
        case 0: return text;
        case 1: {
            QByteArray lines;
            for (int i = 0; lines.size() < 10'000'000; ++i) lines += QByteArray::number(i) + ". sor: a s\xFAg\xF3 sz\xF6vege\r\n";
            return lines;
        }
        case 2: return text + QByteArray(5'000'000, 'x');
        case 3: return QByteArray(1'000'000, 'x');
        // Texts that are slow to lay out: 16 KB and 5 MB of a letter with
        // combining accents, lines of a letter with 200 accents, zero-width
        // spaces, emoji joined into one cluster, embeddings and direction
        // marks, Latin and Hebrew letters in turn, letters of eight writings
        // in turn, characters no font has, line separators, and emoji.
        case 5: return Utf8(u'a' + Repeated(u"\u0301", 8000));
        case 6: return Utf8(u'a' + Repeated(u"\u0301", 2'500'000));
        case 7: return Utf8(Repeated(u'a' + Repeated(u"\u0301", 200) + QStringLiteral("\r\n"), 12'000));
        case 8: return Utf8(u'a' + Repeated(u"\u200B", 1'700'000));
        case 9: return Utf8(Repeated(u"\U0001F469\u200D", 1'000'000));
        case 10: return Utf8(Repeated(u"\u202Bab\u202A\u05D0\u200F1\u200E", 500'000));
        case 11: return Utf8(Repeated(u"a\u05D0", 1'000'000));
        case 12: return Utf8(Repeated(u"a\u0430\u03B1\u05D0\u0627\u0915\u0E01\u4E00", 300'000));
        case 13: return Utf8(Repeated(u"\u0001\uE000\u0378", 1'000'000));
        case 14: return Utf8(Repeated(u"a\u2028", 1'000'000));
        case 15: return Utf8(Repeated(u"\U0001F469", 1'000'000));
        default: return {};
    }
}

// Writes the help file of a case into the program folder.
bool WriteHelp(const QString& path, int which) {
    QFile help(path);
    if (!help.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (which == 4) return help.resize(qint64(1) << 30);  // 1 GiB of NUL bytes
    const QByteArray bytes = HelpBytes(which);
    return !bytes.isEmpty() && help.write(bytes) == bytes.size();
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
BENCHMARK(BM_HelpBox)->DenseRange(0, 15)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
