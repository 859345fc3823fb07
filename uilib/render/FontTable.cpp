#include "uilib/render/FontTable.h"

#include <pango/pangocairo.h>

#include "i18n/Translate.h"
#include "uilib/render/FontHandle.h"
#include "uilib/render/PangoShared.h"

namespace UiLib {

namespace {

constexpr const char* kFallbackFaces = "WenQuanYi Micro Hei,Noto Sans CJK SC,sans-serif";
// A translated interface shows Latin text: in a Latin face (fonts-liberation2)
// rather than in the Latin glyphs of the CJK face, which stays behind it for
// what it lacks.
constexpr const char* kLatinFace = "Liberation Sans";
constexpr const char16_t* kDefaultFace = u"微软雅黑";
constexpr int kDefaultSize = 12;

void FillRecord(TFontInfo& info, HFONT font, const char16_t* face, int size, bool bold, bool underline, bool italic) {
    info.font = font;
    info.faceName = face ? face : u"";
    info.size = size;
    info.bold = bold;
    info.underline = underline;
    info.italic = italic;
    info.metrics = {};
}

}  // namespace

HFONT CreateFontHandle(const char16_t* faceName, int size, bool bold, bool underline, bool italic) {
    auto* h = new TFontHandle;
    h->desc = pango_font_description_new();
    std::string family = ToUtf8(faceName);
    family = family.empty() ? kFallbackFaces : family + "," + kFallbackFaces;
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

CFontTable::CFontTable() { SetDefaultFont(kDefaultFace, kDefaultSize, false, false, false); }

CFontTable::~CFontTable() {
    RemoveAll();
    if (m_default) DeleteFontHandle(m_default->font);
}

HFONT CFontTable::AddFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic) {
    HFONT font = CreateFontHandle(faceName, size, bold, underline, italic);
    if (!font) return nullptr;
    auto info = std::make_unique<TFontInfo>();
    // Measured when first asked for: each measurement makes Pango sort the
    // installed fonts for the face, and a skin declares fonts that the
    // windows shown at start never use.
    FillRecord(*info, font, faceName, size, bold, underline, italic);
    m_fonts.push_back(std::move(info));
    return font;
}

void CFontTable::SetDefaultFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic) {
    HFONT font = CreateFontHandle(faceName, size, bold, underline, italic);
    if (!font) return;
    if (!m_default) m_default = std::make_unique<TFontInfo>();
    else DeleteFontHandle(m_default->font);
    FillRecord(*m_default, font, faceName, size, bold, underline, italic);
}

HFONT CFontTable::FindFont(const char16_t* faceName, int size, bool bold, bool underline, bool italic) const {
    for (const auto& f : m_fonts)
        if (f->faceName == (faceName ? faceName : u"") && f->size == size && f->bold == bold &&
            f->underline == underline && f->italic == italic)
            return f->font;
    return nullptr;
}

TFontInfo* CFontTable::GetFont(int index) {
    TFontInfo* info = index >= 0 && index < GetCount() ? m_fonts[static_cast<size_t>(index)].get() : m_default.get();
    Measure(*info);
    return info;
}

TFontInfo* CFontTable::FindFontInfo(HFONT font) {
    for (auto& f : m_fonts)
        if (f->font == font) {
            Measure(*f);
            return f.get();
        }
    return nullptr;
}

TFontInfo* CFontTable::GetDefaultFont() { return GetFont(-1); }

void CFontTable::RemoveAll() {
    for (auto& f : m_fonts) DeleteFontHandle(f->font);
    m_fonts.clear();
}

void CFontTable::Measure(TFontInfo& info) {
    if (info.metrics.height != 0 || !info.font) return;
    PangoContext* ctx = SharedPangoContext();
    PangoFontMetrics* m = pango_context_get_metrics(ctx, info.font->desc, nullptr);
    if (!m) return;
    info.metrics.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    info.metrics.descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    info.metrics.height = std::max(1, info.metrics.ascent + info.metrics.descent);
    info.metrics.aveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    info.metrics.maxCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_digit_width(m));
    info.metrics.maxCharWidth = std::max(info.metrics.maxCharWidth, info.metrics.aveCharWidth);
    pango_font_metrics_unref(m);
}

}  // namespace UiLib
