// The GDI+ back-end's fonts: the chain of installed faces behind a skin's
// face, and each character given to the first face that has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uilib/render/gdiplus/GdiplusFont.h"
#include "uilib/render/gdiplus/GdiplusSession.h"

namespace {

// True when name is one of UiLib::kCjkFallbackFaces; each narrow entry is widened one char to one
// wchar_t before comparing.
bool IsCjkFallback(const std::wstring& name) {
    for (const char* face : UiLib::kCjkFallbackFaces)
        if (name == std::wstring(face, face + std::char_traits<char>::length(face))) return true;
    return false;
}

// Frees the handle when the test leaves scope, also when a failed ASSERT returns early.
struct FontOwner {
    UiLib::HFONT font;
    ~FontOwner() { UiLib::DeleteFontHandle(font); }
};

TEST(GdiplusFonts, AMissingSkinFaceGivesWayToAnInstalledCjkFace) {
    FontOwner f{UiLib::CreateFontHandle(u"微软雅黑", 14, false, false, false)};
    ASSERT_NE(f.font, nullptr);
    ASSERT_FALSE(f.font->faces.empty());
    const std::wstring& first = f.font->faces.front().name;
    // On Windows the face itself is installed; under wine a fallback stands in.
    EXPECT_TRUE(first == L"微软雅黑" || IsCjkFallback(first)) << std::string(first.begin(), first.end());
    std::vector<int> faceOf;
    // faceOf gets one face index for each of the two characters; 0 for both means the first face
    // in the chain covers the ideograph and the Latin letter.
    UiLib::PickFaces(*f.font, L"微A", 2, faceOf);
    ASSERT_EQ(faceOf.size(), 2u);
    EXPECT_EQ(faceOf[0], 0);
    EXPECT_EQ(faceOf[1], 0);
    // At size 14 the ascent and descent must be real metrics of the face, not zero.
    EXPECT_GT(f.font->faces.front().ascent, 8.0f);
    EXPECT_GT(f.font->faces.front().descent, 1.0f);
}

// A Latin face without ideographs: Windows' own, else one of the host's
// that wine finds.
std::u16string LatinFace() {
    if (!UiLib::GdiplusReady()) return {};
    // Tried in order; the first family that GDI+ builds and reports available is returned.
    for (const char16_t* face : {u"Tahoma", u"Arial", u"Liberation Sans", u"DejaVu Sans"}) {
        Gdiplus::FontFamily family(reinterpret_cast<const wchar_t*>(face));
        if (family.GetLastStatus() == Gdiplus::Ok && family.IsAvailable()) return face;
    }
    return {};
}

TEST(GdiplusFonts, CharactersTheFaceLacksComeFromTheFallback) {
    const std::u16string latin = LatinFace();
    ASSERT_FALSE(latin.empty());
    FontOwner f{UiLib::CreateFontHandle(latin.c_str(), 14, true, false, false)};
    ASSERT_NE(f.font, nullptr);
    // At least two faces: the requested Latin face first, then a fallback behind it.
    ASSERT_GE(f.font->faces.size(), 2u);
    ASSERT_EQ(f.font->faces.front().name, reinterpret_cast<const wchar_t*>(latin.c_str()));
    std::vector<int> faceOf;
    UiLib::PickFaces(*f.font, L"A微b", 3, faceOf);
    ASSERT_EQ(faceOf.size(), 3u);
    EXPECT_EQ(faceOf[0], 0);
    EXPECT_EQ(faceOf[2], 0);
    // The ideograph the Latin face lacks goes to a later face, which must be one of the CJK
    // fallbacks.
    ASSERT_GT(faceOf[1], 0);
    EXPECT_TRUE(IsCjkFallback(f.font->faces[static_cast<size_t>(faceOf[1])].name));
}

TEST(GdiplusFonts, MetricsComeFromThePreferredFace) {
    const std::u16string latin = LatinFace();
    FontOwner small{UiLib::CreateFontHandle(latin.c_str(), 12, false, false, false)};
    FontOwner large{UiLib::CreateFontHandle(latin.c_str(), 24, false, false, false)};
    UiLib::TFontMetrics a, b;
    ASSERT_TRUE(UiLib::MeasureFontHandle(small.font, a));
    ASSERT_TRUE(UiLib::MeasureFontHandle(large.font, b));
    // Height is ascent plus descent; going from size 12 to 24 about doubles it, the 2 allowing for
    // rounding of each metric.
    EXPECT_EQ(a.height, a.ascent + a.descent);
    EXPECT_GE(a.height, 12);
    EXPECT_NEAR(b.height, 2 * a.height, 2);
    EXPECT_GT(b.aveCharWidth, a.aveCharWidth);
    EXPECT_GE(a.maxCharWidth, a.aveCharWidth);
    EXPECT_FALSE(UiLib::MeasureFontHandle(nullptr, a));
}

}  // namespace
