#pragma once
// A window manager stand-in for render tests: images made in memory by name,
// a font table, and the text path chosen by the test.
#include <map>
#include <memory>
#include <string>

#include "uilib/render/FontTable.h"
#include "uilib/render/RenderManager.h"

namespace rendertest {

class FakeManager : public UiLib::IRenderManager {
public:
    // A width x height image filled by fn(x, y) -> premultiplied 0xAARRGGBB.
    template <typename Fn>
    void AddImage(const std::u16string& name, int width, int height, Fn fn) {
        auto info = std::make_unique<UiLib::TImageInfo>();
        info->bitmap = UiLib::CreateBitmapHandle(width, height);
        int row = 0;
        uint32_t* px = UiLib::LockBitmapPixels(info->bitmap, row);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                px[y * row + x] = fn(x, y);
                if ((px[y * row + x] >> 24) != 0xFF) info->hasAlpha = true;
            }
        UiLib::UnlockBitmapPixels(info->bitmap);
        info->width = width;
        info->height = height;
        images[name] = std::move(info);
    }
    void AddSolid(const std::u16string& name, int width, int height, uint32_t color) {
        AddImage(name, width, height, [color](int, int) { return color; });
    }

    const UiLib::TImageInfo* GetImageEx(const char16_t* name, const char16_t*, uint32_t) override {
        ++lookups;
        auto it = images.find(name);
        return it == images.end() ? nullptr : it->second.get();
    }
    UiLib::TFontInfo* GetFont(int index) override { return fonts.GetFont(index); }
    UiLib::CFontTable& GetFontTable() override { return fonts; }
    bool UseAntialiasedText() const override { return antialiased; }

    std::map<std::u16string, std::unique_ptr<UiLib::TImageInfo>> images;
    UiLib::CFontTable fonts;
    bool antialiased = true;
    int lookups = 0;
};

}  // namespace rendertest
