// The control base: the common attribute vocabulary, painting of
// background colour, image and border, and what setters repaint.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/uilib/UiFixture.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/render/RenderUI.h"
#include "uilib/skin/SkinSource.h"

using namespace uitest;

using Control = OffscreenUi;

TEST_F(Control, BackgroundAlphaDecidesWhatIsFilled) {
    Build(u"<Window bktrans=\"true\"><VerticalLayout>"
          u"<Control name=\"none\" float=\"true\" pos=\"0,0,40,40\" bkcolor=\"00ffffff\"/>"
          u"<Control name=\"half\" float=\"true\" pos=\"50,0,90,40\" bkcolor=\"  80ffffff\"/>"
          u"<Control name=\"opaque\" float=\"true\" pos=\"100,0,140,40\" bkcolor=\"#FF4FB6AB\"/>"
          u"</VerticalLayout></Window>");
    EXPECT_EQ(Pixel(20, 20), 0u);
    EXPECT_EQ(Pixel(70, 20) >> 24, 0x80u);
    EXPECT_EQ(Pixel(120, 20), 0xFF4FB6ABu);
    // Painted for its top half only, a translucent colour still fills the
    // whole item; an opaque one only the paint rectangle (the engine's
    // calls, seen here without a container's clip).
    CRenderContext hdc(40, 40);
    CControlUI half, opaque;
    half.SetBkColor(0x80FFFFFF);
    opaque.SetBkColor(0xFF4FB6AB);
    for (CControlUI* c : {&half, &opaque}) c->SetPos({0, 0, 40, 40});
    half.DoPaint(&hdc, {0, 0, 40, 20});
    EXPECT_EQ(hdc.GetPixel(10, 30) >> 24, 0x80u);
    CRenderContext hdc2(40, 40);
    opaque.DoPaint(&hdc2, {0, 0, 40, 20});
    EXPECT_EQ(hdc2.GetPixel(10, 10), 0xFF4FB6ABu);
    EXPECT_EQ(hdc2.GetPixel(10, 30), 0u);
}

TEST_F(Control, BorderSizeWithFourValuesSetsTheSidesOnly) {
    CControlUI c;
    c.SetAttribute(u"bordersize", u"1,2,3,4");
    EXPECT_EQ(c.GetBorderSides(), (RECT{1, 2, 3, 4}));
    EXPECT_EQ(c.GetBorderSize(), 0);
    c.SetAttribute(u"bordersize", u"0");
    EXPECT_EQ(c.GetBorderSides(), (RECT{1, 2, 3, 4}));
    EXPECT_EQ(c.GetBorderSize(), 0);
    c.SetAttribute(u"leftbordersize", u"-2");
    EXPECT_EQ(c.GetBorderSides().left, 1);
}

TEST_F(Control, AttributeValuesReadAsFarAsTheyGo) {
    struct Case {
        const char16_t* name;
        const char16_t* value;
        RECT expected;  // GetAttributeRect
    };
    const Case cases[] = {
        {u"padding", u"1,2", {1, 2, 0, 0}},
        {u"padding", u"5,6,7,8", {5, 6, 7, 8}},
        {u"bkcolor", u"#FF4FB6AB", {static_cast<int>(0xFF4FB6ABu), 0, 0, 0}},
        {u"bkcolor", u"zz", {0, 0, 0, 0}},
        {u"bordercolor", u"00ffffff", {0x00FFFFFF, 0, 0, 0}},
        {u"width", u"-5", {0, 0, 0, 0}},  // negative sizes are ignored
        {u"minwidth", u"12", {12, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CControlUI control;
        control.SetAttribute(c.name, c.value);
        EXPECT_EQ(control.GetAttributeRect(c.name), c.expected)
            << CUiString(c.name).ToUtf8() << "=" << CUiString(c.value).ToUtf8();
    }
    CControlUI control;
    control.SetAttribute(u"visible", u"TRUE");  // only the exact "true" is true
    EXPECT_FALSE(control.IsVisible());
    control.SetAttribute(u"Visible", u"true");  // names are case-sensitive
    EXPECT_FALSE(control.IsVisible());
}

TEST_F(Control, AttributeListStopsAtTheFirstMalformedPair) {
    CControlUI c;
    c.ApplyAttributeList(u"name=\"a\" text=\"b c\" width=\"5\"  height=\"6\"");
    EXPECT_EQ(c.GetName(), CUiString(u"a"));
    EXPECT_EQ(c.GetText(), CUiString(u"b c"));
    EXPECT_EQ(c.GetFixedWidth(), 5);
    EXPECT_EQ(c.GetFixedHeight(), 0);  // two spaces end the list
}

TEST_F(Control, SettersThatChangeNothingDoNotRepaint) {
    Build(u"<Window><VerticalLayout><Label name=\"l\" text=\"same\"/></VerticalLayout></Window>");
    CControlUI* l = Find(u"l");
    manager.Invalidate({});
    l->SetText(u"same");
    EXPECT_TRUE(manager.GetLastInvalidRect().IsEmpty());
    l->SetText(u"other");
    EXPECT_EQ(manager.GetLastInvalidRect(), l->GetPos());
}

TEST_F(Control, HidingTheFocusedControlClearsTheFocus) {
    Build(u"<Window><VerticalLayout><Button name=\"b\"/><Button name=\"c\"/></VerticalLayout></Window>");
    // The first paint focused the first tab stop.
    EXPECT_EQ(manager.GetFocus(), Find(u"b"));
    Find(u"b")->SetVisible(false);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_EQ(recorder.Seen("killfocus"), std::vector<std::string>{"killfocus:b"});
}

TEST_F(Control, ValignWordsAreSubstrings) {
    struct Case {
        const char16_t* attribute;
        const char16_t* value;
        unsigned expected;
    };
    const unsigned label = DT_VCENTER;  // the label default
    const Case cases[] = {
        {u"valign", u"center", label},  // none of top, vcenter, bottom
        {u"valign", u"top", DT_SINGLELINE},
        {u"valign", u"bottom", DT_BOTTOM | DT_SINGLELINE},
        {u"align", u"vcenter", label | DT_CENTER},  // holds "center"
        {u"align", u"right", label | DT_RIGHT},
        {u"align", u"left", label},
    };
    for (const Case& c : cases) {
        CLabelUI l;
        l.SetAttribute(c.attribute, c.value);
        EXPECT_EQ(l.GetTextStyle(), c.expected) << CUiString(c.attribute).ToUtf8() << "=" << CUiString(c.value).ToUtf8();
    }
}

TEST_F(Control, AMissingBackgroundImageIsNotLookedForAgain) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("uilib-missing-" + std::to_string(getpid()));
    fs::create_directories(dir);
    skin.Reset();
    skin.SetSkinRoot(CUiString::FromUtf8(dir.string()).GetData());
    Build(u"<Window><VerticalLayout><Label name=\"l\" bkimage=\"late.png\"/></VerticalLayout></Window>", 20, 20);
    EXPECT_EQ(Pixel(5, 5), 0u);
    // The file appears: the next paint does not read the folder again, and
    // the attribute stays as the skin gave it.
    {
        std::ofstream out(dir / "late.png", std::ios::binary);
        // A 1 x 1 opaque red PNG.
        static const unsigned char png[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00,
            0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01,
            0x01, 0x00, 0x18, 0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
            0x82};
        out.write(reinterpret_cast<const char*>(png), sizeof png);
    }
    Find(u"l")->Invalidate();
    Paint();
    EXPECT_EQ(Pixel(5, 5), 0u);
    EXPECT_EQ(static_cast<CLabelUI*>(Find(u"l"))->GetBkImage(), CUiString(u"late.png"));
    // A manager that never failed on it does find the file.
    CWindowManagerUI fresh;
    fresh.SetSkinSource(&skin);
    EXPECT_NE(fresh.GetImageEx(u"late.png", nullptr, 0), nullptr);
    skin.Reset();
    fs::remove_all(dir);
}
