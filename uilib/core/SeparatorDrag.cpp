/*
 * Implements the drag strip of a linear layout. Strip finds the band along one edge, HandleEvent
 * turns button and move events into a pending rectangle (newPos) and a fixed size, and PaintBar
 * draws the bar at the pending position. In immediate mode each move resizes the layout at once;
 * otherwise only the strip areas are repainted until release, when rcItem takes newPos and the
 * parent lays out again.
 */
#include "uilib/core/SeparatorDrag.h"

#include "uilib/core/ControlUI.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

// Reads and writes one axis of rectangles and points, so that the drag is
// written once for both directions.
struct Axis {
    bool vertical;
    int& Lo(RECT& r) const { return vertical ? r.top : r.left; }
    int& Hi(RECT& r) const { return vertical ? r.bottom : r.right; }
    int At(const POINT& p) const { return vertical ? p.y : p.x; }
};

constexpr uint32_t kBarColor = 0xAA000000;

}  // namespace

RECT TSeparatorDrag::Strip(const RECT& rcItem, bool vertical) const {
    RECT r = rcItem;
    Axis a{vertical};
    // The sign of size picks the edge: with rcItem 100..300, size 4 gives the strip 296..300 at
    // the high edge, and size -4 gives 100..104 at the low edge.
    if (size >= 0)
        a.Lo(r) = a.Hi(r) - size;
    else
        a.Hi(r) = a.Lo(r) - size;
    return r;
}

bool TSeparatorDrag::HandleEvent(CControlUI& layout, RECT& rcItem, SIZE& fixed, TControlEvent& event, bool vertical) {
    // A size of 0 means there is no strip; a disabled layout ignores dragging.
    if (size == 0 || !layout.IsEnabled()) return false;
    CWindowManagerUI* manager = layout.GetManager();
    const Axis a{vertical};
    switch (event.Type) {
        case CTLEVENT_BUTTONDOWN:
            if (!Strip(rcItem, vertical).Contains(event.ptMouse)) return false;
            captured = true;
            lastMouse = event.ptMouse;
            newPos = rcItem;
            // In deferred mode the layout is registered for post-paint so PaintBar can draw the
            // moving bar over the tree until release.
            if (!immediate && manager) manager->AddPostPaintControl(&layout);
            return true;
        case CTLEVENT_BUTTONUP:
            if (!captured) return false;
            captured = false;
            rcItem = newPos;
            if (!immediate && manager) manager->RemovePostPaintControl(&layout);
            layout.RequestParentLayout();
            return true;
        case CTLEVENT_MOUSEMOVE: {
            if (!captured) return false;
            // The delta is taken from the previous event, so each move adds only its own step to
            // newPos.
            const int delta = a.At(event.ptMouse) - a.At(lastMouse);
            lastMouse = event.ptMouse;
            RECT rc = newPos;
            const int minSize = vertical ? layout.GetMinHeight() : layout.GetMinWidth();
            const int maxSize = vertical ? layout.GetMaxHeight() : layout.GetMaxWidth();
            const int at = a.At(event.ptMouse);
            const int oldSize = a.Hi(newPos) - a.Lo(newPos);
            if (size >= 0) {
                // Moves that go away from the strip are ignored.
                if (delta > 0 && at < a.Hi(newPos) - size) return true;
                if (delta < 0 && at > a.Hi(newPos)) return true;
                a.Hi(rc) += delta;
                // At the minimum a further shrink is ignored; otherwise the edge is pinned, e.g.
                // min 50, Lo 100, Hi 160 and delta -20 give 40, so Hi becomes 150.
                if (a.Hi(rc) - a.Lo(rc) <= minSize) {
                    if (oldSize <= minSize) return true;
                    a.Hi(rc) = a.Lo(rc) + minSize;
                }
                if (a.Hi(rc) - a.Lo(rc) >= maxSize) {
                    if (oldSize >= maxSize) return true;
                    a.Hi(rc) = a.Lo(rc) + maxSize;
                }
            } else {
                if (delta < 0 && at > a.Lo(newPos) - size) return true;
                if (delta > 0 && at < a.Lo(newPos)) return true;
                a.Lo(rc) += delta;
                if (a.Hi(rc) - a.Lo(rc) <= minSize) {
                    if (oldSize <= minSize) return true;
                    a.Lo(rc) = a.Hi(rc) - minSize;
                }
                if (a.Hi(rc) - a.Lo(rc) >= maxSize) {
                    if (oldSize >= maxSize) return true;
                    a.Lo(rc) = a.Hi(rc) - maxSize;
                }
            }
            RECT invalid = Strip(newPos, vertical);
            newPos = rc;
            (vertical ? fixed.cy : fixed.cx) = a.Hi(newPos) - a.Lo(newPos);
            if (immediate) {
                rcItem = newPos;
                layout.RequestParentLayout();
            } else if (manager) {
                // The old and new strips are invalidated together so the old bar is erased and the
                // new one drawn.
                manager->Invalidate(platform::Union(invalid, Strip(newPos, vertical)));
            }
            return true;
        }
        case CTLEVENT_SETCURSOR:
            if (!Strip(rcItem, vertical).Contains(event.ptMouse)) return false;
            if (manager) manager->SetCursor(vertical ? platform::CursorKind::SizeNS : platform::CursorKind::SizeWE);
            return true;
        default: return false;
    }
}

void TSeparatorDrag::PaintBar(HDC hdc, bool vertical) const {
    // The bar is drawn only during a deferred drag, at the pending position.
    if (size != 0 && captured && !immediate) CRenderUI::FillColor(hdc, Strip(newPos, vertical), kBarColor);
}

}  // namespace UiLib
