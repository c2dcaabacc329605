// Open and save-as dialogs with the properties the windows set before each
// use, and the hook that lets tests answer them.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace vplat {

struct CommonDialog {
    QString initDir;          // folder the dialog opens in
    QString fileName;         // proposed name in, chosen full path out
    QString filter;           // "Minden(*.*)|*.*|Text(*.txt)|*.txt"
    int filterIndex = 1;      // 1-based entry of the filter
    QString defaultExt;       // appended to a name typed without extension
    QString dialogTitle;
    bool overwritePrompt = false;

    // Both return false when the user cancels; fileName then stays as it was.
    bool showOpen(QWidget* parent = nullptr);
    bool showSave(QWidget* parent = nullptr);
};

// One dialog as it was opened.
struct ShownDialog {
    bool save;
    QString initDir;
    QString fileName;
    QString filter;
    int filterIndex;
    QString defaultExt;
    bool overwritePrompt;
};

// Test hook: while scripting is on, no dialog is shown; each call is recorded
// and answered with the next queued file name, or cancelled when none is queued.
namespace FileDialogScript {
void enable(bool on = true);
void setNextFile(const QString& path);
void setNextCancel();
const std::vector<ShownDialog>& shown();
void clear();
}  // namespace FileDialogScript

// "Minden(*.*)|*.*|Text(*.txt)|*.txt" -> Qt name filters.
QStringList QtNameFilters(const QString& filter);

}  // namespace vplat
