// CRenderUI text routines on GDI+: plain text with the DT_* layout flags
// and markup text from the tag language's runs, laid out by CTextLayout.
#include <cmath>
#include <string>
#include <vector>

#include "uilib/render/MarkupText.h"
#include "uilib/render/RenderUI.h"
#include "uilib/render/TextFlow.h"
#include "uilib/render/gdiplus/GdiplusContext.h"
#include "uilib/render/gdiplus/TextLayout.h"

namespace UiLib {

namespace {

int Pixels(float value) { return static_cast<int>(std::lround(value)); }

// Narrows the clip to the text's rectangle until the scope ends, unless
// DT_NOCLIP says otherwise.
class TextClip {
public:
    TextClip(Gdiplus::Graphics& g, const RECT& rc, unsigned style) : m_g(g), m_on(!(style & DT_NOCLIP)) {
        if (!m_on) return;
        m_state = g.Save();
        g.IntersectClip(Gdiplus::Rect(rc.left, rc.top, rc.Width(), rc.Height()));
    }
    ~TextClip() {
        if (m_on) m_g.Restore(m_state);
    }
    TextClip(const TextClip&) = delete;
    TextClip& operator=(const TextClip&) = delete;

private:
    Gdiplus::Graphics& m_g;
    bool m_on;
    Gdiplus::GraphicsState m_state = 0;
};

// Offset of the text inside the rectangle for the alignment; the horizontal
// part only matters when the layout has no width of its own.
void AlignOffset(const CTextLayout& layout, const RECT& rc, const TTextFlow& flow, int width, int height, float& dx,
                 float& dy) {
    dx = 0;
    dy = 0;
    if (!layout.HasWidth()) {
        if (flow.horizontal == TTextFlow::Align::Centre) dx = (rc.Width() - width) / 2.0f;
        else if (flow.horizontal == TTextFlow::Align::End) dx = static_cast<float>(rc.Width() - width);
    }
    if (flow.vertical == TTextFlow::Align::Centre) dy = (rc.Height() - height) / 2.0f;
    else if (flow.vertical == TTextFlow::Align::End) dy = static_cast<float>(rc.Height() - height);
}

}  // namespace

void CRenderUI::DrawPlainText(HDC hdc, IRenderManager* manager, RECT& rc, const char16_t* text, uint32_t color, int font,
                              unsigned style) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    if (!text || !manager || !g) return;
    const bool aa = manager->UseAntialiasedText();
    const TFontInfo* info = manager->GetFont(font);
    if (!info || !info->font) return;
    std::u16string content(text);
    TLayoutRun run;
    run.end = static_cast<int>(content.size());
    run.font = info->font;
    run.underline = info->font->underline;
    // The colour's alpha never makes text transparent: the anti-aliased path
    // draws with alpha 254, the platform path opaque.
    run.color = (aa ? 0xFE000000u : 0xFF000000u) | (color & 0x00FFFFFFu);
    const TTextFlow flow = TextFlowOf(style, aa);
    CTextLayout layout(*g, std::move(content), {run}, flow, rc.Width(), rc.Height());
    const int width = Pixels(layout.Width()), height = Pixels(layout.Height());
    if (style & DT_CALCRECT) {
        // The anti-aliased path reports the measured bounds plus one pixel.
        const int extra = aa ? 1 : 0;
        rc = {rc.left, rc.top, rc.left + width + extra, rc.top + height + extra};
        return;
    }
    float dx = 0, dy = 0;
    AlignOffset(layout, rc, flow, width, height, dx, dy);
    TextClip clip(*g, rc, style);
    layout.Draw(rc.left + dx, rc.top + dy);
}

void CRenderUI::DrawMarkupText(HDC hdc, IRenderManager* manager, RECT& rc, const char16_t* text, uint32_t color,
                               RECT* links, CUiString* linkTexts, int& linkCount, unsigned style) {
    Gdiplus::Graphics* g = GraphicsOf(hdc);
    const int capacity = linkCount;
    linkCount = 0;
    if (!text || !manager || !g) return;
    const TFontInfo* base = manager->GetFont(-1);
    if (!base || !base->font) return;
    TMarkupText markup = ParseMarkup(manager, base, style & DT_SINGLELINE, text);
    std::vector<TLayoutRun> runs;
    for (const TTextRun& r : markup.runs) {
        TLayoutRun run;
        run.start = r.start;
        run.end = r.end;
        run.font = r.font && r.font->font ? r.font->font : base->font;
        run.underline = r.underline;
        // A tag's colour is opaque, the text's own has alpha 254, as the
        // Cairo back-end draws them.
        run.color = r.colored ? 0xFF000000u | (r.color & 0x00FFFFFFu) : 0xFE000000u | (color & 0x00FFFFFFu);
        run.selected = r.selected;
        run.background = 0xFF000000u | (r.background & 0x00FFFFFFu);
        runs.push_back(run);
    }
    if (runs.empty()) {
        // No text: one empty line as high as the base font.
        TLayoutRun run;
        run.font = base->font;
        runs.push_back(run);
    }
    const TTextFlow flow = TextFlowOf(style, true);
    CTextLayout layout(*g, std::move(markup.text), std::move(runs), flow, rc.Width(), rc.Height());
    const int width = Pixels(layout.Width()), height = Pixels(layout.Height());
    if (style & DT_CALCRECT) {
        rc = {rc.left, rc.top, rc.left + width, rc.top + height};
        return;
    }
    float dx = 0, dy = 0;
    AlignOffset(layout, rc, flow, width, height, dx, dy);
    for (const TMarkupLink& link : markup.links) {
        if (linkCount >= capacity) break;
        const Gdiplus::RectF a = layout.UnitBox(link.start), b = layout.UnitBox(std::max(link.start, link.end - 1));
        const int left = rc.left + static_cast<int>(dx), top = rc.top + static_cast<int>(dy);
        if (links)
            links[linkCount] = {left + Pixels(std::min(a.X, b.X)), top + Pixels(a.Y),
                                left + Pixels(std::max(a.X, b.X) + b.Width), top + Pixels(b.Y + b.Height)};
        if (linkTexts) linkTexts[linkCount] = link.target;
        ++linkCount;
    }
    TextClip clip(*g, rc, style);
    layout.Draw(rc.left + dx, rc.top + dy);
}

}  // namespace UiLib
