// The basic controls, the slider and the animated GIF on an off-screen
// manager: their events, notifications, state pictures and arithmetic.
#include <filesystem>
#include <fstream>

#include "tests/uilib/UiFixture.h"
#include "uilib/controls/ButtonUI.h"
#include "uilib/controls/GifAnimUI.h"
#include "uilib/controls/ProgressUI.h"
#include "uilib/controls/SliderUI.h"
#include "uilib/render/RenderUI.h"
#include "uilib/skin/SkinSource.h"

using namespace uitest;

using Controls = OffscreenUi;

// A press inside sets the pushed state; a click needs the release to land inside the button's
// 10..60 by 10..40 rectangle, and a drag out and back counts as inside.
TEST_F(Controls, ButtonClicksOnlyForAReleaseInside) {
    Build(u"<Window><VerticalLayout><Button name=\"b\" float=\"true\" pos=\"10,10,60,40\"/></VerticalLayout></Window>");
    auto* b = FindAs<CButtonUI>(u"b");
    Send(b, CTLEVENT_BUTTONDOWN, {20, 20});
    EXPECT_TRUE(b->GetButtonState() & UISTATE_PUSHED);
    // Leaving the button while the mouse is still held drops the pushed state, although the press
    // is not forgotten.
    Send(b, CTLEVENT_MOUSEMOVE, {100, 100});
    EXPECT_FALSE(b->GetButtonState() & UISTATE_PUSHED);
    Send(b, CTLEVENT_BUTTONUP, {100, 100});
    EXPECT_TRUE(recorder.Seen("click").empty());
    Send(b, CTLEVENT_BUTTONDOWN, {20, 20});
    Send(b, CTLEVENT_MOUSEMOVE, {100, 100});
    // Moving back inside while still held restores the press, so the release at (30,30) produces
    // the single click.
    Send(b, CTLEVENT_MOUSEMOVE, {30, 30});
    Send(b, CTLEVENT_BUTTONUP, {30, 30});
    EXPECT_EQ(recorder.Seen("click"), std::vector<std::string>{"click:b"});
    // Disabled: no press, no click.
    b->SetEnabled(false);
    Click(b);
    // The recorder keeps every note since the build, so the one earlier click is all there is.
    EXPECT_EQ(recorder.Seen("click").size(), 1u);
}

TEST_F(Controls, HotBackgroundColourReplacesTheNormalImage) {
    // With the skin reset, missing.png is not found and bktrans leaves the window transparent, so
    // the idle button reads as 0 at its centre.
    skin.Reset();
    Build(u"<Window bktrans=\"true\"><VerticalLayout><Button name=\"b\" float=\"true\" pos=\"0,0,20,20\" "
          u"normalimage=\"missing.png\" hotbkcolor=\"#FF00FF00\" hottextcolor=\"#FFFF0000\"/></VerticalLayout></Window>",
          20, 20);
    EXPECT_EQ(Pixel(10, 10), 0u);
    // Entering makes the button hot, and the next paint fills it with the hot background colour
    // instead of the normal image.
    Send(Find(u"b"), CTLEVENT_MOUSEENTER, {10, 10});
    Paint();
    EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
    // (50,50) lies outside the 20 by 20 window, so the button stops being hot and draws nothing
    // again.
    Send(Find(u"b"), CTLEVENT_MOUSELEAVE, {50, 50});
    Paint();
    EXPECT_EQ(Pixel(10, 10), 0u);
}

TEST_F(Controls, SelectedTabTextIsOpaqueWhateverItsAlpha) {
    Build(u"<Window bktrans=\"true\"><VerticalLayout><Option name=\"o\" float=\"true\" pos=\"0,0,60,30\" "
          u"text=\"WWWW\" textcolor=\"#001F1F1F\" selectedtextcolor=\"#00FFFBF0\" selected=\"true\"/>"
          u"</VerticalLayout></Window>",
          60, 30);
    // Both text colours have alpha 0, so any near-opaque pixel proves the alpha is replaced when
    // drawing.
    bool cream = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const uint32_t p = Pixel(x, y);
            // Text is drawn with alpha 254 whatever the colour's alpha (less
            // the glyph's coverage at its edges).
            const uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Pixels are read as alpha, red, green, blue from the top byte down; a light pixel
            // whose blue is below its green matches the selected colour FFFBF0 and not the dark
            // normal one.
            if (a >= 0xE0 && r >= 0xE0 && g >= 0xE0 && b < g) cream = true;
        }
    // The brightest pixel is only reported in the failure message.
    uint32_t brightest = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) brightest = std::max(brightest, Pixel(x, y));
    EXPECT_TRUE(cream) << "no opaque light cream text pixel; brightest " << std::hex << brightest;
}

// Builds a slider 388 by 18 at (66,134), range 0..100 at 50 with a 20 by 20 thumb, so the thumb
// centre travels 368 pixels from x 76 to 444.
class Slider : public OffscreenUi {
protected:
    CSliderUI* BuildSlider(const char16_t* extra = u"") {
        std::u16string xml = u"<Window><VerticalLayout><Slider name=\"s\" float=\"true\" pos=\"66,134,454,152\" "
                             u"min=\"0\" max=\"100\" value=\"50\" thumbsize=\"20,20\" ";
        xml += extra;
        xml += u"/></VerticalLayout></Window>";
        Build(xml, 520, 300);
        // Notes sent during the build are dropped so only those from the events count.
        recorder.notes.clear();
        return FindAs<CSliderUI>(u"s");
    }
};

TEST_F(Slider, ThumbAndFillAtHalfRange) {
    CSliderUI* s = BuildSlider();
    // Half of the 368 travel is 184, so the thumb spans 250..270; the 20-high thumb is centred on
    // the 18-high track, one pixel above and below it.
    EXPECT_EQ(s->GetThumbRect(), (RECT{66 + 184, 133, 66 + 204, 153}));
    // The filled part is in the slider's own coordinates and ends at the thumb centre, 184 + 10 =
    // 194.
    EXPECT_EQ(s->GetFilledRect(), (RECT{0, 0, 194, 18}));
}

TEST_F(Slider, ReleaseNotifiesEvenWithoutChange) {
    CSliderUI* s = BuildSlider();
    // x 67 is left of the first thumb centre at 76: (67 - 66 - 10) * 100 / 368 is negative, so the
    // value clamps to the minimum 0.
    Send(s, CTLEVENT_BUTTONDOWN, {67, 140});
    EXPECT_EQ(s->GetValue(), 0);
    EXPECT_TRUE(recorder.notes.empty());
    Send(s, CTLEVENT_BUTTONUP, {67, 140});
    EXPECT_EQ(recorder.Seen(), std::vector<std::string>{"valuechanged:s"});
    // Pressing and releasing at the same place again leaves the value 0 yet still sends a second
    // note.
    Send(s, CTLEVENT_BUTTONDOWN, {67, 140});
    Send(s, CTLEVENT_BUTTONUP, {67, 140});
    EXPECT_EQ(recorder.Seen().size(), 2u);
    // Mid-track: min + (x - left - 10) * 100 / (388 - 20).
    Send(s, CTLEVENT_BUTTONDOWN, {66 + 10 + 92, 140});
    Send(s, CTLEVENT_BUTTONUP, {66 + 10 + 92, 140});
    EXPECT_EQ(s->GetValue(), 25);
}

TEST_F(Slider, DragFollowsTheMouseAndReportsOnlyOnRelease) {
    CSliderUI* s = BuildSlider();
    // The thumb's left edge 250 plus 10 is its centre 260, so the press grabs the thumb; otherwise
    // it lands at (0,0), off the slider.
    Send(s, CTLEVENT_BUTTONDOWN, s->GetThumbRect().left + 10 == 260 ? POINT{260, 140} : POINT{0, 0});
    // 900 is far right of the track, so the value clamps to the maximum.
    Send(s, CTLEVENT_MOUSEMOVE, {900, 140});
    EXPECT_EQ(s->GetValue(), 100);
    s->SetValue(10);  // ignored while the thumb is held
    EXPECT_EQ(s->GetValue(), 100);
    // Dragging alone sends nothing without sendmove.
    EXPECT_TRUE(recorder.notes.empty());
    Send(s, CTLEVENT_BUTTONUP, {900, 140});
    EXPECT_EQ(recorder.Seen(), std::vector<std::string>{"valuechanged:s"});
}

TEST_F(Slider, SendMoveReportsEveryDragStep) {
    CSliderUI* s = BuildSlider(u"sendmove=\"true\"");
    // 260 is the thumb centre at value 50.
    Send(s, CTLEVENT_BUTTONDOWN, {260, 140});
    Send(s, CTLEVENT_MOUSEMOVE, {300, 140});
    Send(s, CTLEVENT_MOUSEMOVE, {310, 140});
    // Each move while held sends one movevaluechanged, two moves giving two.
    EXPECT_EQ(recorder.Seen("movevaluechanged").size(), 2u);
}

TEST_F(Slider, WheelStepsPastTheMaximumUntilPainted) {
    CSliderUI* s = BuildSlider(u"step=\"5\" value=\"98\"");
    // SB_LINEUP adds one step, 98 + 5 = 103, above max; the note goes out at once.
    Send(s, CTLEVENT_SCROLLWHEEL, {260, 140}, SB_LINEUP);
    EXPECT_EQ(s->GetValue(), 103);
    EXPECT_EQ(recorder.Seen(), std::vector<std::string>{"valuechanged:s"});
    Paint();
    // Painting brings the value back inside the range.
    EXPECT_EQ(s->GetValue(), 100);
}

// With min equal to max the maximum reads one more, 6; the value 9 clamps to it and the bar fills
// the whole 100 width.
TEST(Progress, EqualMinAndMaxPaintAsARangeOfOne) {
    CProgressUI p;
    p.SetPos({0, 0, 100, 10});
    p.SetMinValue(5);
    p.SetMaxValue(5);
    p.SetValue(9);
    EXPECT_EQ(p.GetFilledRect(), (RECT{0, 0, 100, 10}));
    EXPECT_EQ(p.GetMaxValue(), 6);
    EXPECT_EQ(p.GetValue(), 6);
}

// A GIF of 1 x 1 frames with the given delays (hundredths of a second).
std::vector<unsigned char> MakeGif(const std::vector<int>& delays) {
    std::vector<unsigned char> g = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                    0xFF, 0, 0, 0, 0xFF, 0};  // red, green
    for (size_t i = 0; i < delays.size(); ++i) {
        // Delays go low byte first, so 20 gives 20,0 and 300 would give 44,1.
        const unsigned char d0 = static_cast<unsigned char>(delays[i] & 0xFF);
        const unsigned char d1 = static_cast<unsigned char>(delays[i] >> 8);
        g.insert(g.end(), {0x21, 0xF9, 4, 0, d0, d1, 0, 0});
        g.insert(g.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});
        // LZW: clear, index (i % 2), end.
        g.insert(g.end(), {2, 2, static_cast<unsigned char>(i % 2 ? 0x4C : 0x44), 1, 0});
    }
    g.push_back(0x3B);
    return g;
}

// Each fixture gets its own temporary skin root, so GIF files written there are the only images
// the controls can load.
class Gif : public OffscreenUi {
protected:
    void SetUp() override {
        // The process id keeps folders of test processes run at the same time apart.
        dir = std::filesystem::temp_directory_path() / ("uilib-gif-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        skin.Reset();
        // The skin root takes the folder as a UTF-16 string, converted from the path's UTF-8 form.
        skin.SetSkinRoot(CUiString::FromUtf8(dir.string()).GetData());
    }
    void TearDown() override {
        // The skin is cleared before its folder is removed.
        skin.Reset();
        std::filesystem::remove_all(dir);
    }
    void Write(const char* name, const std::vector<unsigned char>& bytes) {
        // Binary mode writes the bytes unchanged.
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CGifAnimUI* BuildGif(const char16_t* file) {
        std::u16string xml = u"<Window><VerticalLayout><GifAnim name=\"g\" float=\"true\" pos=\"0,0,8,8\" bkimage=\"";
        xml += file;
        // auto="true" makes the control start playing once the image is loaded.
        xml += u"\" auto=\"true\"/></VerticalLayout></Window>";
        Build(xml, 8, 8);
        return FindAs<CGifAnimUI>(u"g");
    }
    std::filesystem::path dir;
};

// Three frames with delays 20, 0 and 7, alternating red and green.
TEST_F(Gif, PlaysFramesWithTheirDelays) {
    Write("a.gif", MakeGif({20, 0, 7}));
    CGifAnimUI* g = BuildGif(u"a.gif");
    ASSERT_EQ(g->GetFrameCount(), 3);
    EXPECT_TRUE(g->IsPlaying());
    EXPECT_NE(manager.GetNativeTimerId(g, CGifAnimUI::kTimerId), 0u);
    // The first paint showed frame 0 (red).
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    // Each timer tick moves the current frame on by one.
    manager.SendEvent(g, CTLEVENT_TIMER, CGifAnimUI::kTimerId);
    EXPECT_EQ(g->GetCurrentFrame(), 1);
    // A frame shows from the paint after the one that finds it current.
    Paint();
    EXPECT_EQ(g->GetShownFrame(), 0);
    Paint();
    EXPECT_EQ(g->GetShownFrame(), 1);
    EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);
    // Two more ticks go 1, 2 and then back to 0 of the three frames.
    manager.SendEvent(g, CTLEVENT_TIMER, CGifAnimUI::kTimerId);
    manager.SendEvent(g, CTLEVENT_TIMER, CGifAnimUI::kTimerId);
    EXPECT_EQ(g->GetCurrentFrame(), 0);  // wraps
    // Stopping also kills the control's timer, so its native id reads 0.
    g->StopGif();
    EXPECT_FALSE(g->IsPlaying());
    EXPECT_EQ(manager.GetNativeTimerId(g, CGifAnimUI::kTimerId), 0u);
    // Hiding and showing again restarts playback because of auto.
    g->SetVisible(false);
    g->SetVisible(true);
    EXPECT_TRUE(g->IsPlaying());
}

// The page is hidden when built, so the control loads no frames and starts no timer until a paint
// after it is shown.
TEST_F(Gif, OnAHiddenPageItIsDecodedOnlyWhenThePageShows) {
    Write("a.gif", MakeGif({20, 0, 7}));
    Build(u"<Window><VerticalLayout><VerticalLayout name=\"page\" visible=\"false\">"
          u"<GifAnim name=\"g\" float=\"true\" pos=\"0,0,8,8\" bkimage=\"a.gif\"/>"
          u"</VerticalLayout></VerticalLayout></Window>",
          8, 8);
    CGifAnimUI* g = FindAs<CGifAnimUI>(u"g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetFrameCount(), 0);
    EXPECT_FALSE(g->IsPlaying());
    EXPECT_EQ(manager.GetNativeTimerId(g, CGifAnimUI::kTimerId), 0u);
    // Showing the page alone is not enough; the paint that follows decodes the file and starts
    // playback on frame 0.
    manager.FindControl(u"page")->SetVisible(true);
    Paint();
    EXPECT_EQ(g->GetFrameCount(), 3);
    EXPECT_TRUE(g->IsPlaying());
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
}

TEST_F(Gif, DelaysAsTheFileGivesThem) {
    CGifImage gif;
    const std::vector<unsigned char> bytes = MakeGif({20, 0, 7});
    ASSERT_TRUE(gif.Load(bytes.data(), bytes.size()));
    // A delay of 0 is reported as 0, not replaced by some minimum.
    EXPECT_EQ(gif.GetDelay(0), 20);
    EXPECT_EQ(gif.GetDelay(1), 0);
    EXPECT_EQ(gif.GetDelay(2), 7);
    // A header with no frames after it fails to load.
    const unsigned char junk[] = "GIF89a nothing";
    EXPECT_FALSE(gif.Load(junk, sizeof junk));
    // The failed load also drops the three frames from the earlier successful one.
    EXPECT_EQ(gif.GetFrameCount(), 0);
}

TEST_F(Gif, AMissingFileDrawsNothingAndStartsNoTimer) {
    // absent.gif does not exist in the skin root.
    CGifAnimUI* g = BuildGif(u"absent.gif");
    EXPECT_EQ(g->GetFrameCount(), 0);
    EXPECT_FALSE(g->IsPlaying());
    EXPECT_EQ(manager.GetNativeTimerId(g, CGifAnimUI::kTimerId), 0u);
}

TEST_F(Gif, SwitchingImagesStopsAndTheNewOneStartsAtItsFirstPaint) {
    Write("a.gif", MakeGif({20, 20}));
    Write("b.gif", MakeGif({0, 0}));
    CGifAnimUI* g = BuildGif(u"a.gif");
    ASSERT_TRUE(g->IsPlaying());
    // Switching stops playback and clears the frames at once; b.gif is decoded and started at the
    // next paint.
    g->SetGifImage(u"b.gif");
    EXPECT_FALSE(g->IsPlaying());
    EXPECT_EQ(g->GetFrameCount(), 0);
    Paint();
    EXPECT_TRUE(g->IsPlaying());
    EXPECT_EQ(g->GetFrameCount(), 2);
}
