/*
 * Turns markup into plain text, style runs and links in one left-to-right scan. An opening tag
 * pushes onto a font stack or a colour stack and records an Open entry holding the stack sizes
 * before the push. Closing the tag pops both stacks back to those sizes and records one Range for
 * each kind it changed. Tags still open at the end are closed innermost first; then Flatten cuts
 * the text at every range edge into runs that cover it all. Font variants and fonts named in tags
 * are looked up in, or added to, the manager's font table.
 */
#include "uilib/render/MarkupText.h"

#include <algorithm>

#include "uilib/render/FontTable.h"
#include "uilib/render/ImageDrawParams.h"
#include "uilib/render/RenderManager.h"

namespace UiLib {

namespace {

// One tag's effect over the units it enclosed, recorded when it closes.
struct Range {
    // Font ranges carry the font pointer, Color and Background ranges carry the colour. start and
    // end are unit offsets into the text, with end exclusive.
    enum Kind { Font, Color, Background } kind;
    int start, end;
    const TFontInfo* font;
    uint32_t color;
};

class MarkupParser {
public:
    MarkupParser(IRenderManager* manager, const TFontInfo* baseFont, bool singleLine)
        : m_manager(manager), m_singleLine(singleLine) {
        // The base font may be null; Variant then also gives null, Close records no font range,
        // and the runs keep the base font.
        m_fonts.push_back(baseFont);
        // The text's own colour: the bottom of the stack, never a range.
        m_colors.push_back(0);
    }

    TMarkupText Parse(const char16_t* p) {
        while (*p) {
            // Only a well-formed tag start is consumed as a tag; anything else, such as a lone
            // '<', becomes text.
            if ((*p == u'<' || *p == u'{') && IsTagStart(p)) {
                p = Tag(p);
                continue;
            }
            // "<{>" and "<}>" stand for a literal brace.
            if (*p == u'<' && (p[1] == u'{' || p[1] == u'}') && p[2] == u'>') {
                m_out.text += p[1];
                p += 3;
                continue;
            }
            m_out.text += *p++;
        }
        while (!m_open.empty()) Close(m_open.back().tag);
        Flatten();
        return std::move(m_out);
    }

private:
    // fontDepth and colorDepth are the stack sizes before the tag pushed anything, so Close can
    // pop back to them whatever the tag added.
    struct Open {
        char16_t tag;
        int start;
        int fontDepth, colorDepth;
        bool selected;
    };

    static bool IsTagStart(const char16_t* p) {
        char16_t open = *p;
        char16_t close = open == u'<' ? u'>' : u'}';
        // A tag is one lowercase letter, as in "<b>", "<c arg>" or "</b>". The closer matches the
        // opener, so "{b}" works like "<b>".
        if (p[1] == u'/') return p[2] >= u'a' && p[2] <= u'z' && p[3] == close;
        return p[1] >= u'a' && p[1] <= u'z' && (p[2] == u' ' || p[2] == close);
    }

    int Length() const { return static_cast<int>(m_out.text.size()); }

    const char16_t* Tag(const char16_t* p) {
        const char16_t close = *p == u'<' ? u'>' : u'}';
        // An end tag is four units long, "</x>", and closes the latest open tag with that letter.
        if (p[1] == u'/') {
            Close(p[2]);
            return p + 4;
        }
        const char16_t tag = p[1];
        const char16_t* argStart = p[2] == u' ' ? p + 3 : p + 2;
        const char16_t* q = argStart;
        while (*q && *q != close) ++q;
        CUiString arg(argStart, static_cast<int>(q - argStart));
        // An argument with no closing bracket runs to the end of the text, which also ends the
        // scan.
        const char16_t* next = *q ? q + 1 : q;
        if (tag == u'r') {
            // Raw text up to the end tag of r.
            const char16_t endTag[] = {*p, u'/', u'r', close, 0};
            CUiString rest(next);
            int end = rest.Find(endTag);
            CUiString raw = end < 0 ? rest : rest.Left(end);
            m_out.text.append(raw.GetData(), static_cast<size_t>(raw.GetLength()));
            // The 4 skips the end tag.
            return end < 0 ? next + rest.GetLength() : next + end + 4;
        }
        Start(tag, arg);
        return next;
    }

    // Adds the requested styles to the current top font, keeping its face and size, so "<b><i>"
    // gives bold italic. When the variant cannot be made, the current font is used instead.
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

    void Start(char16_t tag, const CUiString& arg) {
        // start is the text length so far, so the range covers whatever is appended before Close.
        Open o{tag, Length(), static_cast<int>(m_fonts.size()), static_cast<int>(m_colors.size()), false};
        switch (tag) {
            case u'b': m_fonts.push_back(Variant(true, false, false)); break;
            case u'u': m_fonts.push_back(Variant(false, true, false)); break;
            case u'i':
                // An image argument is not drawn inline here; without one: italic.
                if (arg.IsEmpty()) m_fonts.push_back(Variant(false, false, true));
                break;
            case u'a':
                m_fonts.push_back(Variant(false, true, false));
                // The target is kept in m_linkTarget until the matching Close records the link.
                m_colors.push_back(m_manager->GetDefaultLinkFontColor());
                m_linkTarget = arg;
                break;
            case u'c': {
                const char16_t* v = arg.GetData();
                if (*v == u'#') ++v;
                m_colors.push_back(static_cast<uint32_t>(ParseLong(v, nullptr, 16)));
                break;
            }
            case u'f': m_fonts.push_back(FontFromArg(arg)); break;
            // <s> pushes nothing; the flag makes Close add a Background range.
            case u's': o.selected = true; break;
            case u'n':
                // <n> and <p> return before an Open is pushed, so they take no end tag. <p> adds a
                // break only when the text is non-empty and does not already end with one.
                if (!m_singleLine) m_out.text += u'\n';
                return;
            case u'p':
                if (!m_singleLine && !m_out.text.empty() && m_out.text.back() != u'\n') m_out.text += u'\n';
                return;
            default: break;
        }
        m_open.push_back(o);
    }

    const TFontInfo* FontFromArg(const CUiString& arg) {
        const char16_t* end = nullptr;
        long index = ParseLong(arg.GetData(), &end, 10);
        // A whole-number argument is an index into the manager's fonts: "<f 2>" gives GetFont(2),
        // and an index outside the list gives the default.
        if (end != arg.GetData() && *end == 0) return m_manager->GetFont(static_cast<int>(index));
        // face[,size][,bold][,underline][,italic] separated by spaces or commas
        CUiString face;
        // The size is 10 when the argument names none.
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
            if (word.IsEmpty()) continue;
            // The first word is the face. Any later word that is not a style flag is read as the
            // size, so "Sans,14,bold" gives face Sans at 14 pixels, bold.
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
        // When the font cannot be made, the current font stays.
        return info ? info : m_fonts.back();
    }

    void Close(char16_t tag) {
        // Searches from the top, so the latest open tag with that letter is closed; an end tag
        // with nothing matching open is ignored.
        auto it = std::find_if(m_open.rbegin(), m_open.rend(), [tag](const Open& o) { return o.tag == tag; });
        if (it == m_open.rend()) return;
        const Open o = *it;
        // next(it).base() is the forward iterator to the same element.
        m_open.erase(std::next(it).base());
        const int start = o.start, end = Length();
        // The font on top at close is recorded, even one pushed by a tag opened inside and still
        // open; popping to the saved depth drops those inner pushes as well.
        if (static_cast<int>(m_fonts.size()) > o.fontDepth) {
            // A font without a handle adds no range, so the text keeps the base font.
            if (const TFontInfo* f = m_fonts.back(); f && f->font) m_ranges.push_back({Range::Font, start, end, f, 0});
            m_fonts.resize(static_cast<size_t>(o.fontDepth));
        }
        if (static_cast<int>(m_colors.size()) > o.colorDepth) {
            m_ranges.push_back({Range::Color, start, end, nullptr, m_colors.back()});
            m_colors.resize(static_cast<size_t>(o.colorDepth));
        }
        if (o.selected) m_ranges.push_back({Range::Background, start, end, nullptr, m_manager->GetDefaultSelectedBkColor()});
        // The link covers the units inside the <a> and takes the target set by the latest <a>.
        if (tag == u'a') m_out.links.push_back({start, end, m_linkTarget});
    }

    // Cuts the text where any range starts or ends and gives each piece the
    // style of the ranges over it, the later of a kind winning.
    void Flatten() {
        // Ranges that share a start stay in close order, so one that closes later is applied later
        // and wins. An inner tag starts later, so it is applied after the outer one.
        std::stable_sort(m_ranges.begin(), m_ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
        // 0 and the text length are always cuts, so a text with no ranges forms one run. An empty
        // text gives no runs, since its two cuts merge into one.
        std::vector<int> cuts{0, Length()};
        for (const Range& r : m_ranges) {
            cuts.push_back(r.start);
            cuts.push_back(r.end);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            TTextRun run;
            run.start = cuts[i];
            run.end = cuts[i + 1];
            for (const Range& r : m_ranges) {
                // A range applies only when it covers the whole piece; because pieces are cut at
                // every range edge, each range either covers a piece or misses it.
                if (r.start > run.start || r.end < run.end) continue;
                switch (r.kind) {
                    case Range::Font:
                        run.font = r.font;
                        // Underline accumulates over the font ranges instead of being replaced.
                        run.underline = run.underline || r.font->underline;
                        break;
                    case Range::Color:
                        run.colored = true;
                        run.color = r.color;
                        break;
                    case Range::Background:
                        run.selected = true;
                        run.background = r.color;
                        break;
                }
            }
            m_out.runs.push_back(run);
        }
    }

    IRenderManager* m_manager;
    bool m_singleLine;
    TMarkupText m_out;
    std::vector<const TFontInfo*> m_fonts;
    std::vector<uint32_t> m_colors;
    std::vector<Open> m_open;
    std::vector<Range> m_ranges;
    CUiString m_linkTarget;
};

}  // namespace

// A null manager or null markup gives empty text with no runs or links.
TMarkupText ParseMarkup(IRenderManager* manager, const TFontInfo* baseFont, bool singleLine, const char16_t* markup) {
    if (!manager || !markup) return {};
    return MarkupParser(manager, baseFont, singleLine).Parse(markup);
}

}  // namespace UiLib
