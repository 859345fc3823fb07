// The resources linked into the program: the skin archive as the windows
// read it, and the lookup by type, id and icon size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/Resources.h"
#include "uilib/controls/GifImage.h"
#include "uilib/skin/ImageLoader.h"
#include "uilib/skin/MarkupDocument.h"
#include "uilib/skin/SkinArchive.h"
#include "uilib/skin/SkinSource.h"

using namespace UiLib;

TEST(EmbeddedResources, SkinArchiveOpensAndEveryEntryReads)
{
    // ZIPRES 105 is the skin archive. When it is not linked the test is skipped rather than
    // failed.
    const res::ResourceBytes zip = res::FindResource("ZIPRES", 105);
    if (!zip.data)
        GTEST_SKIP() << "resources/skin/ is empty: no skin archive linked";
    CSkinArchive archive;
    // The archive is opened straight from the linked bytes in memory.
    ASSERT_EQ(archive.OpenMemory(zip.data, zip.size), ZR_OK);
    ASSERT_GT(archive.GetEntryCount(), 0);
    int deflated = 0;
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        TZipEntryInfo info;
        ASSERT_EQ(archive.GetEntry(i, &info), ZR_OK);
        const std::string name = info.name.ToUtf8();
        EXPECT_EQ(name.find("./"), std::string::npos) << name;  // stored relative to the skin folder
        // An entry whose compressed size is below its full size counts as deflated.
        if (info.compressedSize < info.uncompressedSize)
            ++deflated;
        std::vector<unsigned char> bytes(info.uncompressedSize);
        uint32_t got = 0;
        const ZRESULT rc = archive.ReadEntry(i, bytes.data(), uint32_t(bytes.size()), &got);
        // Reading into a buffer of exactly the entry's size reports ZR_MORE, and only an empty
        // entry reports ZR_OK. Either way, got must equal the size.
        EXPECT_TRUE(rc == ZR_MORE || (rc == ZR_OK && bytes.empty())) << name << " " << std::hex << rc;
        EXPECT_EQ(got, bytes.size()) << name;
        // Every image the skins ship is within the bounds set for images.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            // Every linked PNG must pass DecodeImage, including its size bounds, and every GIF
            // must load.
            EXPECT_TRUE(DecodeImage(bytes.data(), bytes.size(), 0)) << name << " does not decode";
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".gif") == 0) {
            CGifImage gif;
            EXPECT_TRUE(gif.Load(bytes.data(), bytes.size())) << name << " does not decode";
        }
    }
    // At least one entry must be stored compressed.
    EXPECT_GT(deflated, 0) << "the skin archive is not deflated";
}

TEST(EmbeddedResources, SkinFilesParseThroughTheSkinSource)
{
    CSkinSource source;
    // Adapts res::FindResource's result to the TResourceBytes the skin source expects.
    source.SetResourceFinder([](const char* type, int id) {
        const res::ResourceBytes found = res::FindResource(type, id);
        return TResourceBytes{found.data, found.size};
    });
    // A false result means archive 105 is not linked, so the test is skipped.
    if (!source.UseResourceArchive(105))
        GTEST_SKIP() << "resources/skin/ is empty: no skin archive linked";
    for (const char16_t* name : {u"Setting.xml", u"tool.xml", u"boolean.xml", u"pilaotixing.xml"}) {
        CMarkupDocument doc;
        EXPECT_TRUE(doc.LoadFromFile(source, name)) << CUiString(name).ToUtf8() << ": "
                                             << CUiString(doc.GetLastErrorMessage()).ToUtf8();
        // Each listed file must parse and have the root element Window.
        EXPECT_EQ(CUiString(doc.GetRoot().GetName()), CUiString(u"Window")) << CUiString(name).ToUtf8();
    }
}

TEST(EmbeddedResources, LookupByTypeIdAndSize)
{
    // A wrong id, an unknown type or a null type finds nothing. The type match ignores case, since
    // both spellings return the same data pointer.
    EXPECT_EQ(res::FindResource("ZIPRES", 104).data, nullptr);
    EXPECT_EQ(res::FindResource("NOSUCH", 105).data, nullptr);
    EXPECT_EQ(res::FindResource(nullptr, 105).data, nullptr);
    EXPECT_EQ(res::FindResource("zipres", 105).data, res::FindResource("ZIPRES", 105).data);

    // The 256 px icon 103 is the probe; without it the icon checks are skipped.
    const res::ResourceBytes largest = res::FindIcon(103, 256);
    if (!largest.data)
        GTEST_SKIP() << "no icons linked yet";
    const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Each listed size must be a PNG whose decoded width equals the requested size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const res::ResourceBytes icon = res::FindIcon(103, size);
        ASSERT_NE(icon.data, nullptr) << size;
        ASSERT_GE(icon.size, 8u);
        EXPECT_EQ(std::memcmp(icon.data, pngSignature, 8), 0) << size;
        std::vector<uint32_t> argb;
        int width = 0, height = 0;
        EXPECT_TRUE(DecodeImageArgb(icon.data, icon.size, argb, width, height)) << size;
        EXPECT_EQ(width, size);
    }
    // A size not in the set finds nothing.
    EXPECT_EQ(res::FindIcon(103, 17).data, nullptr);
    // A plain ICON lookup returns the largest size. Icon 101 must have its own data, distinct from
    // icon 103.
    EXPECT_EQ(res::FindResource("ICON", 103).data, largest.data);
    EXPECT_NE(res::FindIcon(101, 16).data, res::FindIcon(103, 16).data);
}
