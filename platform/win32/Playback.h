#pragma once
// One opened recording as the Windows AudioPlayer drives it: on the sound
// device (MediaSessionPlayback) or, where no device works, silently at the
// recording's own pace (SilentPlayback).
#include <cstdint>

namespace platform::win32 {

class Playback {
public:
    virtual ~Playback() = default;
    // From the start, `rate` times as fast as recorded.
    virtual void Play(double rate) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Milliseconds of the recording from its start.
    virtual int64_t PositionMs() = 0;
    // The end was reached, or an error stopped it.
    virtual bool Ended() = 0;
};

}  // namespace platform::win32
