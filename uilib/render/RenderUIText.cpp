// CRenderUI text routines on Pango: plain text with the DT_* layout flags
// and markup text with the one-letter tag table.
#include <pango/pangocairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uilib/render/CairoPaths.h"
#include "uilib/render/FontHandle.h"
#include "uilib/render/FontTable.h"
#include "uilib/render/ImageDrawParams.h"
#include "uilib/render/PangoShared.h"
#include "uilib/render/RenderContextImpl.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

// Holds the single reference of a new layout and drops it when the scope ends, so every return
// after creation releases the layout.
struct LayoutOwner {
    PangoLayout* layout;
    ~LayoutOwner() { g_object_unref(layout); }
};

// With no font info or no font handle, the layout keeps the default font of its context. Underline
// goes in as an attribute over the whole text; the layout keeps its own reference to the list, so
// the local one is released at once.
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

// Sets the wrapping, trimming and horizontal alignment of the flags on a
// layout of the rectangle's width. `antialiased` is the path of layered
// windows, which wraps unless single-line; the other path wraps only with
// DT_WORDBREAK, as the platform's text drawing does.
void ApplyFlags(PangoLayout* layout, const RECT& rc, unsigned style, bool antialiased) {
    const bool single = style & DT_SINGLELINE;
    const bool wrap = !single && (antialiased || (style & DT_WORDBREAK));
    const bool ellipsis = style & DT_END_ELLIPSIS;
    pango_layout_set_single_paragraph_mode(layout, single);
    // The width is set only for a positive rectangle width and only when wrapping, trimming or
    // horizontal alignment needs it; otherwise the layout stays unbounded.
    if (rc.Width() > 0 && (wrap || ellipsis || (style & (DT_CENTER | DT_RIGHT)))) {
        pango_layout_set_width(layout, rc.Width() * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        if (ellipsis) {
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            // Wrapped text is trimmed at the last line that fits.
            if (wrap && rc.Height() > 0) pango_layout_set_height(layout, rc.Height() * PANGO_SCALE);
        } else if (!wrap) {
            // Alignment needs the width, but a line must not wrap.
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
            // Example: DT_CENTER | DT_SINGLELINE sets the width and then resets it to unbounded
            // here, so AlignOffset supplies the horizontal offset instead.
            pango_layout_set_width(layout, -1);
        }
    }
    // With an unbounded width this only aligns the lines of a multi-line layout against its widest
    // line.
    PangoAlignment align = (style & DT_CENTER) ? PANGO_ALIGN_CENTER : (style & DT_RIGHT) ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);
}

// Offset of the text inside the rectangle for the alignment flags; the
// horizontal part only matters when the layout has no width of its own.
void AlignOffset(PangoLayout* layout, const RECT& rc, unsigned style, bool antialiased, const PangoRectangle& ink, double& dx,
                 double& dy) {
    // Both callers pass the logical extents as `ink`. Example: width 100, text 40 wide, DT_CENTER
    // with an unbounded layout gives dx = 30; height 20, text 14 high, DT_VCENTER gives dy = 3.
    // Text larger than the rectangle gives negative offsets.
    dx = 0;
    dy = 0;
    if (pango_layout_get_width(layout) < 0) {
        if (style & DT_CENTER) dx = (rc.Width() - ink.width) / 2.0;
        else if (style & DT_RIGHT) dx = rc.Width() - ink.width;
    }
    // The platform path centres vertically only single lines.
    const bool vertical = antialiased || (style & DT_SINGLELINE);
    if (vertical && (style & DT_VCENTER)) dy = (rc.Height() - ink.height) / 2.0;
    else if (vertical && (style & DT_BOTTOM)) dy = rc.Height() - ink.height;
}

}  // namespace

// Does nothing without text, manager or a Cairo context. The order of steps matters: flags come
// after the text because they read the rectangle, and the extents are measured after the flags so
// that wrapping is counted. DT_CALCRECT keeps left and top and returns before anything is drawn.
void CRenderUI::DrawPlainText(HDC hdc, IRenderManager* manager, RECT& rc, const char16_t* text, uint32_t color, int font,
                              unsigned style) {
    cairo_t* cr = CairoOf(hdc);
    if (!text || !manager || !cr) return;
    const bool aa = manager->UseAntialiasedText();
    const TFontInfo* info = manager->GetFont(font);
    LayoutOwner lo{pango_layout_new(SharedPangoContext(cr))};
    PangoLayout* layout = lo.layout;
    ApplyFont(layout, info);
    // Pango takes UTF-8 with an explicit byte length.
    std::string utf8 = ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    ApplyFlags(layout, rc, style, aa);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    if (style & DT_CALCRECT) {
        // The anti-aliased path reports the measured bounds plus one pixel.
        const int extra = aa ? 1 : 0;
        // Logical extents are the union of the lines, wide as the widest.
        const int width = logical.width;
        // Example: logical extents of 57 x 16 on the anti-aliased path give a rectangle of 58 x 17
        // at the same origin.
        rc = {rc.left, rc.top, rc.left + width + extra, rc.top + logical.height + extra};
        return;
    }
    double dx = 0, dy = 0;
    AlignOffset(layout, rc, style, aa, logical, dx, dy);
    // Save and restore keep the clip and source colour from leaking into later drawing on the same
    // context.
    cairo_save(cr);
    if (!(style & DT_NOCLIP)) {
        cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
        cairo_clip(cr);
    }
    // The colour's alpha never makes text transparent: the anti-aliased path
    // draws with alpha 254, the platform path opaque.
    const uint32_t rgb = color & 0x00FFFFFFu;
    SetSourceColor(cr, (aa ? 0xFE000000u : 0xFF000000u) | rgb, false);
    cairo_move_to(cr, rc.left + dx, rc.top + dy);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

// ---- Markup text -----------------------------------------------------------

namespace {

// Builds one Pango paragraph from the tag language: the text without tags
// plus attributes, and the byte ranges of links.
class MarkupBuilder {
public:
    // The base font and colour sit at the bottom of the two stacks and are never popped. Close
    // only shrinks a stack to a depth recorded at an open tag, and that depth is always at least
    // 1, so back() is always valid.
    MarkupBuilder(IRenderManager* manager, const TFontInfo* baseFont, uint32_t color, bool singleLine)
        : m_manager(manager), m_singleLine(singleLine) {
        m_attrs = pango_attr_list_new();
        m_fonts.push_back(baseFont);
        m_colors.push_back(color);
    }
    ~MarkupBuilder() { pango_attr_list_unref(m_attrs); }

    // start and end are byte offsets into the UTF-8 text, end exclusive; text is the argument of
    // the a tag.
    struct Link {
        int start, end;
        CUiString text;
    };

    // Reads UTF-16 text one unit at a time. Tags are tried first, then the brace escapes, and
    // anything else is copied. After the loop, tags still open are closed innermost first, so
    // their attributes run to the end of the text. Example: "<b>hi" becomes bold over bytes 0 to
    // 2.
    void Parse(const char16_t* p) {
        while (*p) {
            if ((*p == u'<' || *p == u'{') && IsTagStart(p)) {
                p = Tag(p);
                continue;
            }
            // "<{>" and "<}>" stand for a literal brace.
            if (*p == u'<' && (p[1] == u'{' || p[1] == u'}') && p[2] == u'>') {
                Append(p[1]);
                p += 3;
                continue;
            }
            Append(*p++);
        }
        while (!m_open.empty()) Close(m_open.back().tag);
    }

    const std::string& Text() const { return m_text; }
    PangoAttrList* Attrs() const { return m_attrs; }
    const std::vector<Link>& Links() const { return m_links; }

private:
    // start is the byte length of the text when the tag opened. The depths are the stack sizes
    // before the tag pushed anything, so Close can tell whether the tag pushed and can restore the
    // stacks.
    struct Open {
        char16_t tag;
        size_t start;
        int fontDepth, colorDepth;
        PangoAttribute* pending;  // applied from start to the close
    };

    // Accepts "<x>", "<x ", "</x>" and the brace forms "{x}", "{x ", "{/x}", where x is one
    // lowercase ASCII letter. Example: "<br>" and "< b>" are plain text.
    static bool IsTagStart(const char16_t* p) {
        char16_t open = *p;
        char16_t close = open == u'<' ? u'>' : u'}';
        if (p[1] == u'/') return p[2] >= u'a' && p[2] <= u'z' && p[3] == close;
        return p[1] >= u'a' && p[1] <= u'z' && (p[2] == u' ' || p[2] == close);
    }

    void Append(char16_t c) {
        char16_t buf[2] = {c, 0};
        m_text += CUiString(buf).ToUtf8();
    }

    // A close tag is always 4 units long, as IsTagStart checked. For an open tag the argument is
    // everything after the letter and one optional space, up to the closing bracket. Example: "<c
    // #FF0000>red" gives tag c, argument "#FF0000", and next points at 'r'. Without a closing
    // bracket the argument runs to the end of the text.
    const char16_t* Tag(const char16_t* p) {
        const char16_t close = *p == u'<' ? u'>' : u'}';
        if (p[1] == u'/') {
            Close(p[2]);
            return p + 4;
        }
        const char16_t tag = p[1];
        const char16_t* argStart = p[2] == u' ' ? p + 3 : p + 2;
        const char16_t* q = argStart;
        while (*q && *q != close) ++q;
        CUiString arg(argStart, static_cast<int>(q - argStart));
        const char16_t* next = *q ? q + 1 : q;
        // Raw text is copied unparsed up to an end tag written with the same bracket, e.g.
        // "<r><b></r>" adds "<b>"; with no end tag the rest of the text is raw. Nothing is pushed,
        // so no attribute applies.
        if (tag == u'r') {
            // Raw text up to the end tag of r.
            const char16_t endTag[] = {*p, u'/', u'r', close, 0};
            CUiString rest(next);
            int end = rest.Find(endTag);
            CUiString raw = end < 0 ? rest : rest.Left(end);
            m_text += raw.ToUtf8();
            return end < 0 ? next + rest.GetLength() : next + end + 4;
        }
        Start(tag, arg);
        return next;
    }

    // Merges the requested styles with those of the current font and finds or adds a font of the
    // same face and size, so nested "<b><i>" gives bold italic. It falls back to the current font,
    // and a null current font stays null.
    const TFontInfo* Variant(bool bold, bool underline, bool italic) {
        const TFontInfo* cur = m_fonts.back();
        if (!cur) return cur;
        CFontTable& table = m_manager->GetFontTable();
        bool b = cur->bold || bold, u = cur->underline || underline, i = cur->italic || italic;
        HFONT f = table.FindFont(cur->faceName.GetData(), cur->size, b, u, i);
        if (!f) f = table.AddFont(cur->faceName.GetData(), cur->size, b, u, i);
        const TFontInfo* info = f ? table.FindFontInfo(f) : nullptr;
        return info ? info : cur;
    }

    // The depths are recorded before any push. n and p return before the push, so they take no
    // close tag and "</n>" is ignored. Unknown letters are pushed but change nothing.
    void Start(char16_t tag, const CUiString& arg) {
        Open o{tag, m_text.size(), static_cast<int>(m_fonts.size()), static_cast<int>(m_colors.size()), nullptr};
        switch (tag) {
            case u'b': m_fonts.push_back(Variant(true, false, false)); break;
            case u'u': m_fonts.push_back(Variant(false, true, false)); break;
            case u'i':
                // An image argument is not drawn inline here; without one: italic.
                if (arg.IsEmpty()) m_fonts.push_back(Variant(false, false, true));
                break;
            // The link text is kept in a single field and read when the a tag closes.
            case u'a':
                m_fonts.push_back(Variant(false, true, false));
                m_colors.push_back(m_manager->GetDefaultLinkFontColor());
                m_linkText = arg;
                break;
            // An optional '#' is skipped and the rest is read as hex; Close uses only the low 24
            // bits, so "#FF0000" is red.
            case u'c': {
                const char16_t* v = arg.GetData();
                if (*v == u'#') ++v;
                m_colors.push_back(static_cast<uint32_t>(ParseLong(v, nullptr, 16)));
                break;
            }
            case u'f': m_fonts.push_back(FontFromArg(arg)); break;
            case u's': {
                uint32_t c = m_manager->GetDefaultSelectedBkColor();
                // Each 8-bit channel is scaled by 257 to Pango's 16-bit range, so 0xFF becomes
                // 0xFFFF. The attribute is held until the close rather than stacked.
                o.pending = pango_attr_background_new(static_cast<guint16>(((c >> 16) & 0xFF) * 257),
                                                      static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                                      static_cast<guint16>((c & 0xFF) * 257));
                break;
            }
            case u'n':
                if (!m_singleLine) m_text += '\n';
                return;
            case u'p':
                // Adds no leading newline and no second newline after an existing one.
                if (!m_singleLine && !m_text.empty() && m_text.back() != '\n') m_text += '\n';
                return;
            default: break;
        }
        m_open.push_back(o);
    }

    // When the number parse consumes the whole argument, it is a font index of the manager.
    // Otherwise, e.g. "Arial,12,bold", the first word is the face and the default size is 10.
    // Because a space separates words, a face name cannot contain one. It falls back to the
    // current font when the table yields none.
    const TFontInfo* FontFromArg(const CUiString& arg) {
        const char16_t* end = nullptr;
        long index = ParseLong(arg.GetData(), &end, 10);
        if (end != arg.GetData() && *end == 0) return m_manager->GetFont(static_cast<int>(index));
        // face[,size][,bold][,underline][,italic] separated by spaces or commas
        CUiString face;
        int size = 10;
        bool bold = false, underline = false, italic = false;
        int i = 0;
        const int n = arg.GetLength();
        bool first = true;
        while (i < n) {
            while (i < n && (arg[i] == u' ' || arg[i] == u',')) ++i;
            int s = i;
            while (i < n && arg[i] != u' ' && arg[i] != u',') ++i;
            CUiString word = arg.Mid(s, i - s);
            // An empty word only occurs once i has reached n, so this ends the loop.
            if (word.IsEmpty()) continue;
            if (first) face = word;
            else if (word == u"bold") bold = true;
            else if (word == u"underline") underline = true;
            else if (word == u"italic") italic = true;
            else size = static_cast<int>(ParseLong(word.GetData(), nullptr, 10));
            first = false;
        }
        CFontTable& table = m_manager->GetFontTable();
        HFONT f = table.FindFont(face.GetData(), size, bold, underline, italic);
        if (!f) f = table.AddFont(face.GetData(), size, bold, underline, italic);
        const TFontInfo* info = f ? table.FindFontInfo(f) : nullptr;
        return info ? info : m_fonts.back();
    }

    // Searches from the innermost open tag for the last one with this letter; an unmatched letter
    // is ignored. Resizing a stack to the recorded depth also drops entries pushed by tags opened
    // later and still open. The range is [start, current length); an empty range is possible.
    void Close(char16_t tag) {
        auto it = std::find_if(m_open.rbegin(), m_open.rend(), [tag](const Open& o) { return o.tag == tag; });
        if (it == m_open.rend()) return;
        const Open o = *it;
        m_open.erase(std::next(it).base());
        const guint start = static_cast<guint>(o.start), end = static_cast<guint>(m_text.size());
        if (static_cast<int>(m_fonts.size()) > o.fontDepth) {
            const TFontInfo* f = m_fonts.back();
            if (f && f->font) {
                Insert(pango_attr_font_desc_new(f->font->desc), start, end);
                // The font description carries no underline, so the font's own flag adds it.
                if (f->underline) Insert(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
            }
            m_fonts.resize(static_cast<size_t>(o.fontDepth));
        }
        if (static_cast<int>(m_colors.size()) > o.colorDepth) {
            uint32_t c = m_colors.back();
            Insert(pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xFF) * 257),
                                             static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                             static_cast<guint16>((c & 0xFF) * 257)),
                   start, end);
            m_colors.resize(static_cast<size_t>(o.colorDepth));
        }
        if (o.pending) Insert(o.pending, start, end);
        if (tag == u'a') m_links.push_back({static_cast<int>(start), static_cast<int>(end), m_linkText});
    }

    // Sets the byte range and hands ownership of the attribute to the list.
    void Insert(PangoAttribute* a, guint start, guint end) {
        a->start_index = start;
        a->end_index = end;
        pango_attr_list_insert(m_attrs, a);
    }

    IRenderManager* m_manager;
    bool m_singleLine;
    std::string m_text;
    PangoAttrList* m_attrs;
    std::vector<const TFontInfo*> m_fonts;
    std::vector<uint32_t> m_colors;
    std::vector<Open> m_open;
    std::vector<Link> m_links;
    CUiString m_linkText;
};

}  // namespace

void CRenderUI::DrawMarkupText(HDC hdc, IRenderManager* manager, RECT& rc, const char16_t* text, uint32_t color,
                               RECT* links, CUiString* linkTexts, int& linkCount, unsigned style) {
    cairo_t* cr = CairoOf(hdc);
    // The count is reset before the null checks, so an early return reports no links.
    const int capacity = linkCount;
    linkCount = 0;
    if (!text || !manager || !cr) return;
    const TFontInfo* base = manager->GetFont(-1);
    MarkupBuilder builder(manager, base, color, style & DT_SINGLELINE);
    builder.Parse(text);
    LayoutOwner lo{pango_layout_new(SharedPangoContext(cr))};
    PangoLayout* layout = lo.layout;
    if (base && base->font) pango_layout_set_font_description(layout, base->font->desc);
    pango_layout_set_text(layout, builder.Text().c_str(), static_cast<int>(builder.Text().size()));
    pango_layout_set_attributes(layout, builder.Attrs());
    // Markup always takes the anti-aliased flow, whatever the manager's setting, and DT_CALCRECT
    // adds no extra pixel here.
    ApplyFlags(layout, rc, style, true);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    if (style & DT_CALCRECT) {
        rc = {rc.left, rc.top, rc.left + logical.width, rc.top + logical.height};
        return;
    }
    double dx = 0, dy = 0;
    AlignOffset(layout, rc, style, true, logical, dx, dy);
    // Links beyond the capacity are dropped. Each rectangle spans from the leftmost of the first
    // and last character to the right edge of the last, and from the top of the first to the
    // bottom of the last. For an empty link the first and last positions are the same. The
    // rectangles use the drawing offsets, truncated to whole pixels.
    for (const auto& link : builder.Links()) {
        if (linkCount >= capacity) break;
        PangoRectangle a, b;
        pango_layout_index_to_pos(layout, link.start, &a);
        pango_layout_index_to_pos(layout, std::max(link.start, link.end - 1), &b);
        if (links)
            links[linkCount] = {rc.left + static_cast<int>(dx) + PANGO_PIXELS(std::min(a.x, b.x)),
                                rc.top + static_cast<int>(dy) + PANGO_PIXELS(a.y),
                                rc.left + static_cast<int>(dx) + PANGO_PIXELS(std::max(a.x, b.x) + b.width),
                                rc.top + static_cast<int>(dy) + PANGO_PIXELS(b.y + b.height)};
        if (linkTexts) linkTexts[linkCount] = link.text;
        ++linkCount;
    }
    cairo_save(cr);
    if (!(style & DT_NOCLIP)) {
        cairo_rectangle(cr, rc.left, rc.top, rc.Width(), rc.Height());
        cairo_clip(cr);
    }
    // Runs without a c or a tag take this colour, with alpha forced to 254.
    SetSourceColor(cr, 0xFE000000u | (color & 0x00FFFFFFu), false);
    cairo_move_to(cr, rc.left + dx, rc.top + dy);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

}  // namespace UiLib
