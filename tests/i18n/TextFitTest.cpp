// Every text fits its control in every language: the four skins built into
// windows on a private Xvfb with each catalog linked into the program (and
// without one, in Chinese), every text drawn as its control draws it but
// without the clip, and no ink may fall outside the control's text
// rectangle. The texts the program puts on controls at run time (mode
// texts, colour descriptions, health figures at their widest, tips, the
// exercise sections) are tried on their controls the same way. Latin text of
// a translated interface is in a Latin face.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>

#include "app/ColourEngine.h"
#include "app/ModeController.h"
#include "app/ExercisePlayer.h"
#include "app/HealthFormat.h"
#include "i18n/MoCatalog.h"
#include "i18n/Translate.h"
#include "online/TipsFeed.h"
#include "online/TipsTable.h"
#include "online/Utf8.h"
#include "resources/Resources.h"
#include "tests/uilib/SkinWindow.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/core/ControlTexts.h"
#include "uilib/render/cairo/PangoFont.h"
#include "uilib/render/RenderUI.h"

using namespace uitest;

namespace {

namespace fs = std::filesystem;

// A pixel outside the text rectangle with at least this much ink is lost to
// the clip; fainter ones are the anti-aliased fringe of a glyph at the edge.
constexpr uint32_t kVisibleAlpha = 0x40;

// The languages to check: "" is Chinese, the texts as written.
std::vector<std::string> Languages() {
    std::vector<std::string> names = {""};
    for (const auto& entry : fs::directory_iterator(fs::path(TAVOLEN_SOURCE_DIR) / "po"))
        if (entry.path().extension() == ".po") names.push_back(entry.path().stem().string());
    return names;
}

// A language, and the window back-end the skins are built on (the fit
// needs no display, so the headless one must give the same answers).
class TextFit : public ::testing::TestWithParam<std::tuple<std::string, Backend>> {
protected:
    static const std::string& Language() { return std::get<0>(GetParam()); }
    void SetUp() override {
        ASSERT_TRUE(display.Start(std::get<1>(GetParam())));
        if (!Language().empty()) {
            const res::ResourceBytes bytes = res::FindNamedResource("MO", Language().c_str());
            ASSERT_TRUE(bytes.data && catalog.Load(bytes.data, bytes.size)) << Language();
            i18n::UseCatalog(&catalog);
        }
        OnlineTips().Clear();
    }
    void TearDown() override {
        i18n::UseCatalog(nullptr);
        windows.clear();
        display.Stop();
    }

    SkinWindow* Open(const char16_t* file) {
        windows.push_back(std::make_unique<SkinWindow>(file));
        SkinWindow* w = windows.back().get();
        EXPECT_TRUE(w->Open(*display.context, file));
        return w;
    }

    // The visible ink of `text` drawn by `c` outside its text rectangle, in
    // pixels; -1 when the control draws no text of its own.
    static int LostInk(CControlUI* control, const CUiString& text) {
        auto* c = static_cast<CLabelUI*>(control->GetInterface(u"Label"));
        if (!c || !c->GetManager()) return -1;
        const RECT pad = c->GetTextPadding();
        const int width = c->GetFixedWidth() - pad.left - pad.right;
        const int height = c->GetFixedHeight() - pad.top - pad.bottom;
        constexpr int kMargin = 60;
        CRenderContext canvas(width + 2 * kMargin, height + 2 * kMargin);
        RECT rc{kMargin, kMargin, kMargin + width, kMargin + height};
        // A plain label always draws a single line; the others as styled.
        unsigned style = c->GetTextStyle();
        if (CUiString(c->GetClass()) == u"LabelUI") style |= DT_SINGLELINE;
        CRenderUI::DrawPlainText(&canvas, c->GetManager(), rc, text.GetData(), 0xFF000000, c->GetFont(),
                                 style | DT_NOCLIP);
        canvas.Flush();
        int lost = 0;
        for (int y = 0; y < canvas.GetHeight(); ++y)
            for (int x = 0; x < canvas.GetWidth(); ++x) {
                const bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                if (!inside && (canvas.GetPixel(x, y) >> 24) >= kVisibleAlpha) ++lost;
            }
        return lost;
    }

    void ExpectFits(SkinWindow* w, const char16_t* name, const std::string& utf8) {
        CControlUI* c = w->Find(name);
        ASSERT_NE(c, nullptr) << CUiString(name).ToUtf8();
        EXPECT_EQ(LostInk(c, CUiString::FromUtf8(utf8)), 0)
            << w->GetSkinFile().ToUtf8() << " " << CUiString(name).ToUtf8() << ": \"" << utf8 << "\" is clipped";
    }

    SkinDisplay display;
    std::vector<std::unique_ptr<SkinWindow>> windows;
    i18n::MoCatalog catalog;
};

TEST_P(TextFit, EveryTextOfTheSkinsFitsItsControl) {
    int checked = 0;
    for (const char16_t* file : {u"Setting.xml", u"tool.xml", u"boolean.xml", u"pilaotixing.xml"}) {
        SkinWindow* w = Open(file);
        for (const TControlText& t : CollectControlTexts(w->GetManager().GetRoot())) {
            if (t.text.IsEmpty()) continue;  // a tooltip: its window takes the text's size
            const int lost = LostInk(t.control, t.text);
            EXPECT_EQ(lost, 0) << CUiString(file).ToUtf8() << " " << t.control->GetName().ToUtf8() << ": \""
                               << t.text.ToUtf8() << "\" loses " << lost << " pixels";
            ++checked;
        }
    }
    EXPECT_GE(checked, 40);
}

TEST_P(TextFit, EveryTextTheProgramShowsFitsItsControl) {
    SkinWindow* settings = Open(u"Setting.xml");
    SkinWindow* tool = Open(u"tool.xml");
    for (ProtectionLook look : {ProtectionLook::Paused, ProtectionLook::Manual, ProtectionLook::Intelligent}) {
        ExpectFits(settings, u"txt_mode", ModeText(look));
        ExpectFits(tool, u"ModeText", ModeText(look));
    }
    for (int colour = 1; colour <= 5; ++colour) ExpectFits(settings, u"txt_yanse", ColourDescription(colour));
    ExpectFits(settings, u"txt_yanse", NightColoursText());
    for (TintReach reach : {TintReach::Approximate, TintReach::None})
        ExpectFits(settings, u"txt_yanse", ColourOptionText(1, reach));
    // The widest figures: two-digit minutes, "24.0" hours, a two-digit date.
    for (double seconds : {0.0, 3629.0, 86429.0}) {
        ExpectFits(settings, u"txt_diuannaoshiyong", FormatDuration(seconds));
        ExpectFits(settings, u"txt_pilaoshiyong", FormatDuration(seconds));
    }
    for (double seconds : {0.0, 3600.0}) ExpectFits(settings, u"txt_tongjixinxi", FormatFatigueCountdown(seconds));
    ExpectFits(settings, u"txt_riqi", MakeDateLabel(1798675200));  // 2026-12-31
    for (unsigned tip = 0; tip < 18; ++tip) ExpectFits(settings, u"HuYantieshi", Utf16ToUtf8(ShownTip(tip)));
    for (int section = 1; section <= 5; ++section) {
        ExpectFits(settings, u"text_yb_xiaojie", i18n::Tr(ExerciseSectionText(section).title));
        ExpectFits(settings, u"text_yb_xiaojie_sm", i18n::Tr(ExerciseSectionText(section).instruction));
    }
}

// The face that draws a Latin letter of the skin face "微软雅黑".
std::string FaceOfLatinText() {
    HFONT f = CreateFontHandle(u"微软雅黑", 14, false, false, false);
    PangoContext* ctx = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoFontset* set =
        pango_font_map_load_fontset(pango_cairo_font_map_get_default(), ctx, f->desc, pango_language_get_default());
    PangoFont* font = pango_fontset_get_font(set, 'A');
    PangoFontDescription* got = pango_font_describe(font);
    const std::string family = pango_font_description_get_family(got);
    pango_font_description_free(got);
    g_object_unref(font);
    g_object_unref(set);
    g_object_unref(ctx);
    DeleteFontHandle(f);
    return family;
}

TEST_P(TextFit, LatinTextOfATranslationIsInALatinFace) {
    EXPECT_EQ(FaceOfLatinText(), Language().empty() ? "WenQuanYi Micro Hei" : "Liberation Sans");
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Combine(::testing::ValuesIn(Languages()),
                                            ::testing::Values(Backend::X11, Backend::Headless)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, Backend>>& info) {
                             const std::string& language = std::get<0>(info.param);
                             return (language.empty() ? std::string("zh") : language) +
                                    (std::get<1>(info.param) == Backend::X11 ? "_X11" : "_Headless");
                         });

}  // namespace
