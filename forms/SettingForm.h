#pragma once
// The settings window: left bar with the protection, health and about tab
// options, and the sliding tab layout with the protection, health, about
// and three eye-exercise pages. It hosts the exercise player (timer 1001),
// the notification-area callbacks and the second-start activation.
#include "app/ExercisePlayer.h"
#include "forms/OrvexForm.h"
#include "app/Presentation.h"
#include "app/Project.h"

#include <functional>
#include <memory>

namespace UiLib {
class CSliderUI;
class CAnimationTabLayoutUI;
}
struct CoreContext;

class SettingForm : public OrvexForm {
public:

    // What the command line of a later start asks, done as the matching
    // click would: the slider released at `value`; the colour option
    // `colour` clicked (false while the sleep aid refuses colours); the
    // settings window brought to the front.
    void ChooseStrength(int value);
    bool ChooseColour(int colour);
    void BringUp();

    struct Hooks {
        std::function<void()> healthPageShown;           // the health page came on screen
        std::function<void()> showBubble;                // next to the settings button
        std::function<void(int x, int y)> showTrayMenu;  // right click on the tray icon
        std::function<void()> exit;                      // menu command 40001
        std::function<void(const std::string&)> openAddress;
        std::function<void(double)> creditRest;          // end of the exercise routine
        Presenter present;                               // what the slider changes elsewhere
    };

    // `ctx` outlives the window.
    SettingForm(const CoreContext& ctx, IExerciseAudio& audio, Hooks hooks, const char16_t* skinFile = u"Setting.xml");

    void InitWindow() override;

    // Left click on the tray icon: hide when visible, else show page 0.
    void ToggleFromTray();
    // The reminder popup's exercise button.
    void ShowExerciseIntroduction();
    // The window is shown on the health page.
    bool HealthPageShown() const;
    ExercisePlayer& Player() { return player_; }

    // The two addresses of the about page.
    static constexpr const char* kContactAddress = "https://github.com/tavolen/tavolen/issues";
    static constexpr const char* kWebSite = kTavolenWebSite;

    // What each control's notifications do, by type and control name.
    static const UiLib::TNotifyTable* GetThisMessageMap();

protected:
    const UiLib::TNotifyTable* GetMessageMap() const override { return GetThisMessageMap(); }

    LRESULT OnNcHitTest(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnLButtonDown(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnLButtonUp(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT OnMouseMove(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
    LRESULT HandleCustomMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void OnExitButton(UiLib::TNotifyMsg&);
    void OnContactLink(UiLib::TNotifyMsg&);
    void OnWebSiteLink(UiLib::TNotifyMsg&);
    void OnSettingsButton(UiLib::TNotifyMsg&);
    void OnProtectionOption(UiLib::TNotifyMsg&);
    void OnHealthOption(UiLib::TNotifyMsg&);
    void OnAboutOption(UiLib::TNotifyMsg&);
    void OnExerciseIntroduction(UiLib::TNotifyMsg&);
    void OnExerciseQuit(UiLib::TNotifyMsg&);
    void OnExerciseAgain(UiLib::TNotifyMsg&);
    void OnExerciseStart(UiLib::TNotifyMsg&);
    void OnExercisePlayPause(UiLib::TNotifyMsg&);
    void OnModeClick(UiLib::TNotifyMsg&);
    template <int Colour>
    void OnColourOption(UiLib::TNotifyMsg&) {
        SelectColourOption(Colour);
    }
    void OnSliderReleased(UiLib::TNotifyMsg& msg);
    void OnSleepAidCheck(UiLib::TNotifyMsg& msg);
    void OnReportsCheck(UiLib::TNotifyMsg& msg);


    static constexpr int kHealthPage = 1;
    UiLib::CAnimationTabLayoutUI* Pages() const;
    void SelectPage(int page);
    void StopExercise();
    void SelectColourOption(int colour);
    UiLib::CControlUI* Control(const char16_t* name) const;
    UiLib::CSliderUI* StrengthSlider();
    void FollowSlider(int value);
    void StrengthChosen(int value);
    void Present(const Presentation& p);
    void PresentStrengthBadge(int strength);

    const CoreContext& ctx_;
    Hooks hooks_;
    ExercisePlayer player_;
};
