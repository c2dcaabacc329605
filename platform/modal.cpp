/*
 * Runs a dialog through its own event loop, or through one process-wide hook that takes the place
 * of the wait.
 */
#include "platform/modal.h"

#include <QDialog>

namespace vplat {

namespace {
std::function<void(QDialog&)> g_onShow;
}  // namespace

void ShowModal(QDialog& window) {
    window.setModal(true);
    if (!g_onShow) {
        window.exec();
        return;
    }
    window.show();
    g_onShow(window);
    // A hook that has already accepted or rejected the window keeps its result.
    if (window.isVisible()) window.reject();
}

namespace ModalScript {
void setOnShow(std::function<void(QDialog&)> onShow) { g_onShow = std::move(onShow); }
bool enabled() { return bool(g_onShow); }
}  // namespace ModalScript

}  // namespace vplat
