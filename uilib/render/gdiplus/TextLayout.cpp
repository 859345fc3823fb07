/*
 * Lays out UTF-16 text in lines for GDI+ and draws it. The constructor splits the runs into spans
 * of one face each, cuts paragraphs at hard breaks, wraps them, trims them to the height and then
 * places each line as pieces measured span by span. Every measurement and draw is one unwrapped
 * string at its own origin, so widths add up piece by piece. Width, Height, Draw and UnitBox only
 * read the lines the constructor built.
 */
#include "uilib/render/gdiplus/TextLayout.h"

#include <algorithm>
#include <string_view>

namespace UiLib {

namespace {

constexpr wchar_t kEllipsis[] = L"\u2026";

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// The ASCII space and the ideographic space U+3000 both count, so either may end a wrapped line
// and be dropped from its width.
bool IsSpace(char16_t c) { return c == u' ' || c == 0x3000; }
bool IsHardBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2029; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Ideographs, kana, hangul and full-width forms: a line may break between
// any two of them.
bool IsCjk(char16_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// No line starts with a closing mark, and none ends with an opening one.
bool IsClosing(char16_t c) { return std::u16string_view(u",.;:!?)]}%，。、．：；！？）」』】〉》〕｝％").find(c) != std::u16string_view::npos; }
bool IsOpening(char16_t c) { return std::u16string_view(u"([{（「『【〈《〔｛").find(c) != std::u16string_view::npos; }

// Whether a line may break between the units at i and i + 1. Spaces stay
// at the end of the word before them.
bool BreakAfter(const std::u16string& text, size_t i) {
    if (i + 1 >= text.size()) return true;
    const char16_t a = text[i], b = text[i + 1];
    // The order matters: a space after a unit keeps it with that space, a space before allows a
    // break, and only then do closing and opening marks veto a CJK break, so 漢。 stays together
    // because 。 is closing.
    if (IsSpace(b) || IsHighSurrogate(a)) return false;
    if (IsSpace(a)) return true;
    if (IsClosing(b) || IsOpening(a)) return false;
    return IsCjk(a) || IsCjk(b);
}

}  // namespace

CTextLayout::CTextLayout(Gdiplus::Graphics& graphics, std::u16string text, std::vector<TLayoutRun> runs,
                         const TTextFlow& flow, int width, int height)
    : m_graphics(graphics),
      m_text(std::move(text)),
      m_runs(std::move(runs)),
      m_flow(flow),
      m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_hasWidth(m_width > 0 && (flow.wrap || flow.ellipsis)) {
    // Measured and drawn without GDI+'s padding, trailing spaces counted,
    // each string on one line at its origin: the layout is done here.
    m_format.reset(Gdiplus::StringFormat::GenericTypographic()->Clone());
    // NoWrap keeps each measured string on one line so span widths can be summed, and trailing
    // spaces are measured so a word's width includes the spaces after it.
    m_format->SetFormatFlags(m_format->GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
                             Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
    // Tabs, and line breaks on a single line, show as spaces.
    for (char16_t& c : m_text)
        if (c == u'\t' || (m_flow.singleLine && IsHardBreak(c))) c = u' ';
    // Spans must exist before any line is measured, since Measure and PlaceLine walk them.
    MakeSpans();

    // Without a height, trimmed text keeps the first line of each paragraph.
    const bool wrap = m_flow.wrap && m_width > 0 && !(m_flow.ellipsis && m_height <= 0);
    const int n = static_cast<int>(m_text.size());
    // i runs up to n inclusive so the last paragraph gets a line even when empty: an empty text
    // yields one empty line, and "a\n" yields two.
    for (int i = 0, start = 0; i <= n; ++i) {
        if (i < n && !IsHardBreak(m_text[static_cast<size_t>(i)])) continue;
        if (wrap) WrapParagraph(start, i);
        else AddLine(start, i, false);
        // A CR LF pair is one break; skipping the LF keeps it from making an extra empty
        // paragraph.
        if (i + 1 < n && m_text[static_cast<size_t>(i)] == u'\r' && m_text[static_cast<size_t>(i) + 1] == u'\n') ++i;
        start = i + 1;
    }
    bool cut = false;
    if (wrap && m_flow.ellipsis && m_height > 0) {
        // The lines that fit in the height, at least one; the last of them
        // ends in the ellipsis when any was cut.
        const size_t count = m_lines.size();
        TrimToHeight();
        cut = m_lines.size() < count;
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        bool ellipsis = false;
        if (m_flow.ellipsis && m_width > 0)
            ellipsis = wrap ? cut && i + 1 == m_lines.size() : Measure(line.start, line.end) > static_cast<float>(m_width);
        PlaceLine(line, ellipsis);
    }
    float top = 0, widest = 0;
    for (Line& line : m_lines) {
        line.top = top;
        top += line.ascent + line.descent;
        widest = std::max(widest, line.width);
    }
    // Alignment is within the given width when the layout owns one, else within the widest line:
    // centred lines of 80 and 60 pixels give the shorter one an x of 10.
    const float room = m_hasWidth ? static_cast<float>(m_width) : widest;
    for (Line& line : m_lines)
        line.x = m_flow.horizontal == TTextFlow::Align::Centre ? (room - line.width) / 2
                 : m_flow.horizontal == TTextFlow::Align::End  ? room - line.width
                                                                : 0;
}

void CTextLayout::MakeSpans() {
    std::vector<int> faceOf;
    for (const TLayoutRun& run : m_runs) {
        // Runs that are empty, have no font or whose font has no faces make no spans, so their
        // units are never measured or drawn.
        if (run.end <= run.start || !run.font || run.font->faces.empty()) continue;
        PickFaces(*run.font, Wide(m_text.data()) + run.start, run.end - run.start, faceOf);
        for (int i = run.start; i < run.end; ++i) {
            const int face = faceOf[static_cast<size_t>(i - run.start)];
            Span* last = m_spans.empty() ? nullptr : &m_spans.back();
            // Neighbouring units with the same font handle and face extend one span even across
            // runs, since colour, underline and background are applied per run only when drawing.
            if (last && last->end == i && last->font == run.font && last->face == face) ++last->end;
            else m_spans.push_back({i, i + 1, run.font, face});
        }
    }
}

float CTextLayout::MeasureText(const TFontFace& face, const wchar_t* text, int length) const {
    if (length <= 0) return 0;
    Gdiplus::RectF box;
    m_graphics.MeasureString(text, length, face.font.get(), Gdiplus::PointF(0, 0), m_format.get(), &box);
    return box.Width;
}

float CTextLayout::MeasureSpan(const Span& span, int start, int end) const {
    return MeasureText(FaceOf(span), Wide(m_text.data()) + start, end - start);
}

// Sums the width of each span's share of the range, so text crossing faces is measured part by
// part rather than as one string.
float CTextLayout::Measure(int start, int end) const {
    float width = 0;
    for (const Span& span : m_spans) {
        const int a = std::max(start, span.start), b = std::min(end, span.end);
        if (a < b) width += MeasureSpan(span, a, b);
    }
    return width;
}

void CTextLayout::WrapParagraph(int start, int end) {
    const float limit = static_cast<float>(m_width);
    int lineStart = start, lineEnd = start;
    float x = 0;
    // Each pass takes one word from w0 to the next break opportunity; its trailing spaces add to x
    // but not to the ink that decides whether it fits.
    for (int w0 = start; w0 < end;) {
        int w1 = w0 + 1;
        while (w1 < end && !BreakAfter(m_text, static_cast<size_t>(w1 - 1))) ++w1;
        int inkEnd = w1;
        while (inkEnd > w0 && IsSpace(m_text[static_cast<size_t>(inkEnd) - 1])) --inkEnd;
        const float ink = Measure(w0, inkEnd);
        // A word that overflows a line already holding text starts a new line: x 80 plus ink 30
        // over a limit of 100 breaks before the word.
        if (lineEnd > lineStart && x + ink > limit) {
            AddLine(lineStart, lineEnd, true);
            lineStart = lineEnd = w0;
            x = 0;
        }
        if (lineEnd == lineStart && ink > limit) {
            // A word wider than a line: as many characters as fit on each
            // line, at least one.
            int pos = w0;
            // Cuts greedily: each line takes units while the measured prefix stays within the
            // limit, stepping over surrogate pairs, and the last part stays open for the following
            // words.
            for (;;) {
                int q = pos;
                while (q < inkEnd) {
                    const int next = q + (IsHighSurrogate(m_text[static_cast<size_t>(q)]) && q + 1 < inkEnd ? 2 : 1);
                    if (q > pos && Measure(pos, next) > limit) break;
                    q = next;
                }
                if (q >= inkEnd) break;
                AddLine(pos, q, true);
                pos = q;
            }
            lineStart = pos;
            lineEnd = w1;
            x = Measure(pos, w1);
        } else {
            x += Measure(w0, w1);
            lineEnd = w1;
        }
        w0 = w1;
    }
    AddLine(lineStart, lineEnd, true);
}

void CTextLayout::AddLine(int start, int end, bool wrapped) {
    Line line{};
    line.start = start;
    line.end = end;
    line.wrapped = wrapped;
    m_lines.push_back(std::move(line));
}

void CTextLayout::TrimToHeight() {
    float top = 0;
    size_t keep = 0;
    for (; keep < m_lines.size(); ++keep) {
        // Lines have no heights yet, so each is placed without an ellipsis to learn it; the
        // constructor places the kept lines again.
        PlaceLine(m_lines[keep], false);
        const float height = m_lines[keep].ascent + m_lines[keep].descent;
        // The first line is always kept even when taller than the height; later ones stay while
        // their bottom fits, so a height of 40 with 18-pixel lines keeps two.
        if (keep > 0 && top + height > static_cast<float>(m_height)) break;
        top += height;
    }
    m_lines.resize(std::max<size_t>(keep, 1));
}

void CTextLayout::PlaceLine(Line& line, bool ellipsis) {
    line.pieces.clear();
    int end = line.end;
    // Spaces where a line wraps take no room.
    if (line.wrapped)
        while (end > line.start && IsSpace(m_text[static_cast<size_t>(end) - 1])) --end;
    float ellipsisWidth = 0;
    size_t ellipsisSpan = 0;
    if (ellipsis && !m_spans.empty()) {
        // The ellipsis takes the face of the text it follows.
        for (size_t s = 0; s < m_spans.size(); ++s)
            if (m_spans[s].start < std::max(end, line.start + 1)) ellipsisSpan = s;
        ellipsisWidth = MeasureText(FaceOf(m_spans[ellipsisSpan]), kEllipsis, 1);
        // The longest start of the line that leaves room for it.
        int lo = line.start, hi = end;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (Measure(line.start, mid) + ellipsisWidth <= static_cast<float>(m_width)) lo = mid;
            else hi = mid - 1;
        }
        end = lo;
        // Steps back when the cut lands between the halves of a surrogate pair, so the pair is
        // never split.
        if (end > line.start && IsHighSurrogate(m_text[static_cast<size_t>(end) - 1])) --end;
    }
    float x = 0;
    for (size_t s = 0; s < m_spans.size(); ++s) {
        const int a = std::max(line.start, m_spans[s].start), b = std::min(end, m_spans[s].end);
        if (a >= b) continue;
        const float width = MeasureSpan(m_spans[s], a, b);
        line.pieces.push_back({a, b, s, false, x, width});
        x += width;
    }
    if (ellipsis && !m_spans.empty()) {
        line.pieces.push_back({end, end, ellipsisSpan, true, x, ellipsisWidth});
        x += ellipsisWidth;
    }
    line.width = x;
    line.ascent = line.descent = 0;
    // The line is as tall as its tallest faces, so mixed faces share one baseline at the largest
    // ascent.
    for (const Piece& piece : line.pieces) {
        line.ascent = std::max(line.ascent, FaceOf(m_spans[piece.span]).ascent);
        line.descent = std::max(line.descent, FaceOf(m_spans[piece.span]).descent);
    }
    if (line.pieces.empty()) {
        // An empty line is as high as the text's font where it stands.
        const TFontHandle* font = nullptr;
        if (const TLayoutRun* run = RunAt(line.start)) font = run->font;
        if (font && !font->faces.empty()) {
            line.ascent = font->faces.front().ascent;
            line.descent = font->faces.front().descent;
        }
    }
}

const TLayoutRun* CTextLayout::RunAt(int index) const {
    for (const TLayoutRun& run : m_runs)
        if (index >= run.start && index < run.end) return &run;
    return m_runs.empty() ? nullptr : &m_runs.back();
}

float CTextLayout::Width() const {
    if (m_lines.empty()) return 0;
    float left = m_lines.front().x, right = left;
    for (const Line& line : m_lines) {
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
    }
    return right - left;
}

float CTextLayout::Height() const {
    float height = 0;
    for (const Line& line : m_lines) height += line.ascent + line.descent;
    return height;
}

void CTextLayout::Draw(float x, float y) const {
    for (const Line& line : m_lines)
        for (const Piece& piece : line.pieces) DrawPiece(line, piece, x + line.x, y + line.top);
}

void CTextLayout::DrawPiece(const Line& line, const Piece& piece, float x, float y) const {
    const Span& span = m_spans[piece.span];
    const TFontFace& face = FaceOf(span);
    const float baseline = y + line.ascent;
    // GDI+ puts a string's cell, its ascent above the baseline, at the origin.
    const float top = baseline - face.ascent;
    if (piece.ellipsis) {
        // The ellipsis takes the colour of the unit before it, or of the line's first unit.
        const TLayoutRun* run = RunAt(std::max(line.start, piece.start - 1));
        Gdiplus::SolidBrush brush(Gdiplus::Color(run ? run->color : 0xFF000000u));
        m_graphics.DrawString(kEllipsis, 1, face.font.get(), Gdiplus::PointF(x + piece.x, top), m_format.get(), &brush);
        return;
    }
    // Colour, underline and background change within a piece without
    // moving its glyphs.
    for (const TLayoutRun& run : m_runs) {
        const int a = std::max(piece.start, run.start), b = std::min(piece.end, run.end);
        if (a >= b) continue;
        // Each run's part is placed by measuring the span from the piece's start, so its glyphs
        // land where the whole piece was measured.
        const float left = x + piece.x + MeasureSpan(span, piece.start, a);
        const float width = MeasureSpan(span, a, b);
        if (run.selected) {
            Gdiplus::SolidBrush back(Gdiplus::Color(run.background));
            m_graphics.FillRectangle(&back, left, y, width, line.ascent + line.descent);
        }
        Gdiplus::SolidBrush brush(Gdiplus::Color(run.color));
        m_graphics.DrawString(Wide(m_text.data()) + a, b - a, face.font.get(), Gdiplus::PointF(left, top), m_format.get(),
                              &brush);
        if (run.underline)
            m_graphics.FillRectangle(&brush, left, baseline + face.underlinePosition, width, face.underlineThickness);
    }
}

Gdiplus::RectF CTextLayout::UnitBox(int index) const {
    if (m_lines.empty()) return {};
    // The line holding the unit: the last that starts at or before it.
    const Line* line = &m_lines.front();
    for (const Line& l : m_lines)
        if (l.start <= index) line = &l;
    const float height = line->ascent + line->descent;
    for (const Piece& piece : line->pieces) {
        // The ellipsis piece comes last, so it is reached only when no earlier piece holds the
        // unit: a unit cut off by the ellipsis maps to the ellipsis box.
        if (piece.ellipsis) return Gdiplus::RectF(line->x + piece.x, line->top, piece.width, height);
        if (index < piece.start || index >= piece.end) continue;
        const Span& span = m_spans[piece.span];
        const int next = std::min(piece.end, index + (IsHighSurrogate(m_text[static_cast<size_t>(index)]) ? 2 : 1));
        return Gdiplus::RectF(line->x + piece.x + MeasureSpan(span, piece.start, index), line->top,
                              MeasureSpan(span, index, next), height);
    }
    // A space where the line wraps, or a line break: the end of the line.
    return Gdiplus::RectF(line->x + line->width, line->top, 0, height);
}

}  // namespace UiLib
