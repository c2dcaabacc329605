// Modal message boxes and the hook that lets tests answer them.
#pragma once

#include <QFont>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

class QWidget;

namespace vplat {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// Shows a modal message box. A CR (with or without a following LF) in the
// text starts a new line. Returns the button the user pressed; closing the
// box counts as Cancel where there is one, otherwise as OK.
MsgResult MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons,
                 const QString& title, QWidget* parent = nullptr);

// How much plain text a message box shows on the screen of a window: the
// text rows that fit in its height, and the rows a line of text takes there
// (a line wider than the box's text wraps onto further rows).
class MessageBoxRoom {
public:
    explicit MessageBoxRoom(QWidget* parent = nullptr);
    int rows() const { return rows_; }
    int rowsOf(QStringView line) const;

private:
    QFont font_;
    int rows_ = 1;
    int width_ = 1;  // of a row of text, in pixels
};

// One message box as it was shown.
struct ShownMessage {
    QString text;  // as passed, CRs kept
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
};

// Test hook: while scripting is on, no box is shown; each call is recorded
// and answered with the next queued answer, or with the first button of the
// box (OK / Yes) when none is queued.
namespace MsgBoxScript {
void enable(bool on = true);
bool enabled();
void setNextAnswer(MsgResult answer);
const std::vector<ShownMessage>& shown();
// Runs while a box is up, before it is answered: tests look at the windows
// as the user sees them behind the box. An empty function removes it.
void setOnShow(std::function<void(const ShownMessage&)> onShow);
void clear();  // forgets the record, the queued answers and the onShow function
}  // namespace MsgBoxScript

}  // namespace vplat
