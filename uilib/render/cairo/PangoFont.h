#pragma once
// Private to uilib/render: what an HFONT is on Pango.
#include <pango/pango.h>

#include "uilib/render/FontHandle.h"

namespace UiLib {

struct TFontHandle {
    PangoFontDescription* desc = nullptr;
    bool underline = false;
    ~TFontHandle() {
        if (desc) pango_font_description_free(desc);
    }
};

}  // namespace UiLib
