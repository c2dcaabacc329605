// Real mouse moves for window tests. On a display server a move is the
// pointer warped on the screen: the program hears of it a little later, as
// it would from the user's mouse.
#pragma once

#include <QPoint>

class QWidget;

namespace vtest {

// Moves the pointer over a point of the widget (its middle by default) and
// waits until the widget, or the child of it under that point, has received
// the move. Returns false when the move never arrived.
bool MoveMouse(QWidget* widget, QPoint at = QPoint(-1, -1));

}  // namespace vtest
