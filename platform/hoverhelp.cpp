/*
 * Shows a control's help text in the panel by filtering the control's events; mouse tracking is
 * needed so that moves arrive with no button pressed.
 */
#include "platform/hoverhelp.h"

#include <QEvent>
#include <QWidget>

namespace vplat {

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(true);
    setMargin(2);
}

HoverHelp::HoverHelp(StatusPanel* panel, QObject* parent) : QObject(parent), panel_(panel) {}

void HoverHelp::attach(QWidget* control, const QString& text) {
    texts_.insert(control, text);
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

bool HoverHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        const auto it = texts_.constFind(watched);
        // An object without a text leaves the caption alone, and the event goes on to the control
        // either way.
        if (it != texts_.constEnd()) panel_->SetCaption(it.value());
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vplat
