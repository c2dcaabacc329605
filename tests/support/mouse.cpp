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
    const QPoint target = widget->mapToGlobal(at);
    MoveWatcher watcher(widget);
    // The pointer is moved a pixel aside and back onto the point: from the
    // same point again no move would come. A move the display server has not
    // reported after a while is made again.
    const QDeadlineTimer deadline(5000);
    while (!watcher.arrived && !deadline.hasExpired()) {
        QTest::mouseMove(widget, at + QPoint(1, 0));
        watcher.arrived = false;
        QTest::mouseMove(widget, at);
        const QDeadlineTimer retry(500);
        while (!watcher.arrived && !retry.hasExpired()) QTest::qWait(5);
    }
    QCoreApplication::processEvents();
    if (!watcher.arrived)
        qWarning("no mouse move reached %s at %d,%d (pointer at %d,%d)", qPrintable(widget->objectName()),
                 target.x(), target.y(), QCursor::pos().x(), QCursor::pos().y());
    return watcher.arrived;
}

}  // namespace vtest
