#pragma once
// A recording played without sound: the file is decoded far enough to prove
// that it plays and to learn its length, and the position then runs with the
// clock, so that whatever follows the recording keeps its timing.
#include "platform/win32/Playback.h"

#include <chrono>
#include <memory>
#include <string>

namespace platform::win32 {

class SilentPlayback final : public Playback {
public:
    // Nothing when the file cannot be decoded. Media Foundation is started.
    static std::unique_ptr<SilentPlayback> Open(const std::wstring& path);

    explicit SilentPlayback(int64_t durationMs) : durationMs_(durationMs) {}
    void Play(double rate) override;
    void Pause() override;
    void Resume() override;
    int64_t PositionMs() override;
    bool Ended() override;

private:
    using Clock = std::chrono::steady_clock;

    const int64_t durationMs_;
    double rate_ = 1.0;
    bool started_ = false;
    bool running_ = false;
    double heldMs_ = 0;  // the position when it last started or paused
    Clock::time_point since_;
};

}  // namespace platform::win32
