#include "uilib/core/LinearLayoutUI.h"

#include "uilib/core/AttributeValues.h"

namespace UiLib {

unsigned CLinearLayoutUI::GetControlFlags() const { return IsEnabled() && m_sep.size != 0 ? CTLFLAG_SETCURSOR : 0; }

void CLinearLayoutUI::DoEvent(TControlEvent& event) {
    if (m_sep.HandleEvent(*this, m_rcItem, m_cxyFixed, event, m_vertical)) return;
    CContainerUI::DoEvent(event);
}

void CLinearLayoutUI::SetAttribute(const char16_t* name, const char16_t* value) {
    const CUiString n(name ? name : u"");
    if (n == (m_vertical ? u"sepheight" : u"sepwidth"))
        m_sep.size = ParseInt(value);
    else if (n == u"sepimm")
        SetSepImmMode(ParseBool(value));
    CContainerUI::SetAttribute(name, value);
}

void CLinearLayoutUI::PaintAfterTree(HDC hdc, const RECT&) { m_sep.PaintBar(hdc, m_vertical); }

}  // namespace UiLib
