/*
 * Converts points by the window rectangle's origin, which for a frameless window is its client
 * area's.
 */
#include "platform/NativeWindow.h"

namespace platform {

Point NativeWindow::ScreenToClient(Point p) const {
    Rect r = GetWindowRect();
    return {p.x - r.left, p.y - r.top};
}

Point NativeWindow::ClientToScreen(Point p) const {
    Rect r = GetWindowRect();
    return {p.x + r.left, p.y + r.top};
}

}  // namespace platform
