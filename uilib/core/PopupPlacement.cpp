#include "uilib/core/PopupPlacement.h"

#include <algorithm>

namespace UiLib {

namespace {

// One axis: `preferred` and `flipped` are the two starts; the first that
// keeps [start, start + extent) inside [low, high) wins, else the preferred
// one shifted inside.
int PlaceOnAxis(int preferred, int flipped, int extent, int low, int high) {
    if (preferred >= low && preferred + extent <= high) return preferred;
    if (flipped >= low && flipped + extent <= high) return flipped;
    return std::max(low, std::min(preferred, high - extent));
}

}  // namespace

RECT PlacePopup(const SIZE& size, const RECT& anchor, const RECT& area, PopupAlign align) {
    const int atLeft = anchor.left;
    const int atRight = anchor.right - size.cx;
    const int x = align == PopupAlign::Left ? PlaceOnAxis(atLeft, atRight, size.cx, area.left, area.right)
                                            : PlaceOnAxis(atRight, atLeft, size.cx, area.left, area.right);
    const int y = PlaceOnAxis(anchor.bottom, anchor.top - size.cy, size.cy, area.top, area.bottom);
    return {x, y, x + size.cx, y + size.cy};
}

}  // namespace UiLib
