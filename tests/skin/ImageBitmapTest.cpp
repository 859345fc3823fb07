// Decoded images as the render engine draws them, on every back-end:
// premultiplied pixels, alpha kept, blended over what lies below.
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uilib/render/RenderContext.h"
#include "uilib/render/RenderUI.h"
#include "uilib/skin/ImageBitmap.h"

namespace {

// One row of R,G,B,A pixels as PNG bytes.
std::string PngRow(const std::vector<unsigned char>& rgba)
{
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size_t(size)); },
        &out, int(rgba.size() / 4), 1, 4, rgba.data(), 0);
    return out;
}

// Channels of 0xAARRGGBB within one step of rounding.
bool Near(uint32_t got, uint32_t want)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

TEST(ImageBitmap, HalfTransparentPixelsArePremultipliedAndBlended)
{
    // Half-transparent red, opaque blue, transparent.
    const std::string png = PngRow({255, 0, 0, 128, 0, 0, 255, 255, 0, 0, 0, 0});
    auto image = UiLib::DecodeImage(reinterpret_cast<const unsigned char*>(png.data()), png.size(), 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 1);
    EXPECT_TRUE(image->hasAlpha);

    const UiLib::RECT all{0, 0, 3, 1};
    UiLib::CRenderContext onClear(3, 1);
    UiLib::CRenderUI::DrawBitmap(&onClear, image->bitmap, all, all, all, {}, true);
    EXPECT_EQ(onClear.GetPixel(0, 0), 0x80800000u);
    EXPECT_EQ(onClear.GetPixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(onClear.GetPixel(2, 0), 0u);

    UiLib::CRenderContext onWhite(3, 1);
    UiLib::CRenderUI::FillColor(&onWhite, all, 0xFFFFFFFF);
    UiLib::CRenderUI::DrawBitmap(&onWhite, image->bitmap, all, all, all, {}, true);
    EXPECT_PRED2(Near, onWhite.GetPixel(0, 0), 0xFFFF7F7Fu);
    EXPECT_EQ(onWhite.GetPixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(onWhite.GetPixel(2, 0), 0xFFFFFFFFu);
}

}  // namespace
