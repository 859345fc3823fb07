#pragma once
// Loads gamma ramps into every output of a wlroots-style Wayland compositor
// through its gamma control manager, on a connection of its own so that
// worker threads can load ramps while the UI thread waits for events.
//
// Each output gets a gamma control, which holds the output exclusively; the
// compositor restores the output when the control or the connection goes,
// so the controls stay alive while the screen is tinted. A control the
// compositor refuses (another program holds the output, or the output has
// no gamma) is dropped, the user is told once, and a new one is asked for
// at the next load and whenever the outputs change. Outputs that appear
// later (a monitor plugged in, an output re-created after a power-off) get
// the current ramp as soon as the compositor has told their size.
#include "platform/GammaOutput.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

struct WlrGammaState;

class WlrGamma : public IGammaOutput {
public:
    using NoticeHandler = std::function<void(const std::string& line)>;

    // Connects to `displayName` (empty: $WAYLAND_DISPLAY; a name or an
    // absolute socket path) and waits for the compositor's globals and the
    // outputs' gamma sizes. Check Ok() afterwards.
    explicit WlrGamma(const std::string& displayName = std::string());
    // Destroys the controls and disconnects: the compositor restores every
    // output it tinted.
    ~WlrGamma() override;
    WlrGamma(const WlrGamma&) = delete;
    WlrGamma& operator=(const WlrGamma&) = delete;

    // Connected, and the compositor offers the gamma control manager. Turns
    // false when the connection is lost.
    bool Ok() const;
    bool HasGamma() const override { return Ok(); }
    // Loads the ramp into every output, resampled to each output's size.
    // Safe from any thread; flushed before it returns.
    void Load(const GammaRamp& ramp) override;
    // Loads the identity ramp, waits until the compositor has it, and
    // ignores every later load.
    void SealWithIdentity() override;
    // Waits until the compositor has handled every request so far, and
    // handles what it sent meanwhile.
    void Sync();

    // The connection's descriptor, for the UI loop to watch.
    int EventFd() const;
    // Handles what the compositor sent: outputs added and removed, gamma
    // sizes, refused controls. False once the connection is lost (the
    // caller stops watching the descriptor).
    bool ProcessEvents();

    // Called with one line for the user the first time an output's gamma is
    // refused, again only after it was held once more. Called on the thread
    // that handled the refusal, with no lock held.
    void SetNoticeHandler(NoticeHandler handler);

    // Outputs the compositor announced and has not removed.
    int OutputCount() const;
    // Outputs whose gamma this connection holds now.
    int HeldCount() const;

private:
    std::unique_ptr<WlrGammaState> impl_;
};

}  // namespace platform
