#pragma once
// Private to uilib/render: lines of styled text laid out from GDI+'s
// measurements, what Pango does for the Cairo back-end as far as the DT_*
// flags need it: each character in the first face of its font that has it,
// paragraphs, wrapping between words (and inside a word too long for a
// line), "…" at the end of a line that is cut, alignment of the lines.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uilib/render/TextFlow.h"
#include "uilib/render/gdiplus/GdiplusApi.h"
#include "uilib/render/gdiplus/GdiplusFont.h"

namespace UiLib {

// Units [start, end) of the text in one style.
struct TLayoutRun {
    int start = 0;
    int end = 0;
    const TFontHandle* font = nullptr;
    bool underline = false;
    // 0xAARRGGBB, straight alpha.
    uint32_t color = 0;
    bool selected = false;
    uint32_t background = 0;
};

class CTextLayout {
public:
    // `runs` cover `text` in order, each with a font. `width` (0: none) is
    // the width the flow wraps, trims and aligns in; `height` (0: none) the
    // height wrapped text with an ellipsis is trimmed to.
    CTextLayout(Gdiplus::Graphics& graphics, std::u16string text, std::vector<TLayoutRun> runs, const TTextFlow& flow,
                int width, int height);
    CTextLayout(const CTextLayout&) = delete;
    CTextLayout& operator=(const CTextLayout&) = delete;

    // True when the lines are aligned in the given width; otherwise in the
    // widest line's, and the caller places the block.
    bool HasWidth() const { return m_hasWidth; }
    // The logical extents: the lines' union, and their heights' sum.
    float Width() const;
    float Height() const;
    // Draws with the top left of the layout at (x, y).
    void Draw(float x, float y) const;
    // The box of the unit at `index` relative to the top left of the
    // layout; units trimmed away give the ellipsis.
    Gdiplus::RectF UnitBox(int index) const;

private:
    // Units drawn in one face of one font.
    struct Span {
        int start, end;
        const TFontHandle* font;
        int face;
    };
    // A part of a span on one line; `ellipsis` pieces draw "…" instead.
    struct Piece {
        int start, end;
        size_t span;
        bool ellipsis;
        float x, width;
    };
    struct Line {
        int start, end;
        bool wrapped;
        std::vector<Piece> pieces;
        float x, top, ascent, descent, width;
    };

    const TFontFace& FaceOf(const Span& span) const { return span.font->faces[static_cast<size_t>(span.face)]; }
    float MeasureSpan(const Span& span, int start, int end) const;
    float MeasureText(const TFontFace& face, const wchar_t* text, int length) const;
    float Measure(int start, int end) const;
    void MakeSpans();
    void WrapParagraph(int start, int end);
    void AddLine(int start, int end, bool wrapped);
    void TrimToHeight();
    void PlaceLine(Line& line, bool ellipsis);
    const TLayoutRun* RunAt(int index) const;
    void DrawPiece(const Line& line, const Piece& piece, float x, float y) const;

    Gdiplus::Graphics& m_graphics;
    std::u16string m_text;
    std::vector<TLayoutRun> m_runs;
    TTextFlow m_flow;
    int m_width;
    int m_height;
    bool m_hasWidth;
    std::vector<Span> m_spans;
    std::vector<Line> m_lines;
    std::unique_ptr<Gdiplus::StringFormat> m_format;
};

}  // namespace UiLib
