#pragma once
// Private to uilib/render: what the DT_* flags ask of a text's layout, read
// the same way by every back-end. `antialiased` is the path of layered
// windows (and "gdiplustext"), which wraps unless single-line; the other
// path wraps only with DT_WORDBREAK and centres vertically only single
// lines, as the platform's text drawing does.
#include "uilib/render/RenderUI.h"

namespace UiLib {

struct TTextFlow {
    enum class Align { Start, Centre, End };
    // One paragraph: line breaks in the text are not honoured.
    bool singleLine = false;
    // Lines break at the rectangle's width, between words where they can.
    bool wrap = false;
    // A line that does not fit ends in "…".
    bool ellipsis = false;
    Align horizontal = Align::Start;
    Align vertical = Align::Start;
};

inline TTextFlow TextFlowOf(unsigned style, bool antialiased) {
    TTextFlow flow;
    flow.singleLine = style & DT_SINGLELINE;
    flow.wrap = !flow.singleLine && (antialiased || (style & DT_WORDBREAK));
    flow.ellipsis = style & DT_END_ELLIPSIS;
    flow.horizontal = (style & DT_CENTER) ? TTextFlow::Align::Centre
                      : (style & DT_RIGHT) ? TTextFlow::Align::End
                                           : TTextFlow::Align::Start;
    if (antialiased || flow.singleLine)
        flow.vertical = (style & DT_VCENTER) ? TTextFlow::Align::Centre
                        : (style & DT_BOTTOM) ? TTextFlow::Align::End
                                              : TTextFlow::Align::Start;
    return flow;
}

}  // namespace UiLib
