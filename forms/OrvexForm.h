#pragma once
// What the program's four windows share: window class "Orvex", and a skin
// file of the "Skin" folder in the ZIP archive linked into the executable
// (resource "ZIPRES" 105).
#include "uilib/skin/WindowImplBase.h"

class OrvexForm : public UiLib::WindowImplBase {
public:
    using LRESULT = platform::LRESULT;
    using WPARAM = platform::WPARAM;
    using LPARAM = platform::LPARAM;

    explicit OrvexForm(const char16_t* skinFile) : skinFile_(skinFile) {}

    const char16_t* GetWindowClassName() const override { return u"Orvex"; }
    UiLib::CUiString GetSkinFolder() override { return u"Skin"; }
    UiLib::CUiString GetSkinFile() override { return skinFile_; }
    UiLib::UILIB_RESOURCETYPE GetResourceType() const override { return UiLib::UIRES_ZIPRESOURCE; }
    int GetResourceId() const override { return 105; }

private:
    UiLib::CUiString skinFile_;
};
