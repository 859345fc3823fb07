// Presentation records as the forms show them: which control of which
// window gets what, and in which order.
#include "forms/FormsLook.h"
#include "tests/forms/LookCase.h"

#include <gtest/gtest.h>

namespace {

// The buttons take the same look as the mode, and restartModeTextTimer is set, which the expected
// ops place last as "Tool timer2000 restart 3000". With the default empty strength, btn_mode gets
// an empty text and the tray tooltip carries the mode text alone.
Presentation Announced(ProtectionLook look, const char* text, const char* strength = "") {
    Presentation p;
    p.mode = Presentation::Mode{look, text, strength};
    p.buttons = look;
    p.restartModeTextTimer = true;
    return p;
}

// Sets only the colour options, so every op in the colour test comes from them.
Presentation WithColours(bool enabled, int chosen, const char* text) {
    Presentation p;
    p.colours = ColourOptionsState{enabled, chosen, text};
    return p;
}

using Case = LookCase<Presentation>;

}  // namespace

// In "manual", the strength badge puts "ButtonT4 text 40%" before the ButtonT3 image, and the
// tooltip joins mode text and strength with one space. In "paused", slider 0 makes "slider1 value
// 0" the first op.
TEST(FormsLook, EachRecordWritesItsControlsAndTheTimerRestartComesLast) {
    Presentation paused = Announced(ProtectionLook::Paused, "已暂停护眼");
    paused.slider = 0;
    Presentation manual = Announced(ProtectionLook::Manual, "手动护眼中", "40%");
    manual.strengthBadge = "40%";
    // A badge and slider value with no mode: two ops, the slider first.
    Presentation badge;
    badge.strengthBadge = "57%";
    badge.slider = 57;
    // Buttons alone give the ButtonT3 image and the ButtonT4 hide, with no mode text and no timer
    // restart.
    Presentation pausedButtons;
    pausedButtons.buttons = ProtectionLook::Paused;
    // toolWindowShown false maps to the single op "Tool window hide".
    Presentation hidden;
    hidden.toolWindowShown = false;

    const Case cases[] = {
        {"paused",
         paused,
         {"Settings slider1 value 0", "Settings txt_mode1 bkimage setting\\hybk2.png",
          "Settings txt_mode colour FF2C2C2C", "Settings txt_mode text 已暂停护眼",
          "Settings btn_mode image setting\\LOGO08zt.png", "Settings btn_mode text ",
          "Settings tray tooltip 已暂停护眼", "Tool ButtonT3 image tool\\ButtonT32.png", "Tool ButtonT4 hide",
          "Tool ModeText text 已暂停护眼", "Tool ModeText show", "Tool timer2000 restart 3000"}},
        {"manual",
         manual,
         {"Settings txt_mode1 bkimage setting\\hybk1.png", "Settings txt_mode colour FF4FB6AB",
          "Settings txt_mode text 手动护眼中", "Settings btn_mode image setting\\LOGO_08_1.png",
          "Settings btn_mode text 40%", "Settings tray tooltip 手动护眼中 40%", "Tool ButtonT4 text 40%",
          "Tool ButtonT3 image tool\\ButtonT31.png", "Tool ButtonT4 show", "Tool ModeText text 手动护眼中",
          "Tool ModeText show", "Tool timer2000 restart 3000"}},
        {"intelligent",
         Announced(ProtectionLook::Intelligent, "智能护眼中"),
         {"Settings txt_mode1 bkimage setting\\hybk1.png", "Settings txt_mode colour FF4FB6AB",
          "Settings txt_mode text 智能护眼中", "Settings btn_mode image setting\\LOGO_08.png",
          "Settings btn_mode text ", "Settings tray tooltip 智能护眼中",
          "Tool ButtonT3 image tool\\ButtonT30.png", "Tool ButtonT4 hide", "Tool ModeText text 智能护眼中",
          "Tool ModeText show", "Tool timer2000 restart 3000"}},
        {"a stepper move", badge, {"Settings slider1 value 57", "Tool ButtonT4 text 57%"}},
        {"the paused look without an announcement",
         pausedButtons,
         {"Tool ButtonT3 image tool\\ButtonT32.png", "Tool ButtonT4 hide"}},
        {"the tool window hidden", hidden, {"Tool window hide"}},
        {"nothing", Presentation(), {}},
    };
    // Same check as the exercise test, with ShowOnForms as the mapping.
    for (const Case& c : cases) EXPECT_EQ(Shown(c.record, ShowOnForms), c.ops) << c.what;
}

// Disabled: all five options are disabled, the text is set, then all five are deselected. Enabled:
// all five are enabled, then the chosen one is selected and the text set. Colour 1 also has its
// disabled image cleared. Chosen 0 with an empty text gives nothing past the enables.
TEST(FormsLook, ColourOptionsAreRefusedAllOrChosenOne) {
    const Case cases[] = {
        {"refused at night",
         WithColours(false, 0, "开启夜间助眠下 无法使用该颜色"),
         {"Settings opt_yanse1 disable", "Settings opt_yanse2 disable", "Settings opt_yanse3 disable",
          "Settings opt_yanse4 disable", "Settings opt_yanse5 disable",
          "Settings txt_yanse text 开启夜间助眠下 无法使用该颜色", "Settings opt_yanse1 deselect",
          "Settings opt_yanse2 deselect", "Settings opt_yanse3 deselect", "Settings opt_yanse4 deselect",
          "Settings opt_yanse5 deselect"}},
        {"colour 3",
         WithColours(true, 3, "green"),
         {"Settings opt_yanse1 enable", "Settings opt_yanse2 enable", "Settings opt_yanse3 enable",
          "Settings opt_yanse4 enable", "Settings opt_yanse5 enable", "Settings opt_yanse3 select",
          "Settings txt_yanse text green"}},
        {"colour 1 loses its disabled image",
         WithColours(true, 1, "recommended"),
         {"Settings opt_yanse1 enable", "Settings opt_yanse2 enable", "Settings opt_yanse3 enable",
          "Settings opt_yanse4 enable", "Settings opt_yanse5 enable", "Settings opt_yanse1 select",
          "Settings txt_yanse text recommended", "Settings opt_yanse1 disimage "}},
        {"no colour known: only enabled",
         WithColours(true, 0, ""),
         {"Settings opt_yanse1 enable", "Settings opt_yanse2 enable", "Settings opt_yanse3 enable",
          "Settings opt_yanse4 enable", "Settings opt_yanse5 enable"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.record, ShowOnForms), c.ops) << c.what;
}
