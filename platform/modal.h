// Windows shown modally: the caller waits until the window has closed.
// Tests act on the window while it is up through a hook instead.
#pragma once

#include <functional>

class QDialog;

namespace vplat {

// Shows the window modally and returns once it has closed.
void ShowModal(QDialog& window);

// Test hook: while a function is set, ShowModal shows the window without
// waiting, runs the function with it (the test clicks its controls), and
// closes the window when it is still open afterwards, as its close box would.
namespace ModalScript {
void setOnShow(std::function<void(QDialog&)> onShow);
bool enabled();
}  // namespace ModalScript

}  // namespace vplat
