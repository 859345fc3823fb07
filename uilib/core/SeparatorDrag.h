#pragma once
// TSeparatorDrag: the drag strip of a layout with "sepwidth"/"sepheight".
// A positive size puts the strip along the right (bottom) edge, a negative
// one along the left (top) edge; dragging it resizes the layout within its
// minimum and maximum, at once with "sepimm", else on release with a bar
// drawn where the edge would go.
#include "uilib/core/ControlEvent.h"
#include "uilib/base/UiTypes.h"
#include "uilib/render/RenderContext.h"

namespace UiLib {

class CControlUI;

struct TSeparatorDrag {
    int size = 0;
    bool immediate = false;
    bool captured = false;
    POINT lastMouse;
    RECT newPos;

    // The strip of a layout at rcItem; vertical: along the top or bottom.
    RECT Strip(const RECT& rcItem, bool vertical) const;
    // Handles the event when it belongs to the drag; true when consumed.
    // rcItem and fixed are the layout's own item rectangle and fixed size.
    bool HandleEvent(CControlUI& layout, RECT& rcItem, SIZE& fixed, TControlEvent& event, bool vertical);
    void PaintBar(HDC hdc, bool vertical) const;
};

}  // namespace UiLib
