/*
 * Puts a message to the user in a QMessageBox, or in scripted mode records it and takes the reply
 * from a queue without opening a window. MsgBox and the MsgBoxScript functions work on the same
 * file-level switch, queue, record and callback. MessageBoxRoom stands apart from them: it
 * estimates from the screen and the font how much text a box can hold.
 */
#include "platform/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <deque>

namespace vplat {

namespace {
bool g_scripted = false;
std::deque<MsgResult> g_answers;
std::vector<ShownMessage> g_shown;
std::function<void(const ShownMessage&)> g_onShow;

MsgResult firstButton(MsgButtons b) {
    return (b == MsgButtons::Ok || b == MsgButtons::OkCancel) ? MsgResult::Ok : MsgResult::Yes;
}
}  // namespace

namespace MsgBoxScript {
void enable(bool on) { g_scripted = on; }
bool enabled() { return g_scripted; }
// Answers are served in the order they were queued: two calls here answer the next two boxes.
void setNextAnswer(MsgResult answer) { g_answers.push_back(answer); }
const std::vector<ShownMessage>& shown() { return g_shown; }
void setOnShow(std::function<void(const ShownMessage&)> onShow) { g_onShow = std::move(onShow); }
// Leaves the scripted switch as it is; only enable() changes that.
void clear() {
    g_shown.clear();
    g_answers.clear();
    g_onShow = nullptr;
}
}  // namespace MsgBoxScript

MsgResult MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title,
                 QWidget* parent) {
    if (g_scripted) {
        g_shown.push_back({text, icon, buttons, title});
        if (g_onShow) g_onShow(g_shown.back());
        // The queue is looked at only after the callback has run, so the callback can still queue
        // the answer for this very box.
        if (g_answers.empty()) return firstButton(buttons);
        MsgResult r = g_answers.front();
        g_answers.pop_front();
        return r;
    }

    QMessageBox box(parent);
    box.setWindowTitle(title);
    QString shownText = text;
    // Pairs go first: were lone CRs replaced before them, "a\r\nb" would become two line breaks
    // instead of one.
    shownText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shownText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shownText);
    // Keeps Qt from guessing the format, so text that looks like markup is shown literally.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    QMessageBox::StandardButtons sb;
    switch (buttons) {
        case MsgButtons::Ok: sb = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MsgButtons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
        case MsgButtons::YesNoCancel:
            sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
    }
    box.setStandardButtons(sb);
    if (buttons == MsgButtons::Ok) box.setEscapeButton(QMessageBox::Ok);
    // button() gives null for a button the box lacks, so this must follow setStandardButtons. OK
    // keeps Qt's own label.
    if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Mégse"));
    if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("Igen"));
    if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("Nem"));
    // A box below a parent that stays on top could be covered by it, so it takes over that flag,
    // before it is shown.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, parent && (parent->windowFlags() & Qt::WindowStaysOnTopHint));

    // The box answers to the normal pointer, also while a long operation
    // shows the hourglass behind it.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // Override cursors form a stack: this push needs exactly one restore after exec(), which
    // brings the earlier cursor back.
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    if (waiting) QApplication::restoreOverrideCursor();
    switch (answer) {
        case QMessageBox::Ok: return MsgResult::Ok;
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Cancel: return MsgResult::Cancel;
        default:
            return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

// With 1920 × 1080 available and a line spacing of 18, this gives 60 - 8 = 52 rows and min(960,
// 500) - 60 = 440 pixels. Without a screen it reckons with 800 × 600. Both results stay at least
// 1, so rowsOf can divide by the width.
MessageBoxRoom::MessageBoxRoom(QWidget* parent) : font_(QApplication::font("QMessageBox")) {
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QFontMetrics metrics(font_);
    // The box's title bar, margins and button row take about eight lines.
    rows_ = std::max(1, area.height() / std::max(1, metrics.lineSpacing()) - 8);
    // A text wider than this wraps: the box is at least half the screen
    // wide, at most 500 pixels, and its text that less the box's margins.
    width_ = std::max(1, std::min(area.width() / 2, 500) - 60);
}

int MessageBoxRoom::rowsOf(QStringView line) const {
    const qreal width = QFontMetricsF(font_).horizontalAdvance(line.toString());
    // No character that shows is narrower than two pixels: a row holds no
    // more characters than that allows, however many take no room.
    const qsizetype mostPerRow = std::max(1, width_ / 2);
    return int(std::max<qsizetype>({1, qsizetype(std::ceil(width / width_)), (line.size() + mostPerRow - 1) / mostPerRow}));
}

}  // namespace vplat
