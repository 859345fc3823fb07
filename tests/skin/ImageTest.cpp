// Decoding skin images into premultiplied bitmaps, what is refused before
// decoding, where image names resolve, and the image cache.
#include <stb_image_write.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "tests/skin/ZipFixture.h"
#include "uilib/controls/GifImage.h"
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

// The pixel at x of row 0 as the bitmap holds it: premultiplied 0xAARRGGBB.
uint32_t PixelAt(const TImageInfo* image, int x)
{
    int rowPixels = 0;
    const uint32_t pixel = LockBitmapPixels(image->bitmap, rowPixels)[x];
    UnlockBitmapPixels(image->bitmap);
    return pixel;
}

const std::string kWhiteAndRed = Png({0xFFFFFFFF, 0xFF000080, 0x00000000});

void Put16(std::string& out, int value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

// A GIF with a canvas x height screen and `frames` frames of one pixel at
// its top-left corner, each after a control block with `disposal`.
// A GIF the fuzzer found: its first graphic control block is 6 bytes long.
const unsigned char kGifWithSixByteControlBlock[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0xff, 0x00, 0x21, 0xf9, 0x06, 0x7e, 0x0c, 0x05, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x21, 0xf9, 0x04, 0x0c, 0x05,
    0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44,
    0x01, 0x00, 0x21, 0xf9, 0x04, 0x0c, 0x05, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x54, 0x78, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b,
};

std::string Gif(int width, int height, int frames, int disposal = 1)
{
    std::string g = "GIF89a";
    Put16(g, width);
    Put16(g, height);
    g += std::string("\x80\0\0" "\xFF\0\0" "\0\xFF\0", 9);  // two colours: red, green
    for (int i = 0; i < frames; ++i) {
        g += std::string("\x21\xF9\x04", 3);
        g += char(disposal << 2);
        g += std::string("\x05\0\0\0", 4);  // 50 ms, no transparency
        g += std::string("\x2C\0\0\0\0\x01\0\x01\0\0", 10);
        g += std::string("\x02\x02\x44\x01\0", 5);  // LZW: clear, red, end
    }
    return g + ';';
}

std::string Chunk(const char* type, const std::string& data)
{
    std::string out;
    for (int shift : {24, 16, 8, 0})
        out += char((data.size() >> shift) & 0xFF);
    const std::string body = type + data;
    out += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    for (int shift : {24, 16, 8, 0})
        out += char((crc >> shift) & 0xFF);
    return out;
}

// A 1 x 1 RGBA PNG whose pixel data inflates to `size` bytes of zeros (the
// image itself needs 5).
std::string PngOfOnePixelInflatingTo(size_t size)
{
    const std::string raw(size, '\0');
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(packedSize);
    const std::string header("\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 13);
    return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

// A 2 x 2 image written by one of stb's writers (BMP, JPEG, TGA).
template <typename Writer>
std::string Encoded(Writer write)
{
    const unsigned char pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::string out;
    write([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size_t(size)); },
          &out, 2, 2, 3, pixels);
    return out;
}

std::string OneFrameGif() { return Gif(1, 1, 1); }

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.Reset();
        zip = tvtest::ZipFixture()
                  .Add("Setting/hybk1.png", kWhiteAndRed)
                  .Add("boolean/fcqo.png", kWhiteAndRed, 0)
                  .Add("broken.png", "not an image")
                  .Build();
        source.SetSkinArchiveMemory(zip.data(), zip.size());
    }
    void TearDown() override
    {
        source.Reset();
        source.SetResourceFinder(nullptr);
    }
    std::vector<unsigned char> zip;
    CSkinSource source;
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
        std::unique_ptr<TImageInfo> image = LoadImageFile(source, name, nullptr, 0);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 3);
        EXPECT_EQ(image->height, 1);
        EXPECT_TRUE(image->hasAlpha);
        EXPECT_EQ(PixelAt(image.get(), 0), 0xFFFFFFFFu);
        EXPECT_EQ(PixelAt(image.get(), 1), 0x80800000u);
        EXPECT_EQ(PixelAt(image.get(), 2), 0u);
    }
    EXPECT_FALSE(LoadImageFile(source, u"broken.png", nullptr, 0));
    EXPECT_FALSE(LoadImageFile(source, u"missing.png", nullptr, 0));
    EXPECT_FALSE(LoadImageFile(source, nullptr, nullptr, 0));
}

// A name the package does not hold is not looked for anywhere else: not in
// the current directory, not as a path of its own, not above the skin root.
TEST_F(ImageTest, ImagesComeOnlyFromTheSkinPackage)
{
    tvtest::TempDir dir;
    dir.Write("Setting/only_here.png", kWhiteAndRed);
    dir.Write("Skin/inside.png", kWhiteAndRed);
    dir.Write("Skin/inside.gif", OneFrameGif());
    dir.Write("outside.png", kWhiteAndRed);
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    CGifImage gif;

    // From the archive.
    const bool fromCurrentDirectory = bool(LoadImageFile(source, u"Setting\\only_here.png", nullptr, 0));
    const bool absolute = bool(LoadImageFile(source, CUiString::FromUtf8(dir.Path() + "/outside.png").GetData(), nullptr, 0));
    const bool gifFromCurrentDirectory = gif.LoadFile(source, u"Skin/inside.gif");

    // From a skin root on disk, and from a relative one.
    source.Reset();
    source.SetSkinRoot(CUiString::FromUtf8(dir.Path() + "/Skin").GetData());
    const bool inside = bool(LoadImageFile(source, u"inside.png", nullptr, 0));
    const bool gifInside = gif.LoadFile(source, u"inside.gif");
    const bool above = bool(LoadImageFile(source, u"..\\outside.png", nullptr, 0));
    const bool rooted = bool(LoadImageFile(source, CUiString::FromUtf8(dir.Path() + "/outside.png").GetData(), nullptr, 0));
    source.SetSkinRoot(u"Skin");
    const bool relativeRoot = bool(LoadImageFile(source, u"inside.png", nullptr, 0));
    ASSERT_EQ(chdir(cwd), 0);

    EXPECT_FALSE(fromCurrentDirectory);
    EXPECT_FALSE(absolute);
    EXPECT_FALSE(gifFromCurrentDirectory);
    EXPECT_TRUE(inside);
    EXPECT_TRUE(gifInside);
    EXPECT_FALSE(above);
    EXPECT_FALSE(rooted);
    EXPECT_FALSE(relativeRoot);
}

// Files the skins never use, or whose header asks for more than any skin
// draws, are refused from their header: at once, with nothing allocated for
// their pixels (the decoder would take gigabytes and a minute on some).
TEST(ImageBounds, RefusedFromTheHeaderAtOnce)
{
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"GIF canvas 4000x4000, 40 frames", Gif(4000, 4000, 40)},
        {"GIF canvas 4096x4096, 2 frames", Gif(4096, 4096, 2)},
        {"GIF canvas 5000x1", Gif(5000, 1, 1)},
        {"GIF of 65 frames", Gif(1, 1, 65)},
        {"GIF restoring to the previous frame", Gif(2, 2, 3, 3)},
        // Found by the fuzzer: a 6-byte graphic control block, which the
        // decoder skips without its sub-blocks, hid a later frame's
        // "restore to previous" from the header walk.
        {"GIF with a graphic control block of 6 bytes",
         std::string(reinterpret_cast<const char*>(kGifWithSixByteControlBlock), sizeof kGifWithSixByteControlBlock)},
        {"PNG 4097 wide", Png(std::vector<uint32_t>(4097, 0xFF0000FF))},
        {"PNG inflating to 16 MiB", PngOfOnePixelInflatingTo(16 << 20)},
        {"BMP", Encoded(stbi_write_bmp_to_func)},
        {"JPEG", Encoded([](stbi_write_func* f, void* c, int w, int h, int n, const void* d) {
             return stbi_write_jpg_to_func(f, c, w, h, n, d, 90);
         })},
        {"TGA", Encoded(stbi_write_tga_to_func)},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(DecodeImage(bytes, c.bytes.size(), 0)) << c.what;
        CGifImage gif;
        EXPECT_FALSE(gif.Load(bytes, c.bytes.size())) << c.what;
        std::vector<uint32_t> argb;
        int width = 0, height = 0;
        EXPECT_FALSE(DecodeImageArgb(bytes, c.bytes.size(), argb, width, height)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250)) << c.what;
    }
    // Within the bounds, the same kinds of file decode.
    const std::string gif = Gif(248, 248, 12);
    CGifImage animation;
    EXPECT_TRUE(animation.Load(reinterpret_cast<const unsigned char*>(gif.data()), gif.size()));
    EXPECT_EQ(animation.GetFrameCount(), 12);
    const std::string padded = PngOfOnePixelInflatingTo(1000);
    EXPECT_TRUE(DecodeImage(reinterpret_cast<const unsigned char*>(padded.data()), padded.size(), 0));
}

TEST_F(ImageTest, CacheKeepsTheFirstMaskAndKeysNamesExactly)
{
    CImageCache cache;
    cache.SetSource(&source);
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
    source.SetResourceFinder([&](const char* type, int id) {
        asked.emplace_back(type, id);
        return id == 12 ? TResourceBytes{reinterpret_cast<const unsigned char*>(kWhiteAndRed.data()), kWhiteAndRed.size()}
                        : TResourceBytes{};
    });
    CImageCache cache;
    cache.SetSource(&source);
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
