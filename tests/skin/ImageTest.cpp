// Decoding skin images into premultiplied bitmaps, and the image cache.
#include <cairo.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/skin/ZipFixture.h"
#include "uilib/skin/ImageCache.h"
#include "uilib/skin/ImageLoader.h"
#include "uilib/skin/SkinSource.h"

using namespace UiLib;

namespace {

// RGBA pixels of one row encoded as PNG.
std::string Png(const std::vector<uint32_t>& rgbaPixels)
{
    std::vector<unsigned char> raw;
    for (uint32_t p : rgbaPixels) {
        raw.push_back(uint8_t(p >> 24));
        raw.push_back(uint8_t(p >> 16));
        raw.push_back(uint8_t(p >> 8));
        raw.push_back(uint8_t(p));
    }
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size_t(size)); },
        &out, int(rgbaPixels.size()), 1, 4, raw.data(), 0);
    return out;
}

// The pixel at x of row 0 as the surface holds it: premultiplied 0xAARRGGBB.
uint32_t PixelAt(const TImageInfo* image, int x)
{
    cairo_surface_flush(image->bitmap);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image->bitmap))[x];
}

const std::string kWhiteAndRed = Png({0xFFFFFFFF, 0xFF000080, 0x00000000});

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSkinSource::Instance().Reset();
        zip = tvtest::ZipFixture()
                  .Add("Setting/hybk1.png", kWhiteAndRed)
                  .Add("boolean/fcqo.png", kWhiteAndRed, 0)
                  .Add("broken.png", "not an image")
                  .Build();
        CSkinSource::Instance().SetSkinArchiveMemory(zip.data(), zip.size());
    }
    void TearDown() override
    {
        CSkinSource::Instance().Reset();
        CSkinSource::Instance().SetResourceFinder(nullptr);
    }
    std::vector<unsigned char> zip;
};

}  // namespace

TEST(ImagePixels, PremultiplyAndMask)
{
    struct Case {
        uint32_t rgba;  // decoder pixel R,G,B,A
        uint32_t mask;
        uint32_t argb;  // converted
        bool hasAlpha;
    } cases[] = {
        {0x102030FF, 0, 0xFF102030, false},
        {0xFF804080, 0, 0x80804020, true},           // 255*128/255, 128*128/255, 64*128/255
        {0xFFFFFF00, 0, 0x00000000, true},           // fully transparent: colour goes
        {0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, true},  // masked white
        {0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFF, false},
        {0x00000000, 0, 0x00000000, true},           // a 0 mask matches transparent black only
        {0x000000FF, 0, 0xFF000000, false},
    };
    for (const Case& c : cases) {
        const unsigned char rgba[4] = {uint8_t(c.rgba >> 24), uint8_t(c.rgba >> 16), uint8_t(c.rgba >> 8), uint8_t(c.rgba)};
        uint32_t out = 0x12345678;
        EXPECT_EQ(ConvertPixels(rgba, 1, 1, c.mask, &out, 1), c.hasAlpha) << std::hex << c.rgba;
        EXPECT_EQ(out, c.argb) << std::hex << c.rgba;
    }
}

TEST_F(ImageTest, LoadsArchiveEntriesIntoPremultipliedSurfaces)
{
    for (const char16_t* name : {u"setting\\hybk1.png", u"boolean/fcqo.png"}) {
        std::unique_ptr<TImageInfo> image = LoadImageFile(name, nullptr, 0);
        ASSERT_TRUE(image);
        EXPECT_EQ(cairo_image_surface_get_format(image->bitmap), CAIRO_FORMAT_ARGB32);
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 1);
        EXPECT_TRUE(image->hasAlpha);
        EXPECT_EQ(PixelAt(image.get(), 0), 0xFFFFFFFFu);
        EXPECT_EQ(PixelAt(image.get(), 1), 0x80800000u);
        EXPECT_EQ(PixelAt(image.get(), 2), 0u);
    }
    EXPECT_FALSE(LoadImageFile(u"broken.png", nullptr, 0));
    EXPECT_FALSE(LoadImageFile(u"missing.png", nullptr, 0));
    EXPECT_FALSE(LoadImageFile(nullptr, nullptr, 0));
}

TEST_F(ImageTest, MissingEntryFallsBackToThePathItself)
{
    tvtest::TempDir dir;
    dir.Write("only_here.png", kWhiteAndRed);
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    std::unique_ptr<TImageInfo> relative = LoadImageFile(u"only_here.png", nullptr, 0);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(relative);
    const CUiString absolute = CUiString::FromUtf8(dir.Path() + "/only_here.png");
    EXPECT_TRUE(LoadImageFile(absolute.GetData(), nullptr, 0));
}

TEST_F(ImageTest, CacheKeepsTheFirstMaskAndKeysNamesExactly)
{
    CImageCache cache;
    const TImageInfo* masked = cache.GetImageEx(u"boolean\\fcqo.png", nullptr, 0xFFFFFFFF);
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->maskColor, 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(masked, 0), 0u);  // white became transparent
    EXPECT_EQ(cache.GetImageEx(u"boolean\\fcqo.png", nullptr, 0), masked);
    EXPECT_EQ(cache.GetImage(u"boolean\\fcqo.png"), masked);
    EXPECT_EQ(cache.AddImage(u"boolean\\fcqo.png"), nullptr);  // already there

    // Two spellings of one entry are two records, both decoded.
    const TImageInfo* lower = cache.GetImageEx(u"setting\\hybk1.png");
    const TImageInfo* upper = cache.GetImageEx(u"Setting\\hybk1.png");
    ASSERT_TRUE(lower);
    ASSERT_TRUE(upper);
    EXPECT_NE(lower, upper);
    EXPECT_NE(lower->bitmap, upper->bitmap);
    EXPECT_EQ(PixelAt(upper, 0), 0xFFFFFFFFu);
    EXPECT_EQ(cache.GetCount(), 3);

    EXPECT_EQ(cache.GetImageEx(u"missing.png"), nullptr);
    EXPECT_EQ(cache.GetCount(), 3);
    cache.RemoveAllImages();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.GetImage(u"setting\\hybk1.png"), nullptr);
}

TEST_F(ImageTest, TypedImagesComeFromResourcesById)
{
    std::vector<std::pair<std::string, int>> asked;
    CSkinSource::Instance().SetResourceFinder([&](const char* type, int id) {
        asked.emplace_back(type, id);
        return id == 12 ? TResourceBytes{reinterpret_cast<const unsigned char*>(kWhiteAndRed.data()), kWhiteAndRed.size()}
                        : TResourceBytes{};
    });
    CImageCache cache;
    EXPECT_EQ(cache.AddImage(u"logo.png", u"PNG", 0), nullptr);
    EXPECT_TRUE(asked.empty());  // not even looked for
    const TImageInfo* image = cache.AddImage(u"65548", u"PNG", 0);  // low 16 bits: 12
    ASSERT_TRUE(image);
    EXPECT_EQ(image->resourceType, CUiString(u"PNG"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("PNG"), 12));
    // A missing resource does not fall back to files.
    EXPECT_EQ(cache.AddImage(u"13", u"PNG", 0), nullptr);
}
