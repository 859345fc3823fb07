#pragma once
// Private to uilib/render: the tag language of markup text, read into the
// text without tags, runs of one style each and the links, for any back-end
// to lay out. Tags: <b> <i> <u> bold, italic, underlined; <a target> a link
// (underlined, in the link colour); <c #rrggbb> a colour; <f index> or
// <f face size bold underline italic> a font; <s> the selection background;
// <n> a line break and <p> a paragraph (ignored on a single line); <r>raw</r>
// text taken as it is; "<{>" and "<}>" literal braces. {x} works like <x>.
#include <cstdint>
#include <string>
#include <vector>

#include "uilib/base/UiString.h"
#include "uilib/render/FontInfo.h"

namespace UiLib {

class IRenderManager;

// Units [start, end) of the text in one style.
struct TTextRun {
    int start = 0;
    int end = 0;
    // Null: the base font the text was parsed with.
    const TFontInfo* font = nullptr;
    bool underline = false;
    // A tag gave the colour; otherwise the text's own colour applies.
    bool colored = false;
    uint32_t color = 0;
    // Under a <s> tag: drawn on the manager's selection colour.
    bool selected = false;
    uint32_t background = 0;
};

struct TMarkupLink {
    int start = 0;
    int end = 0;
    CUiString target;
};

struct TMarkupText {
    std::u16string text;
    // In order, one after another, covering the whole text.
    std::vector<TTextRun> runs;
    std::vector<TMarkupLink> links;
};

// Nested tags of one kind: the innermost wins, except that one opened at the
// same place as another but closed after it wins over it (the order in
// which Pango applies overlapping attributes, kept on every back-end so
// that the pictures agree). Fonts that tags ask for are added to the
// manager's font table.
TMarkupText ParseMarkup(IRenderManager* manager, const TFontInfo* baseFont, bool singleLine, const char16_t* markup);

}  // namespace UiLib
