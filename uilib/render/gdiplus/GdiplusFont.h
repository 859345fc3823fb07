#pragma once
// Private to uilib/render: what an HFONT is on GDI+. GDI+ draws a string in
// one face and shows boxes for what that face lacks, so the font keeps the
// installed faces of its fallback chain and the text layout gives each
// character to the first face with a glyph for it, as fontconfig does for
// the Cairo back-end.
#include <memory>
#include <string>
#include <vector>

#include "uilib/render/FontHandle.h"
#include "uilib/render/gdiplus/GdiHandles.h"
#include "uilib/render/gdiplus/GdiplusApi.h"

namespace UiLib {

struct TFontFace {
    std::wstring name;
    // For glyph lookups and the GDI metrics.
    CGdiFont gdi;
    std::unique_ptr<Gdiplus::Font> font;
    // Pixels above and below the baseline, as GDI+ places the text.
    float ascent = 0;
    float descent = 0;
    // The underline's top below the baseline, and its thickness.
    float underlinePosition = 1;
    float underlineThickness = 1;
};

struct TFontHandle {
    // Never empty; the preferred face first.
    std::vector<TFontFace> faces;
    bool underline = false;
};

// For each unit of `text`, the index of the face that draws it: the first
// face with a glyph for it, else the first face.
void PickFaces(const TFontHandle& font, const wchar_t* text, int length, std::vector<int>& faceOf);

}  // namespace UiLib
