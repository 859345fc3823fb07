// The recordings on Windows: Media Foundation on the default sound device,
// else silently at the recording's pace (no device, as under wine on a
// build machine). Media Foundation and COM are started by the first Open(),
// on the thread that owns the player.
#include "platform/AudioPlayer.h"

#include "platform/win32/MediaSessionPlayback.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/SilentPlayback.h"

#include <windows.h>
#include <mfapi.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_forceSilent{false};
std::atomic<double> g_rate{1.0};

// Media Foundation for the whole process, started once and left running:
// its work queues belong to the process, not to one player.
bool MediaFoundationStarted() {
    static const bool started = SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_LITE));
    return started;
}

}  // namespace

struct AudioPlayer::Impl {
    // COM on the player's thread, for as long as the player: the source
    // resolver creates the file's handler through it. A thread already in
    // another apartment keeps it.
    bool comStarted = false;
    std::unique_ptr<win32::Playback> playback;
    bool paused = false;
    bool silent = false;

    ~Impl() {
        playback.reset();
        if (comStarted) CoUninitialize();
    }
    bool Start() {
        if (!comStarted) {
            const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            comStarted = SUCCEEDED(hr);
            if (!comStarted && hr != RPC_E_CHANGED_MODE) return false;
        }
        return MediaFoundationStarted();
    }
};

AudioPlayer::AudioPlayer() : impl_(std::make_unique<Impl>()) {}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::ForceSilentForTesting(bool silent) { g_forceSilent = silent; }

void AudioPlayer::SetPlaybackRateForTesting(double rate) { g_rate = rate > 0 ? rate : 1.0; }

bool AudioPlayer::Open(const std::string& path) {
    Close();
    if (!impl_->Start()) return false;
    std::wstring wide = win32::WideFromUtf8(path);
    if (wide.empty()) return false;
    std::replace(wide.begin(), wide.end(), L'/', L'\\');  // the resolver reads a path, not a URL
    if (!g_forceSilent) impl_->playback = win32::MediaSessionPlayback::Open(wide);
    impl_->silent = !impl_->playback;
    if (!impl_->playback) impl_->playback = win32::SilentPlayback::Open(wide);
    return impl_->playback != nullptr;
}

bool AudioPlayer::IsOpen() const { return impl_->playback != nullptr; }

void AudioPlayer::Play() {
    if (!impl_->playback) return;
    impl_->playback->Play(g_rate.load());
    impl_->paused = false;
}

void AudioPlayer::Pause() {
    if (!impl_->playback) return;
    impl_->playback->Pause();
    impl_->paused = true;
}

void AudioPlayer::Resume() {
    if (!impl_->playback) return;
    impl_->playback->Resume();
    impl_->paused = false;
}

void AudioPlayer::Close() {
    impl_->playback.reset();
    impl_->paused = false;
}

int64_t AudioPlayer::PositionMs() { return impl_->playback ? impl_->playback->PositionMs() : 0; }

bool AudioPlayer::IsStopped() { return impl_->playback && impl_->playback->Ended(); }

bool AudioPlayer::IsPaused() const { return impl_->paused; }

bool AudioPlayer::Silent() const { return impl_->silent; }

}  // namespace platform
