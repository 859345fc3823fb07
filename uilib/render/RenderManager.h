#pragma once
// IRenderManager: what the render engine needs from the window manager of
// the control it draws for. CWindowManagerUI implements it; tests use small
// fakes.
#include <cstdint>

#include "uilib/base/UiTypes.h"
#include "uilib/render/FontInfo.h"
#include "uilib/render/ImageInfo.h"

namespace UiLib {

class CFontTable;

class IRenderManager {
public:
    // With a resource type: the manager's GetImageEx(name, type, mask).
    // Without (type null or empty): its own cache by name, loading the file
    // with that mask on a miss. Null when there is no such image.
    virtual const TImageInfo* GetImageEx(const char16_t* name, const char16_t* resourceType, uint32_t mask) = 0;
    // The font at `index`, or the default font outside the list.
    virtual TFontInfo* GetFont(int index) = 0;
    // The fonts that markup text adds its bold, italic and underlined
    // variants to.
    virtual CFontTable& GetFontTable() = 0;
    // True for layered ("bktrans") windows or with "gdiplustext": text is
    // drawn with the anti-aliased path.
    virtual bool UseAntialiasedText() const = 0;
    virtual uint32_t GetDefaultLinkFontColor() const { return 0xFF0000FF; }
    virtual uint32_t GetDefaultLinkHoverFontColor() const { return 0xFFD3215F; }
    virtual uint32_t GetDefaultSelectedBkColor() const { return 0xFFBAE4FF; }
    virtual POINT GetMousePos() const { return {-1, -1}; }

protected:
    ~IRenderManager() = default;
};

}  // namespace UiLib
