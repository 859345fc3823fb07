#pragma once
// The control surface of the two application windows: each operation finds
// the named control in the window's manager and applies itself there. Runs
// on the UI thread only (workers reach it through CoreContext::PostToSurface).
#include "app/ControlSurface.h"

#include <functional>

namespace UiLib {
class WindowImplBase;
class CControlUI;
}  // namespace UiLib

class WindowSurface : public IControlSurface {
public:
    void SetWindow(UiWindow w, UiLib::WindowImplBase* window);

    void SetText(UiWindow w, const char* control, const std::string& text) override;
    void SetNormalImage(UiWindow w, const char* control, const char* image) override;
    void SetSelectedImage(UiWindow w, const char* control, const char* image) override;
    void SetBkImage(UiWindow w, const char* control, const char* image) override;
    void SetDisabledImage(UiWindow w, const char* control, const char* image) override;
    void SetTextColor(UiWindow w, const char* control, uint32_t argb) override;
    void SetVisible(UiWindow w, const char* control, bool visible) override;
    void SetEnabled(UiWindow w, const char* control, bool enabled) override;
    void SetSelected(UiWindow w, const char* control, bool selected) override;
    void SetSliderValue(UiWindow w, const char* control, int value) override;
    void RestartTimer(UiWindow w, int id, int ms) override;
    void KillTimer(UiWindow w, int id) override;
    void ShowWindow(UiWindow w, bool show) override;
    void AnimateSelectItem(UiWindow w, const char* tab, int page) override;
    void StopGif(UiWindow w, const char* control) override;
    void PlayGif(UiWindow w, const char* control) override;
    void SetGifImage(UiWindow w, const char* control, const std::string& image) override;
    void SetTrayToolTip(const std::string& text) override;
    // Where the tray tooltip goes (the icon exists after the windows).
    void SetTrayToolTipSink(std::function<void(const std::string&)> sink) { trayToolTip_ = std::move(sink); }

private:
    UiLib::CControlUI* Find(UiWindow w, const char* control) const;
    template <class T>
    T* FindAs(UiWindow w, const char* control, const char16_t* iface) const;

    std::function<void(const std::string&)> trayToolTip_;
    UiLib::WindowImplBase* tool_ = nullptr;
    UiLib::WindowImplBase* settings_ = nullptr;
};
