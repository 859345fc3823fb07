/*
 * Builds a control tree from a skin markup document. The first two Create overloads load the
 * document from inline text, from a skin file read through the manager's skin source, or from a
 * typed resource. The shared Create then registers the root's Image, Font, Default and Styles
 * children with the manager, applies the root Window attributes through kWindowAttributes, and
 * picks a style set when none is current. Parse then walks the elements recursively, creating
 * controls, adding them to their parents and applying defaults, styles and attributes. m_callback
 * and m_resourceType are set by Create and read by Parse and Include, so Create must run before
 * either.
 */
#include "uilib/skin/DialogBuilder.h"

#include <string_view>
#include <vector>

#include "platform/NativeWindow.h"
#include "uilib/controls/ButtonUI.h"
#include "uilib/controls/CheckBoxUI.h"
#include "uilib/controls/GifAnimUI.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/controls/OptionUI.h"
#include "uilib/controls/ProgressUI.h"
#include "uilib/controls/SliderUI.h"
#include "uilib/controls/TextUI.h"
#include "uilib/core/AnimationTabLayoutUI.h"
#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/ContainerUI.h"
#include "uilib/core/HorizontalLayoutUI.h"
#include "uilib/core/TabLayoutUI.h"
#include "uilib/core/UiTranslate.h"
#include "uilib/core/VerticalLayoutUI.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/skin/SkinSource.h"

namespace UiLib {

namespace {

// A null name never matches, and the whole string must be equal, so "Fonts" does not match "Font".
bool Is(const char16_t* a, std::u16string_view b) { return a && std::u16string_view(a) == b; }

// Attributes that hold a text the user reads.
bool IsText(const char16_t* attribute) { return Is(attribute, u"text") || Is(attribute, u"tooltip"); }

// Elements that register resources; never built as controls.
bool IsResourceElement(const char16_t* tag) {
    // Parse skips these because RegisterResources has already consumed the first four; the last
    // two are skipped by both.
    return Is(tag, u"Image") || Is(tag, u"Font") || Is(tag, u"Default") || Is(tag, u"Styles") ||
           Is(tag, u"EffectsStyles") || Is(tag, u"ActionScript");
}

// One factory per tag, so kTags can hold plain function pointers; the new control belongs to
// whoever receives it from CreateControlForTag.
template <typename T>
CControlUI* Make() {
    return new T;
}

struct TagEntry {
    std::u16string_view tag;
    CControlUI* (*create)();
};

// The tags the framework builds. The list, tree, edit, browser and similar
// tags name controls this program does not have; like any unknown tag they
// are offered to the callback.
constexpr TagEntry kTags[] = {
    {u"Control", Make<CControlUI>},
    {u"Container", Make<CContainerUI>},
    {u"VerticalLayout", Make<CVerticalLayoutUI>},
    {u"HorizontalLayout", Make<CHorizontalLayoutUI>},
    {u"TabLayout", Make<CTabLayoutUI>},
    {u"AnimationTabLayout", Make<CAnimationTabLayoutUI>},
    {u"Label", Make<CLabelUI>},
    {u"Text", Make<CTextUI>},
    {u"Button", Make<CButtonUI>},
    {u"Option", Make<COptionUI>},
    {u"CheckBox", Make<CCheckBoxUI>},
    {u"Progress", Make<CProgressUI>},
    {u"Slider", Make<CSliderUI>},
    {u"GifAnim", Make<CGifAnimUI>},
};

using M = CWindowManagerUI;
// Keyed by attribute name on the root Window element; ApplyWindowAttributes dispatches each root
// attribute to its handler, which parses the value string and sets the manager or its shadow.
const TAttributeTable<CWindowManagerUI> kWindowAttributes = {
    {u"size",
     [](M& m, const char16_t* v) {
         const SIZE sz = ParseSize(v);
         m.SetInitSize(sz.cx, sz.cy);
     }},
    {u"sizebox", [](M& m, const char16_t* v) { m.SetSizeBox(ParseRect(v)); }},
    {u"caption", [](M& m, const char16_t* v) { m.SetCaptionRect(ParseRect(v)); }},
    {u"roundcorner",
     [](M& m, const char16_t* v) {
         const SIZE sz = ParseSize(v);
         m.SetRoundCorner(sz.cx, sz.cy);
     }},
    {u"mininfo",
     [](M& m, const char16_t* v) {
         const SIZE sz = ParseSize(v);
         m.SetMinInfo(sz.cx, sz.cy);
     }},
    {u"maxinfo",
     [](M& m, const char16_t* v) {
         const SIZE sz = ParseSize(v);
         m.SetMaxInfo(sz.cx, sz.cy);
     }},
    {u"alpha", [](M& m, const char16_t* v) { m.SetTransparent(ParseInt(v)); }},
    {u"bktrans", [](M& m, const char16_t* v) { m.SetBackgroundTransparent(ParseBool(v)); }},
    {u"disabledfontcolor", [](M& m, const char16_t* v) { m.SetDefaultDisabledColor(ParseColor(v)); }},
    {u"defaultfontcolor", [](M& m, const char16_t* v) { m.SetDefaultFontColor(ParseColor(v)); }},
    {u"linkfontcolor", [](M& m, const char16_t* v) { m.SetDefaultLinkFontColor(ParseColor(v)); }},
    {u"linkhoverfontcolor", [](M& m, const char16_t* v) { m.SetDefaultLinkHoverFontColor(ParseColor(v)); }},
    {u"selectedcolor", [](M& m, const char16_t* v) { m.SetDefaultSelectedBkColor(ParseColor(v)); }},
    // The program's tray icon is its own; these are accepted and unused.
    {u"trayiconid", [](M&, const char16_t*) {}},
    {u"traytiptext", [](M&, const char16_t*) {}},
    {u"shadowsize", [](M& m, const char16_t* v) { m.GetShadow()->SetSize(ParseInt(v)); }},
    {u"shadowsharpness",
     [](M& m, const char16_t* v) { m.GetShadow()->SetSharpness(static_cast<unsigned>(ParseInt(v))); }},
    {u"shadowdarkness",
     [](M& m, const char16_t* v) { m.GetShadow()->SetDarkness(static_cast<unsigned>(ParseInt(v))); }},
    {u"shadowposition",
     [](M& m, const char16_t* v) {
         const SIZE sz = ParseSize(v);
         m.GetShadow()->SetPosition(sz.cx, sz.cy);
     }},
    {u"shadowcolor", [](M& m, const char16_t* v) { m.GetShadow()->SetColor(ParseColor(v)); }},
    {u"shadowcorner", [](M& m, const char16_t* v) { m.GetShadow()->SetShadowCorner(ParseRect(v)); }},
    {u"shadowimage", [](M& m, const char16_t* v) { m.GetShadow()->SetImage(v); }},
    {u"showshadow", [](M& m, const char16_t* v) { m.GetShadow()->SetShow(ParseBool(v)); }},
    {u"gdiplustext", [](M& m, const char16_t* v) { m.SetUseGdiplusText(ParseBool(v)); }},
};

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

// A linear scan over kTags with exact matching. A null or unlisted tag gives null, which is how
// Parse knows to offer the tag to the callback instead.
CControlUI* CDialogBuilder::CreateControlForTag(const char16_t* tag) {
    if (!tag) return nullptr;
    for (const TagEntry& e : kTags)
        if (e.tag == tag) return e.create();
    return nullptr;
}

// Clearing m_resourceType means Include elements in this document load their sources as files or
// inline text, not as resources. Text starting with '<' is parsed directly; anything else is a
// file name resolved through the manager's skin source, so without a manager only inline markup
// loads.
CControlUI* CDialogBuilder::Create(const char16_t* xml, IDialogBuilderCallback* callback, CWindowManagerUI* manager,
                                   CControlUI* parent) {
    m_resourceType.Empty();
    if (!xml) return nullptr;
    CSkinSource* source = manager ? manager->GetSkinSource() : nullptr;
    const bool loaded = xml[0] == u'<' ? m_xml.Load(xml) : source && m_xml.LoadFromFile(*source, xml);
    if (!loaded) return nullptr;
    return Create(callback, manager, parent);
}

// m_resourceType is set only after the bytes load. Include elements in this document then read
// their source as a numeric id of the same resource type.
CControlUI* CDialogBuilder::Create(int id, const char16_t* type, IDialogBuilderCallback* callback,
                                   CWindowManagerUI* manager, CControlUI* parent) {
    std::vector<unsigned char> bytes;
    CSkinSource* source = manager ? manager->GetSkinSource() : nullptr;
    if (!type || !source || !source->ReadResourceBytes(type, id, bytes)) return nullptr;
    if (!m_xml.LoadFromBytes(bytes.data(), bytes.size())) return nullptr;
    m_resourceType = type;
    return Create(callback, manager, parent);
}

// Without a manager, no fonts, images, styles or window attributes are registered, and only the
// bare control tree is built.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CWindowManagerUI* manager, CControlUI* parent) {
    m_callback = callback;
    CMarkupNode root = m_xml.GetRoot();
    if (!root.IsValid()) return nullptr;
    if (manager) {
        RegisterResources(root, manager);
        if (Is(root.GetName(), u"Window")) ApplyWindowAttributes(root, manager);
        // When neither this document nor an earlier one chose a style set, the first registered
        // set becomes current. The style-changed message is posted, so it is handled later by the
        // window's message loop rather than during the build.
        if (manager->GetCurrentStyleName().IsEmpty() && !manager->GetFirstStyleSetName().IsEmpty()) {
            manager->SetCurrentStyleName(manager->GetFirstStyleSetName().GetData());
            if (platform::NativeWindow* w = manager->GetPaintWindow())
                w->PostMessage(CWindowManagerUI::kStyleChangedMessage, 0, 0);
        }
    }
    return Parse(root, parent, manager);
}

// Only direct children of the root are examined, in document order. Image and Font elements
// without a name are skipped. A Font without a size uses 12, and default="true" also makes it the
// manager's default font.
void CDialogBuilder::RegisterResources(CMarkupNode& root, CWindowManagerUI* manager) {
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const char16_t* tag = node.GetName();
        if (Is(tag, u"Image")) {
            if (!node.HasAttribute(u"name")) continue;
            const char16_t* type = node.GetAttributeValue(u"restype");
            // An empty restype is passed as null, so the image is loaded as a file rather than as
            // a typed resource.
            manager->AddImage(node.GetAttributeValue(u"name"), *type ? type : nullptr,
                              ParseColor(node.GetAttributeValue(u"mask")));
        } else if (Is(tag, u"Font")) {
            if (!node.HasAttribute(u"name")) continue;
            const char16_t* face = node.GetAttributeValue(u"name");
            const int size = node.HasAttribute(u"size") ? ParseInt(node.GetAttributeValue(u"size")) : 12;
            const bool bold = ParseBool(node.GetAttributeValue(u"bold"));
            const bool underline = ParseBool(node.GetAttributeValue(u"underline"));
            const bool italic = ParseBool(node.GetAttributeValue(u"italic"));
            manager->AddFont(face, size, bold, underline, italic);
            if (ParseBool(node.GetAttributeValue(u"default"))) manager->SetDefaultFont(face, size, bold, underline, italic);
        } else if (Is(tag, u"Default")) {
            if (node.HasAttribute(u"name"))
                manager->AddDefaultAttributeList(node.GetAttributeValue(u"name"), node.GetAttributeValue(u"value"));
        } else if (Is(tag, u"Styles")) {
            RegisterStyles(node, manager);
        }
        // "EffectsStyles" and "ActionScript" feed the effect engine only,
        // which this framework does not run.
    }
}

// A set inherits only from a set the manager already has, so the parent set must be registered
// earlier. default="true" makes this set current, which also stops Create from falling back to the
// first set. Style elements written inline are read before those in the stylefile document. Each
// attribute except stylename is stored under the set name and style name.
void CDialogBuilder::RegisterStyles(CMarkupNode& node, CWindowManagerUI* manager) {
    const CUiString setName = node.GetAttributeValue(u"name");
    const char16_t* inherit = node.GetAttributeValue(u"inherit");
    if (*inherit && manager->HasStyleSet(inherit)) manager->InheritStyleSet(setName.GetData(), inherit);
    if (ParseBool(node.GetAttributeValue(u"default"))) manager->SetCurrentStyleName(setName.GetData());
    auto readStyles = [&](CMarkupNode parent) {
        for (CMarkupNode style = parent.GetChild(); style.IsValid(); style = style.GetSibling()) {
            if (!Is(style.GetName(), u"Style")) continue;
            const char16_t* styleName = style.GetAttributeValue(u"stylename");
            for (int i = 0; i < style.GetAttributeCount(); ++i) {
                const char16_t* attribute = style.GetAttributeName(i);
                if (Is(attribute, u"stylename")) continue;
                manager->AddStyleAttribute(setName.GetData(), styleName, attribute, style.GetAttributeValue(i));
            }
        }
    };
    readStyles(node);
    const char16_t* file = node.GetAttributeValue(u"stylefile");
    if (*file) {
        CMarkupDocument styles;
        if (CSkinSource* source = manager->GetSkinSource(); source && styles.LoadFromFile(*source, file)) {
            CMarkupNode root = styles.GetRoot();
            readStyles(root);
        }
    }
}

// Every attribute of the root is passed on, in document order.
void CDialogBuilder::ApplyWindowAttributes(CMarkupNode& root, CWindowManagerUI* manager) {
    for (int i = 0; i < root.GetAttributeCount(); ++i)
        kWindowAttributes.Dispatch(*manager, root.GetAttributeName(i), root.GetAttributeValue(i));
}

// The fixed 500-character buffer holds the source. A missing or empty source builds nothing, as
// does a count of zero or less. Each repetition uses a fresh builder with the same callback,
// manager and parent, so the included controls are added to parent by the nested Parse. The return
// value is not needed.
void CDialogBuilder::Include(CMarkupNode& node, CControlUI* parent, CWindowManagerUI* manager) {
    if (!node.HasAttributes()) return;
    const int count = node.HasAttribute(u"count") ? ParseInt(node.GetAttributeValue(u"count")) : 1;
    char16_t source[500];
    if (!node.GetAttributeValue(u"source", source, 500) || !source[0]) return;
    for (int i = 0; i < count; ++i) {
        CDialogBuilder builder;
        if (!m_resourceType.IsEmpty())
            builder.Create(ParseInt(source), m_resourceType.GetData(), m_callback, manager, parent);
        else
            builder.Create(source, m_callback, manager, parent);
    }
}

// Returns the first control built at this level; for the root call, that is the top control of the
// tree. Each control's subtree is built before the control is added to its parent and before its
// own attributes are applied.
CControlUI* CDialogBuilder::Parse(CMarkupNode& parentNode, CControlUI* parent, CWindowManagerUI* manager) {
    CControlUI* first = nullptr;
    for (CMarkupNode node = parentNode.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const char16_t* tag = node.GetName();
        if (IsResourceElement(tag)) continue;
        if (Is(tag, u"Include")) {
            Include(node, parent, manager);
            continue;
        }
        CControlUI* control = CreateControlForTag(tag);
        if (!control && m_callback) control = m_callback->CreateControl(tag);
        if (!control) continue;  // the element and its subtree are skipped
        if (node.HasChildren()) Parse(node, control, manager);
        if (parent) {
            // GetInterface gives null for a parent that is not a container.
            auto* container = static_cast<IContainerUI*>(parent->GetInterface(u"IContainer"));
            if (!container) {
                // A control that is no container takes no children.
                delete control;
                // Returning here also abandons the element's remaining siblings, not only this
                // one.
                return first;
            }
            // When the container refuses the control, it is deleted and the next sibling is tried.
            if (!container->Add(control)) {
                delete control;
                continue;
            }
        }
        // Added to a parent already in the window: it stays attached.
        const bool attached = manager && control->GetManager() == manager;
        if (manager) {
            // The manager is attached only for the length of the attribute pass; the control is
            // detached again at the end of the loop body.
            if (!attached) control->SetManager(manager, nullptr, false);
            // The default attribute list registered for this tag is applied first. The order that
            // follows is: the style named after the tag, the style named after the name attribute,
            // the first "style" attribute only, and then the element's own attributes in document
            // order.
            const CUiString defaults = manager->GetDefaultAttributeList(tag);
            if (!defaults.IsEmpty()) control->ApplyAttributeList(defaults.GetData());
        }
        if (node.HasAttributes()) {
            control->ApplyStyle(tag, nullptr);
            const char16_t* name = node.GetAttributeValue(u"name");
            if (*name) control->ApplyStyle(name, nullptr);
            const int count = node.GetAttributeCount();
            for (int i = 0; i < count; ++i) {
                if (Is(node.GetAttributeName(i), u"style")) {
                    control->ApplyStyle(node.GetAttributeValue(i), manager);
                    break;
                }
            }
            for (int i = 0; i < count; ++i) {
                const char16_t* attribute = node.GetAttributeName(i);
                if (Is(attribute, u"style")) continue;
                // The skin holds the texts in the source language: what
                // the user reads comes from the interface language's catalog.
                if (IsText(attribute))
                    control->SetAttribute(attribute, TranslateText(node.GetAttributeValue(i)).GetData());
                else
                    control->SetAttribute(attribute, node.GetAttributeValue(i));
            }
        }
        // Undoes the temporary attachment, so a control without an attached parent leaves Parse
        // without a manager.
        if (manager && !attached) control->SetManager(nullptr, nullptr, false);
        if (!first) first = control;
    }
    return first;
}

}  // namespace UiLib
