#include "tests/support/mouse.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace vtest {

namespace {
// Notes a mouse move that reaches the widget or one of its children.
class MoveWatcher : public QObject {
public:
    explicit MoveWatcher(QWidget* target) : target_(target) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~MoveWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool arrived = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w == target_ || target_->isAncestorOf(w)) arrived = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* target_;
};
}  // namespace

bool MoveMouse(QWidget* widget, QPoint at) {
    if (at.x() < 0) at = widget->rect().center();
    MoveWatcher watcher(widget);
    // From the same point again no move would come: go one pixel aside first.
    if (QCursor::pos() == widget->mapToGlobal(at)) QTest::mouseMove(widget, at + QPoint(1, 0));
    watcher.arrived = false;
    QTest::mouseMove(widget, at);
    const QDeadlineTimer deadline(3000);
    while (!watcher.arrived && !deadline.hasExpired()) QTest::qWait(5);
    QCoreApplication::processEvents();
    return watcher.arrived;
}

}  // namespace vtest
