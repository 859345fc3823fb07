// CRenderUI text routines on Pango: plain text with the DT_* layout flags
// and markup text from the tag language's runs.
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uilib/render/MarkupText.h"
#include "uilib/render/RenderUI.h"
#include "uilib/render/TextFlow.h"
#include "uilib/render/cairo/CairoContext.h"
#include "uilib/render/cairo/CairoPaths.h"
#include "uilib/render/cairo/PangoFont.h"
#include "uilib/render/cairo/PangoShared.h"

namespace UiLib {

namespace {

// Owns a layout from pango_layout_new and drops it when the scope ends, including on the
// DT_CALCRECT early return.
struct LayoutOwner {
    PangoLayout* layout;
    ~LayoutOwner() { g_object_unref(layout); }
};

// Without font info the layout keeps the context's default font; an underline is set as one
// attribute list over the whole text.
void ApplyFont(PangoLayout* layout, const TFontInfo* font) {
    if (!font || !font->font) return;
    pango_layout_set_font_description(layout, font->font->desc);
    if (font->font->underline) {
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
}

// Sets the wrapping, trimming and horizontal alignment of the flow on a
// layout of the rectangle's width.
void ApplyFlow(PangoLayout* layout, const RECT& rc, const TTextFlow& flow) {
    // In single-paragraph mode, newlines do not start new lines.
    pango_layout_set_single_paragraph_mode(layout, flow.singleLine);
    // A width is set only when wrapping, trimming or alignment needs one; for left-aligned text
    // with neither wrap nor ellipsis the layout stays unbounded and text past the right edge is
    // cut only by the clip.
    if (rc.Width() > 0 && (flow.wrap || flow.ellipsis || flow.horizontal != TTextFlow::Align::Start)) {
        pango_layout_set_width(layout, rc.Width() * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (flow.ellipsis) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            // Wrapped text is trimmed at the last line that fits.
            if (flow.wrap && rc.Height() > 0) pango_layout_set_height(layout, rc.Height() * PANGO_SCALE);
        } else if (!flow.wrap) {
            // Alignment needs the width, but a line must not wrap.
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
            // With a width of -1 Pango aligns nothing itself, and AlignOffset then shifts the text
            // horizontally.
            pango_layout_set_width(layout, -1);
        }
    }
    // Start maps to left, Centre to centre and End to right.
    PangoAlignment align = flow.horizontal == TTextFlow::Align::Centre ? PANGO_ALIGN_CENTER
                           : flow.horizontal == TTextFlow::Align::End  ? PANGO_ALIGN_RIGHT
                                                                       : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);
}

// Offset of the text inside the rectangle for the alignment; the horizontal
// part only matters when the layout has no width of its own.
void AlignOffset(PangoLayout* layout, const RECT& rc, const TTextFlow& flow, const PangoRectangle& ink, double& dx,
                 double& dy) {
    dx = 0;
    dy = 0;
    // For example, rc 100 wide, text 40 wide and Centre give dx 30; callers pass the logical
    // extents as `ink`.
    if (pango_layout_get_width(layout) < 0) {
        if (flow.horizontal == TTextFlow::Align::Centre) dx = (rc.Width() - ink.width) / 2.0;
        else if (flow.horizontal == TTextFlow::Align::End) dx = rc.Width() - ink.width;
    }
    // Vertical placement is always done here, since the layout has no height-based alignment; rc
    // 20 high with text 14 high and Centre gives dy 3.
    if (flow.vertical == TTextFlow::Align::Centre) dy = (rc.Height() - ink.height) / 2.0;
    else if (flow.vertical == TTextFlow::Align::End) dy = rc.Height() - ink.height;
}

}  // namespace

void CRenderUI::DrawPlainText(HDC hdc, IRenderManager* manager, RECT& rc, const char16_t* text, uint32_t color, int font,
                              unsigned style) {
    cairo_t* cr = CairoOf(hdc);
    if (!text || !manager || !cr) return;
    // The anti-aliasing choice feeds the text flow, the extra measured pixel and the text alpha.
    const bool aa = manager->UseAntialiasedText();
    const TFontInfo* info = manager->GetFont(font);
    // The shared context is first updated from cr, so the layout measures with the same settings
    // it later draws with.
    LayoutOwner lo{pango_layout_new(SharedPangoContext(cr))};
    PangoLayout* layout = lo.layout;
    ApplyFont(layout, info);
    std::string utf8 = ToUtf8(text);
    // Pango takes the UTF-8 bytes with their explicit length.
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    const TTextFlow flow = TextFlowOf(style, aa);
    ApplyFlow(layout, rc, flow);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    if (style & DT_CALCRECT) {
        // The anti-aliased path reports the measured bounds plus one pixel.
        const int extra = aa ? 1 : 0;
        // Logical extents are the union of the lines, wide as the widest.
        const int width = logical.width;
        // rc is both input and result: only right and bottom change. For example, logical 57 by 16
        // with anti-aliasing gives a rectangle 58 by 17 from rc's top-left.
        rc = {rc.left, rc.top, rc.left + width + extra, rc.top + logical.height + extra};
        return;
    }
    double dx = 0, dy = 0;
    AlignOffset(layout, rc, flow, logical, dx, dy);
    cairo_save(cr);
    // With DT_NOCLIP the text may paint outside rc.
    if (!(style & DT_NOCLIP)) {
        cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
        cairo_clip(cr);
    }
    // The colour's alpha never makes text transparent: the anti-aliased path
    // draws with alpha 254, the platform path opaque.
    const uint32_t rgb = color & 0x00FFFFFFu;
    // For example, colour 0x00336699 is drawn as 0xFE336699 on the anti-aliased path and as
    // 0xFF336699 otherwise.
    SetSourceColor(cr, (aa ? 0xFE000000u : 0xFF000000u) | rgb, false);
    // The layout's top-left goes to rc's corner plus the alignment offset.
    cairo_move_to(cr, rc.left + dx, rc.top + dy);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

// ---- Markup text -----------------------------------------------------------

namespace {

// The UTF-8 form of a UTF-16 text and, for each unit, the byte it starts at
// (one more entry for the end): Pango counts in bytes.
std::string Utf8WithOffsets(const std::u16string& text, std::vector<int>& offsets) {
    std::string out;
    // Each UTF-16 unit gets the byte offset it starts at, plus one entry for the end. For "a", a
    // surrogate pair and "b", the offsets are 0, 1, 5, 5, 6: the low surrogate maps to the byte
    // after the pair, so a range never splits a character.
    offsets.assign(text.size() + 1, 0);
    size_t i = 0;
    while (i < text.size()) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        const size_t units = pair ? 2 : 1;
        offsets[i] = static_cast<int>(out.size());
        out += CUiString(text.data() + i, static_cast<int>(units)).ToUtf8();
        if (pair) offsets[i + 1] = static_cast<int>(out.size());
        i += units;
    }
    offsets[text.size()] = static_cast<int>(out.size());
    return out;
}

PangoAttribute* WithRange(PangoAttribute* a, int start, int end) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    return a;
}

// Scales an 8-bit channel to Pango's 16-bit range: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
guint16 Channel(uint32_t color, int shift) { return static_cast<guint16>(((color >> shift) & 0xFF) * 257); }

// The runs as Pango attributes. The base font is the layout's own; a run's
// colour alone is opaque (Pango's foreground has no alpha of its own).
PangoAttrList* RunAttributes(const TMarkupText& markup, const std::vector<int>& offsets) {
    PangoAttrList* attrs = pango_attr_list_new();
    for (const TTextRun& run : markup.runs) {
        // Run bounds are UTF-16 indices into markup.text, so they are converted to the byte
        // offsets Pango counts in.
        const int start = offsets[static_cast<size_t>(run.start)], end = offsets[static_cast<size_t>(run.end)];
        if (run.font && run.font->font)
            pango_attr_list_insert(attrs, WithRange(pango_attr_font_desc_new(run.font->font->desc), start, end));
        if (run.underline)
            pango_attr_list_insert(attrs, WithRange(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end));
        if (run.colored)
            pango_attr_list_insert(attrs, WithRange(pango_attr_foreground_new(Channel(run.color, 16), Channel(run.color, 8),
                                                                              Channel(run.color, 0)),
                                                    start, end));
        // Selected runs are drawn on their background colour.
        if (run.selected)
            pango_attr_list_insert(attrs, WithRange(pango_attr_background_new(Channel(run.background, 16),
                                                                              Channel(run.background, 8),
                                                                              Channel(run.background, 0)),
                                                    start, end));
    }
    // The caller owns the returned list and must unref it.
    return attrs;
}

}  // namespace

void CRenderUI::DrawMarkupText(HDC hdc, IRenderManager* manager, RECT& rc, const char16_t* text, uint32_t color,
                               RECT* links, CUiString* linkTexts, int& linkCount, unsigned style) {
    cairo_t* cr = CairoOf(hdc);
    // linkCount holds the capacity of links and linkTexts on entry and the number written on exit;
    // it is zeroed before the early return, so a failed call reports no links.
    const int capacity = linkCount;
    linkCount = 0;
    if (!text || !manager || !cr) return;
    // The font for -1 is both the parser's base and the layout's default font.
    const TFontInfo* base = manager->GetFont(-1);
    const TMarkupText markup = ParseMarkup(manager, base, style & DT_SINGLELINE, text);
    std::vector<int> offsets;
    const std::string utf8 = Utf8WithOffsets(markup.text, offsets);
    LayoutOwner lo{pango_layout_new(SharedPangoContext(cr))};
    PangoLayout* layout = lo.layout;
    if (base && base->font) pango_layout_set_font_description(layout, base->font->desc);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    PangoAttrList* attrs = RunAttributes(markup, offsets);
    // The layout keeps its own reference to the list, so this one is dropped at once.
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
    // Markup text always takes the anti-aliased flow.
    const TTextFlow flow = TextFlowOf(style, true);
    ApplyFlow(layout, rc, flow);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    if (style & DT_CALCRECT) {
        // Unlike plain text, the measured size gets no extra pixel.
        rc = {rc.left, rc.top, rc.left + logical.width, rc.top + logical.height};
        return;
    }
    double dx = 0, dy = 0;
    AlignOffset(layout, rc, flow, logical, dx, dy);
    // Link boxes come from the same laid-out text that is drawn, offset by the same alignment;
    // links past the capacity are dropped.
    for (const TMarkupLink& link : markup.links) {
        if (linkCount >= capacity) break;
        const int start = offsets[static_cast<size_t>(link.start)], end = offsets[static_cast<size_t>(link.end)];
        PangoRectangle a, b;
        pango_layout_index_to_pos(layout, start, &a);
        // b is the position at byte end - 1, kept no lower than start for an empty link. The box
        // spans from the lesser x of a and b to b's right edge, and from a's top to b's bottom, so
        // a link broken across two lines gets one box over both.
        pango_layout_index_to_pos(layout, std::max(start, end - 1), &b);
        // With links null, only the targets and the count are returned.
        if (links)
            links[linkCount] = {rc.left + static_cast<int>(dx) + PANGO_PIXELS(std::min(a.x, b.x)),
                                rc.top + static_cast<int>(dy) + PANGO_PIXELS(a.y),
                                rc.left + static_cast<int>(dx) + PANGO_PIXELS(std::max(a.x, b.x) + b.width),
                                rc.top + static_cast<int>(dy) + PANGO_PIXELS(b.y + b.height)};
        if (linkTexts) linkTexts[linkCount] = link.target;
        ++linkCount;
    }
    cairo_save(cr);
    if (!(style & DT_NOCLIP)) {
        cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
        cairo_clip(cr);
    }
    // The colour's own alpha is replaced by 0xFE, as on the plain anti-aliased path.
    SetSourceColor(cr, 0xFE000000u | (color & 0x00FFFFFFu), false);
    cairo_move_to(cr, rc.left + dx, rc.top + dy);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

}  // namespace UiLib
