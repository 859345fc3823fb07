#pragma once
// Plays one sound file at a time with GStreamer (playbin) on Linux, Media
// Foundation on Windows: open by file name, play from the start, pause,
// resume, close, the position in milliseconds, and a stopped state once the
// end is reached (polled, no callbacks). When no audio output works (no
// sound server or device, as on a build machine) playback runs at real-time
// pace without sound, so timing stays the same. The sound library itself is
// started by the first Open() of the process.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AudioPlayer {
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens a file (closing any open one); false when it cannot be played.
    bool Open(const std::string& path);
    bool IsOpen() const;
    void Play();  // from the start
    void Pause();
    void Resume();
    void Close();
    // Milliseconds from the start; 0 when unknown.
    int64_t PositionMs();
    // True once the end of the stream was reached (or an error stopped it).
    bool IsStopped();
    bool IsPaused() const;
    // True when the last Open fell back to the silent sink.
    bool Silent() const;

    // Test hook: force the silent sink even where sound would work.
    static void ForceSilentForTesting(bool silent);
    // Test hook: play every file this many times faster (1 is normal), so a
    // long recording reaches its end quickly while positions stay those of
    // the recording. Applies from the next Play().
    static void SetPlaybackRateForTesting(double rate);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
