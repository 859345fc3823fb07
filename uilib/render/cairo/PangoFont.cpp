// Fonts as Pango font descriptions: a family list that fontconfig resolves
// glyph by glyph, so that the fallback faces give what the skin's face lacks.
#include "uilib/render/cairo/PangoFont.h"

#include <algorithm>
#include <string>

#include "i18n/Translate.h"
#include "uilib/render/cairo/PangoShared.h"

namespace UiLib {

namespace {

// A translated interface shows Latin text: in a Latin face (fonts-liberation2)
// rather than in the Latin glyphs of the CJK face, which stays behind it for
// what it lacks.
constexpr const char* kLatinFace = "Liberation Sans";

std::string FallbackFamilies() {
    std::string families;
    for (const char* face : kCjkFallbackFaces) families += std::string(face) + ",";
    return families + "sans-serif";
}

}  // namespace

HFONT CreateFontHandle(const char16_t* faceName, int size, bool bold, bool underline, bool italic) {
    auto* h = new TFontHandle;
    h->desc = pango_font_description_new();
    std::string family = ToUtf8(faceName);
    family = family.empty() ? FallbackFamilies() : family + "," + FallbackFamilies();
    if (!i18n::SourceLanguage()) family = std::string(kLatinFace) + "," + family;
    pango_font_description_set_family(h->desc, family.c_str());
    // GDI height -size: `size` pixels of character height, i.e. the em size.
    pango_font_description_set_absolute_size(h->desc, std::max(1, size) * PANGO_SCALE);
    pango_font_description_set_weight(h->desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(h->desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    h->underline = underline;
    return h;
}

void DeleteFontHandle(HFONT font) { delete font; }

bool MeasureFontHandle(HFONT font, TFontMetrics& metrics) {
    if (!font) return false;
    PangoContext* ctx = SharedPangoContext();
    PangoFontMetrics* m = pango_context_get_metrics(ctx, font->desc, nullptr);
    if (!m) return false;
    metrics.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    metrics.descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    metrics.height = std::max(1, metrics.ascent + metrics.descent);
    metrics.aveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    metrics.maxCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_digit_width(m));
    metrics.maxCharWidth = std::max(metrics.maxCharWidth, metrics.aveCharWidth);
    pango_font_metrics_unref(m);
    return true;
}

}  // namespace UiLib
