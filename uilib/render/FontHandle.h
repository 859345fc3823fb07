#pragma once
// Private to uilib/render: making, measuring and freeing the back-end's font
// behind an HFONT (each back-end defines TFontHandle).
#include "uilib/render/FontInfo.h"

namespace UiLib {

// The skin's face names Windows faces ("微软雅黑") that other systems lack:
// these installed CJK sans-serif faces stand in for it, in this order, and
// give the characters the face has no glyph for. A translated interface
// puts a Latin face of the back-end's before all of them.
inline constexpr const char* kCjkFallbackFaces[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC"};

// A font for the face with the fallbacks above; `size` is the character
// height in pixels (the em size). Null when no font can be made.
HFONT CreateFontHandle(const char16_t* faceName, int size, bool bold, bool underline, bool italic);
void DeleteFontHandle(HFONT font);
// The font's vertical metrics and character widths; false when they cannot
// be read.
bool MeasureFontHandle(HFONT font, TFontMetrics& metrics);

}  // namespace UiLib
