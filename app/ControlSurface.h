#pragma once
// The control operations that the mode controller, the stepper and the
// usage tracker ask of the two application windows. The windows implement
// it; workers never call it directly but post the calls to the UI thread
// (CoreContext::PostToSurface), so the framework stays single-threaded.
// Texts are UTF-8.
#include <cstdint>
#include <string>

enum class UiWindow { Tool, Settings };

class IControlSurface {
public:
    virtual ~IControlSurface() = default;
    virtual void SetText(UiWindow w, const char* control, const std::string& text) = 0;
    virtual void SetNormalImage(UiWindow w, const char* control, const char* image) = 0;
    virtual void SetSelectedImage(UiWindow w, const char* control, const char* image) = 0;
    virtual void SetBkImage(UiWindow w, const char* control, const char* image) = 0;
    virtual void SetDisabledImage(UiWindow w, const char* control, const char* image) = 0;
    virtual void SetTextColor(UiWindow w, const char* control, uint32_t argb) = 0;
    virtual void SetVisible(UiWindow w, const char* control, bool visible) = 0;
    virtual void SetEnabled(UiWindow w, const char* control, bool enabled) = 0;
    virtual void SetSelected(UiWindow w, const char* control, bool selected) = 0;
    virtual void SetSliderValue(UiWindow w, const char* control, int value) = 0;
    // Stops the window's timer `id` and starts it again with `ms`.
    virtual void RestartTimer(UiWindow w, int id, int ms) = 0;
    virtual void KillTimer(UiWindow w, int id) = 0;
    // Shows (normally) or hides the whole window, then repaints it.
    virtual void ShowWindow(UiWindow w, bool show) = 0;
    // Slides page `page` of a tab layout in.
    virtual void AnimateSelectItem(UiWindow w, const char* tab, int page) = 0;
    // The animated GIF control: stop (back to the first frame), play, or
    // load another animation (no change when it already shows that name).
    virtual void StopGif(UiWindow w, const char* control) = 0;
    virtual void PlayGif(UiWindow w, const char* control) = 0;
    virtual void SetGifImage(UiWindow w, const char* control, const std::string& image) = 0;
    // The notification-area icon's tooltip: the state of protection.
    virtual void SetTrayToolTip(const std::string& text) = 0;
};
