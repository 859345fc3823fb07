// The CJK face fallback as fontconfig resolves it for the Pango back-end.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "uilib/render/cairo/PangoFont.h"
#include "uilib/render/cairo/PangoShared.h"

namespace {

TEST(Fonts, MissingFaceFallsBackToAnInstalledCjkFace) {
    UiLib::HFONT f = UiLib::CreateFontHandle(u"微软雅黑", 14, false, false, false);
    // The renderer's own context, so that fonts are set up the way the program does it.
    PangoContext* ctx = UiLib::SharedPangoContext();
    PangoFontset* set = pango_font_map_load_fontset(pango_context_get_font_map(ctx), ctx, f->desc,
                                                    pango_language_from_string("zh-cn"));
    PangoFont* font = pango_fontset_get_font(set, 0x5FAE);  // 微
    PangoFontDescription* got = pango_font_describe(font);
    EXPECT_STREQ(pango_font_description_get_family(got), "WenQuanYi Micro Hei");
    pango_font_description_free(got);
    g_object_unref(font);
    g_object_unref(set);
    UiLib::DeleteFontHandle(f);
}

}  // namespace
