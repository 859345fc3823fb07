#pragma once
// Private to uilib/render: what an HFONT is.
#include <pango/pango.h>

#include "uilib/render/FontInfo.h"

namespace UiLib {

struct TFontHandle {
    PangoFontDescription* desc = nullptr;
    bool underline = false;
    ~TFontHandle() {
        if (desc) pango_font_description_free(desc);
    }
};

// A font for the face with fontconfig fallbacks: faces the system lacks
// ("微软雅黑" on Linux) resolve to an installed CJK sans-serif. A translated
// interface puts a Latin face before them.
HFONT CreateFontHandle(const char16_t* faceName, int size, bool bold, bool underline, bool italic);
void DeleteFontHandle(HFONT font);

}  // namespace UiLib
