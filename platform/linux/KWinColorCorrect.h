#pragma once
// The tint on KDE Plasma under Wayland, where KWin takes no ramp: its night
// light previews a colour temperature on request (org.kde.KWin.NightLight
// from Plasma 6, org.kde.kwin.ColorCorrect before; the newer is tried first).
//
// Can: show each ramp's white point as the nearest black-body temperature
// (1000..6500 K, see ColourTemperature.h) and end the preview for a neutral
// ramp, at pause and at exit.
// Cannot: show a ramp's shape or its dimming (the black colour and the
// strength's darkening are lost: Approximates()); KWin ends a preview after
// 15 s, so the preview is sent again every few seconds while it is on, and
// Plasma may show its "preview" notice each time.
#include "platform/GammaOutput.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class KWinColorCorrect final : public IGammaOutput {
public:
    // KWin drops a preview after 15 s; it is sent again this often.
    static constexpr int kPreviewRefreshMs = 10000;

    // Empty address: the session bus of the environment.
    explicit KWinColorCorrect(const std::string& busAddress = std::string(), int refreshMs = kPreviewRefreshMs);
    ~KWinColorCorrect() override;
    KWinColorCorrect(const KWinColorCorrect&) = delete;
    KWinColorCorrect& operator=(const KWinColorCorrect&) = delete;

    // KWin's night light answers and says it is available.
    bool Ok() const;
    // Ok(), and the last preview request was not refused.
    bool HasGamma() const override;
    // The screen shows a temperature, not the ramp itself.
    bool Approximates() const { return true; }
    void Load(const GammaRamp& ramp) override;
    // Ends the preview and ignores every later load.
    void SealWithIdentity() override;

    // The temperature being previewed, 0 when none.
    int PreviewTemperature() const;
    bool LastLoadOk() const;
    // Called with KWin's error text whenever a request is refused, on the
    // thread that made it (refreshes run on a thread of this class).
    void SetFailureHandler(std::function<void(const std::string& error)> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
