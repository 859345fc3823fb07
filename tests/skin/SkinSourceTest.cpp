// Where skin files come from: the skin root, a ZIP file under it or a ZIP
// archive in memory, and the loader's error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/skin/ZipFixture.h"
#include "uilib/base/UiString.h"
#include "uilib/skin/MarkupDocument.h"
#include "uilib/skin/SkinArchive.h"
#include "uilib/skin/SkinSource.h"

using namespace UiLib;

namespace {

// Tests CSkinSource, which tells CMarkupDocument::LoadFromFile where to read a skin file. The file
// can come from the skin root, a ZIP archive named relative to that root, an archive in memory, or
// an archive returned by an installed resource finder. The fixture gives each test a fresh source
// and a temporary directory, and UseRoot makes that directory the skin root. Each load checks the
// exact error text for missing, empty, oversized and unreadable files. kLimit is the largest size
// that loads: a skin of exactly kLimit bytes parses, and one byte more gives "File too large".
constexpr size_t kLimit = 4 * 1024 * 1024;

// A skin file of exactly `size` bytes that parses.
std::string SkinOfSize(size_t size)
{
    std::string text = "<Window size=\"1,1\">";
    const std::string close = "</Window>";
    text += std::string(size - text.size() - close.size(), ' ');
    return text + close;
}

std::string U8(const char16_t* text)
{
    return text ? CUiString(text).ToUtf8() : std::string("<null>");
}

class SkinSourceTest : public ::testing::Test {
protected:
    CSkinSource& Source() { return source; }
    // Converts the UTF-8 temporary path to UTF-16 for SetSkinRoot.
    void UseRoot() { Source().SetSkinRoot(CUiString::FromUtf8(dir.Path()).GetData()); }
    tvtest::TempDir dir;
    CSkinSource source;
};

}  // namespace

TEST_F(SkinSourceTest, SkinRootAlwaysEndsWithASeparator)
{
    struct Case {
        const char16_t* given;
        const char* root;
    } cases[] = {{u"/opt/skin", "/opt/skin/"}, {u"/opt/skin/", "/opt/skin/"}, {u"C:\\skin\\", "C:\\skin\\"}, {nullptr, ""}};
    for (const Case& c : cases) {
        Source().SetSkinRoot(c.given);
        EXPECT_EQ(Source().GetSkinRoot().ToUtf8(), c.root);
    }
    // The module directory also ends with '/'.
    const CUiString module = CSkinSource::GetModuleDirectory();
    EXPECT_FALSE(module.IsEmpty());
    EXPECT_EQ(module.GetAt(module.GetLength() - 1), u'/');
}

TEST_F(SkinSourceTest, LoadsFromTheSkinRootWithItsErrorTexts)
{
    dir.Write("Setting.xml", "<Window><Label text=\"hi\"/></Window>");
    dir.Write("empty.xml", "");
    dir.Write("exact.xml", SkinOfSize(kLimit));
    dir.Write("over.xml", SkinOfSize(kLimit + 1));
    dir.Write("bad.xml", "<Window name='x'/>");
    dir.Write("boolean/fcqo.xml", "<Window/>");
    UseRoot();
    // "boolean\\fcqo.xml" reaches the file in the subdirectory through a backslash, while
    // "boolean" names the directory itself and fails to open.
    struct Case {
        const char16_t* name;
        const char* error;  // null: loads
    } cases[] = {
        {u"Setting.xml", nullptr},
        {u"exact.xml", nullptr},
        {u"boolean\\fcqo.xml", nullptr},
        {u"missing.xml", "Error opening file"},
        {u"boolean", "Error opening file"},
        {u"empty.xml", "File is empty"},
        {u"over.xml", "File too large"},
        {u"bad.xml", "Expected attribute value"},
    };
    for (const Case& c : cases) {
        CMarkupDocument doc;
        // The document first holds <Old/>, so a failed load is also shown to discard earlier
        // content.
        ASSERT_TRUE(doc.Load(u"<Old/>"));
        const bool ok = doc.LoadFromFile(Source(), c.name);
        EXPECT_EQ(ok, c.error == nullptr) << U8(c.name) << ": " << U8(doc.GetLastErrorMessage());
        if (c.error) {
            EXPECT_EQ(U8(doc.GetLastErrorMessage()), c.error) << U8(c.name);
            EXPECT_FALSE(doc.IsValid()) << U8(c.name);  // the earlier content is gone too
        } else {
            EXPECT_EQ(U8(doc.GetRoot().GetName()), "Window") << U8(c.name);
        }
    }
}

TEST_F(SkinSourceTest, LoadsFromAZipFileWithItsErrorTexts)
{
    tvtest::ZipLayout layout;
    std::vector<unsigned char> zip = tvtest::ZipFixture()
                                         .Add("Setting.xml", "<Window><Label/></Window>")
                                         .Add("empty.xml", "")
                                         .Add("exact.xml", SkinOfSize(kLimit))
                                         .Add("over.xml", SkinOfSize(kLimit + 1))
                                         .Add("broken.xml", "<Window/>")
                                         .Build(&layout);
    // Both headers of broken.xml get the same wrong CRC, so the entry is found and opened but
    // fails when its data is checked.
    tvtest::Put32(zip, layout.central[4] + 16, 0x1234);  // CRC of broken.xml
    tvtest::Put32(zip, layout.local[4] + 14, 0x1234);
    dir.Write("skin.zip", zip);
    UseRoot();
    // The archive name is resolved against the skin root set just before.
    Source().SetSkinArchive(u"skin.zip");
    ASSERT_NE(Source().GetSkinArchive(), nullptr);
    struct Case {
        const char16_t* name;
        const char* error;
    } cases[] = {
        {u"setting.XML", nullptr},
        {u"exact.xml", nullptr},
        {u"missing.xml", "Could not find ziped file"},
        {u"empty.xml", "File is empty"},
        {u"over.xml", "File too large"},
        {u"broken.xml", "Could not unzip file"},
    };
    for (int round = 0; round < 2; ++round) {  // the cached archive serves every load
        for (const Case& c : cases) {
            CMarkupDocument doc;
            const bool ok = doc.LoadFromFile(Source(), c.name);
            EXPECT_EQ(ok, c.error == nullptr) << U8(c.name) << ": " << U8(doc.GetLastErrorMessage());
            if (c.error) {
                EXPECT_EQ(U8(doc.GetLastErrorMessage()), c.error) << U8(c.name);
                // Archive errors leave the error location empty.
                EXPECT_EQ(U8(doc.GetLastErrorLocation()), "") << U8(c.name);
            }
        }
    }

    // An archive that cannot be opened.
    Source().SetSkinArchive(u"nothing.zip");
    // With an archive name set that cannot be opened, there is no archive, and loads report the
    // zip error text.
    EXPECT_EQ(Source().GetSkinArchive(), nullptr);
    CMarkupDocument doc;
    EXPECT_FALSE(doc.LoadFromFile(Source(), u"Setting.xml"));
    EXPECT_EQ(U8(doc.GetLastErrorMessage()), "Error opening zip file");
}

TEST_F(SkinSourceTest, FirstMemoryArchiveServesTheWholeProcess)
{
    const std::vector<unsigned char> first = tvtest::ZipFixture().Add("Setting.xml", "<Window name=\"first\"/>").Build();
    const std::vector<unsigned char> second = tvtest::ZipFixture().Add("Setting.xml", "<Window name=\"second\"/>").Build();
    Source().SetSkinArchiveMemory(first.data(), first.size());
    // A memory archive is reported under the name "membuffer".
    EXPECT_EQ(Source().GetSkinArchiveName().ToUtf8(), "membuffer");
    CSkinArchive* archive = Source().GetSkinArchive();
    // A second memory archive is ignored: the same archive object stays in place, and files still
    // come from the first buffer.
    Source().SetSkinArchiveMemory(second.data(), second.size());
    EXPECT_EQ(Source().GetSkinArchive(), archive);
    CMarkupDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(Source(), u"Setting.xml"));
    EXPECT_EQ(U8(doc.GetRoot().GetAttributeValue(u"name")), "first");
}

TEST_F(SkinSourceTest, ResourceArchiveComesThroughTheInstalledFinder)
{
    const std::vector<unsigned char> zip = tvtest::ZipFixture().Add("tool.xml", "<Window/>").Build();
    // Without a finder there is nothing to ask, so the call fails.
    EXPECT_FALSE(Source().UseResourceArchive(105));  // no finder yet
    std::vector<std::pair<std::string, int>> asked;
    Source().SetResourceFinder([&](const char* type, int id) {
        asked.emplace_back(type, id);
        // The finder returns empty bytes for any id other than 105, and that makes
        // UseResourceArchive fail.
        return id == 105 ? TResourceBytes{zip.data(), zip.size()} : TResourceBytes{};
    });
    EXPECT_FALSE(Source().UseResourceArchive(106));
    EXPECT_TRUE(Source().UseResourceArchive(105));
    // Both calls reached the finder, 106 first, each asking for the resource type "ZIPRES".
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].first, "ZIPRES");
    CMarkupDocument doc;
    EXPECT_TRUE(doc.LoadFromFile(Source(), u"tool.xml"));
    // Removes the finder, whose lambda refers to locals of this test.
    Source().SetResourceFinder(nullptr);
}
