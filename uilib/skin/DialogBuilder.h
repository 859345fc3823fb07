#pragma once
// CDialogBuilder: turns a skin file into a window's control tree. It loads
// and parses the file, registers the file's fonts, images, default
// attribute lists and styles with the manager, applies the root "Window"
// attributes, then creates one control per element by tag, children before
// their parent's own attributes.
#include "uilib/base/UiString.h"
#include "uilib/skin/MarkupDocument.h"

namespace UiLib {

class CControlUI;
class CWindowManagerUI;

class IDialogBuilderCallback {
public:
    // A control for a tag the framework does not know, or null.
    virtual CControlUI* CreateControl(const char16_t* className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // A skin file name, or the document itself when it starts with '<'.
    CControlUI* Create(const char16_t* xml, IDialogBuilderCallback* callback = nullptr,
                       CWindowManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Resource `id` of `type` (for example "xml").
    CControlUI* Create(int id, const char16_t* type, IDialogBuilderCallback* callback = nullptr,
                       CWindowManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds from the document already loaded.
    CControlUI* Create(IDialogBuilderCallback* callback, CWindowManagerUI* manager, CControlUI* parent = nullptr);

    CMarkupDocument* GetMarkup() { return &m_xml; }
    const char16_t* GetLastErrorMessage() const { return m_xml.GetLastErrorMessage(); }
    const char16_t* GetLastErrorLocation() const { return m_xml.GetLastErrorLocation(); }

    // The control class for a skin tag, or null for tags the framework
    // does not build.
    static CControlUI* CreateControlForTag(const char16_t* tag);

private:
    void RegisterResources(CMarkupNode& root, CWindowManagerUI* manager);
    void RegisterStyles(CMarkupNode& node, CWindowManagerUI* manager);
    void ApplyWindowAttributes(CMarkupNode& root, CWindowManagerUI* manager);
    CControlUI* Parse(CMarkupNode& parentNode, CControlUI* parent, CWindowManagerUI* manager);
    void Include(CMarkupNode& node, CControlUI* parent, CWindowManagerUI* manager);

    CMarkupDocument m_xml;
    IDialogBuilderCallback* m_callback = nullptr;
    CUiString m_resourceType;
};

}  // namespace UiLib
