#pragma once
// A recording played on the default sound device through a Media Foundation
// media session (the file's source, its audio stream, the audio renderer).
// Its events are read without waiting, when the player asks whether it ended.
#include "platform/win32/ComRef.h"
#include "platform/win32/Playback.h"

#include <memory>
#include <string>

struct IMFMediaSession;
struct IMFMediaSource;
struct IMFPresentationClock;
struct IMFRateControl;

namespace platform::win32 {

class MediaSessionPlayback final : public Playback {
public:
    // Nothing when the file does not play or no sound device takes it: the
    // session is opened far enough (its topology resolved, the renderer on
    // its device) to know. Media Foundation is started.
    static std::unique_ptr<MediaSessionPlayback> Open(const std::wstring& path);

    MediaSessionPlayback();
    ~MediaSessionPlayback() override;  // closes the session and shuts the source down
    MediaSessionPlayback(const MediaSessionPlayback&) = delete;
    MediaSessionPlayback& operator=(const MediaSessionPlayback&) = delete;

    void Play(double rate) override;
    void Pause() override;
    void Resume() override;
    int64_t PositionMs() override;
    bool Ended() override;

private:
    // Reads the session's queued events. With `until` it keeps reading, up to
    // `waitMs`, until that event came (true) or an error did (false).
    bool TakeEvents(unsigned long until = 0, unsigned waitMs = 0);

    ComRef<IMFMediaSource> source_;
    ComRef<IMFMediaSession> session_;
    ComRef<IMFPresentationClock> clock_;
    ComRef<IMFRateControl> rate_;
    int64_t durationMs_ = 0;
    bool ended_ = false;
};

}  // namespace platform::win32
