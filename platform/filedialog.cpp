/*
 * Fills a QFileDialog from a CommonDialog's properties and writes the choice back into them.
 * Opening and saving share run, which answers from a queue instead of showing a dialog while
 * scripting is on. The switch, queue and record are unlocked globals, so everything here belongs
 * on the window's thread.
 */
#include "platform/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <deque>
#include <optional>

namespace vplat {

namespace {
bool g_scripted = false;
// An entry without a value is a queued cancel, so a script can cancel one dialog and answer the
// next.
std::deque<std::optional<QString>> g_answers;
std::vector<ShownDialog> g_shown;

QString withDefaultExt(const QString& path, const QString& ext) {
    if (ext.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    QString e = ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
    return path + QLatin1Char('.') + e;
}

bool run(CommonDialog& d, bool save, QWidget* parent) {
    if (g_scripted) {
        // Recorded before the answer is taken, so the record holds what the caller set, even for a
        // cancelled dialog.
        g_shown.push_back({save, d.initDir, d.fileName, d.filter, d.filterIndex, d.defaultExt,
                           d.overwritePrompt});
        std::optional<QString> answer;
        if (!g_answers.empty()) {
            answer = g_answers.front();
            g_answers.pop_front();
        }
        if (!answer) return false;
        d.fileName = save ? withDefaultExt(*answer, d.defaultExt) : *answer;
        return true;
    }

    QFileDialog dlg(parent, d.dialogTitle);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !d.overwritePrompt);
    const QStringList filters = QtNameFilters(d.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // With two filters, 2 selects the second; 0 or 3 is out of range and leaves the dialog's
        // own selection.
        int i = d.filterIndex - 1;
        if (i >= 0 && i < filters.size()) dlg.selectNameFilter(filters.at(i));
    }
    if (!d.defaultExt.isEmpty()) dlg.setDefaultSuffix(d.defaultExt);
    QString dir = d.initDir;
    QString name = d.fileName;
    // An absolute proposed name overrides initDir: "/a/b.txt" opens /a and proposes b.txt.
    if (!name.isEmpty() && QFileInfo(name).isAbsolute()) {
        dir = QFileInfo(name).absolutePath();
        name = QFileInfo(name).fileName();
    }
    if (!dir.isEmpty()) dlg.setDirectory(dir);
    if (!name.isEmpty()) dlg.selectFile(name);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    d.fileName = QDir::toNativeSeparators(dlg.selectedFiles().first());
    // Without filters the lookup gives -1 and filterIndex stays as it was.
    const int idx = filters.indexOf(dlg.selectedNameFilter());
    if (idx >= 0) d.filterIndex = idx + 1;
    return true;
}
}  // namespace

bool CommonDialog::showOpen(QWidget* parent) { return run(*this, false, parent); }
bool CommonDialog::showSave(QWidget* parent) { return run(*this, true, parent); }

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, so a last label without a pattern is dropped and an empty filter
    // gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts.at(i);
        const QString pattern = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses, so the label's own are cut: "Text(*.txt)"
        // with "*.txt;*.log" becomes "Text (*.txt *.log)".
        const int paren = label.indexOf(QLatin1Char('('));
        if (paren >= 0) label = label.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(label, pattern);
    }
    return out;
}

namespace FileDialogScript {
void enable(bool on) { g_scripted = on; }
void setNextFile(const QString& path) { g_answers.emplace_back(path); }
void setNextCancel() { g_answers.emplace_back(std::nullopt); }
const std::vector<ShownDialog>& shown() { return g_shown; }
// Scripting stays on or off as it was.
void clear() {
    g_shown.clear();
    g_answers.clear();
}
}  // namespace FileDialogScript

}  // namespace vplat
