/*
 * Opens a recording with a Media Foundation source reader and decodes audio to PCM until it has
 * proof of playback and a length. It returns a SilentPlayback holding only that length in
 * milliseconds. Playback then needs no file: the position is the time held at the last Play or
 * Pause, plus the steady clock's elapsed time scaled by the rate, capped at the length.
 */
#include "platform/win32/SilentPlayback.h"

#include "platform/win32/ComRef.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <propidl.h>

#include <algorithm>

namespace platform::win32 {
namespace {

constexpr DWORD kAudio = static_cast<DWORD>(MF_SOURCE_READER_FIRST_AUDIO_STREAM);

// The length the file states, in 100 ns units; 0 when it states none.
uint64_t StatedDuration(IMFSourceReader* reader) {
    PROPVARIANT value;
    PropVariantInit(&value);
    uint64_t duration = 0;
    if (SUCCEEDED(reader->GetPresentationAttribute(static_cast<DWORD>(MF_SOURCE_READER_MEDIASOURCE), MF_PD_DURATION,
                                                   &value)) &&
        value.vt == VT_UI8)
        duration = value.uhVal.QuadPart;
    PropVariantClear(&value);
    return duration;
}

}  // namespace

std::unique_ptr<SilentPlayback> SilentPlayback::Open(const std::wstring& path) {
    ComRef<IMFSourceReader> reader;
    if (FAILED(MFCreateSourceReaderFromURL(path.c_str(), nullptr, reader.put()))) return nullptr;
    // Only the first audio stream stays selected, so ReadSample delivers nothing else.
    reader->SetStreamSelection(static_cast<DWORD>(MF_SOURCE_READER_ALL_STREAMS), FALSE);
    if (FAILED(reader->SetStreamSelection(kAudio, TRUE))) return nullptr;
    // Asking for PCM puts the decoder in: a file without one is refused here,
    // as it would be by the sound device.
    ComRef<IMFMediaType> pcm;
    if (FAILED(MFCreateMediaType(pcm.put())) || FAILED(pcm->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio)) ||
        FAILED(pcm->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM)) ||
        FAILED(reader->SetCurrentMediaType(kAudio, nullptr, pcm.get())))
        return nullptr;
    const uint64_t stated = StatedDuration(reader.get());
    // The first decoded sound proves the file plays; a file that states no
    // length is decoded to its end to learn it.
    int64_t end = 0;
    bool decoded = false;
    // With a stated length, the loop stops after the first sample; without one, it reads to the
    // end of the stream. Each sample pushes `end` to its timestamp plus its duration, both in 100
    // ns units.
    for (;;) {
        DWORD stream = 0, flags = 0;
        LONGLONG time = 0;
        ComRef<IMFSample> sample;
        if (FAILED(reader->ReadSample(kAudio, 0, &stream, &flags, &time, sample.put())) ||
            (flags & MF_SOURCE_READERF_ERROR))
            return nullptr;
        if (sample) {
            LONGLONG length = 0;
            sample->GetSampleDuration(&length);
            end = std::max<int64_t>(end, time + length);
            decoded = true;
        }
        if ((flags & MF_SOURCE_READERF_ENDOFSTREAM) || (decoded && stated > 0)) break;
    }
    // A stream that ended before any sample came is refused.
    if (!decoded) return nullptr;
    const uint64_t duration = stated > 0 ? stated : static_cast<uint64_t>(end);
    // Converts 100 ns units to milliseconds: a stated 30,000,000 becomes 3000 ms.
    return std::make_unique<SilentPlayback>(static_cast<int64_t>(duration / 10000));
}

void SilentPlayback::Play(double rate) {
    // A rate of zero or below plays at normal speed.
    rate_ = rate > 0 ? rate : 1.0;
    started_ = true;
    running_ = true;
    heldMs_ = 0;
    since_ = Clock::now();
}

void SilentPlayback::Pause() {
    if (!running_) return;
    // The current position is frozen into heldMs_, so that Resume continues from it.
    heldMs_ = static_cast<double>(PositionMs());
    running_ = false;
}

void SilentPlayback::Resume() {
    // Resume before any Play, or while running, changes nothing.
    if (running_ || !started_) return;
    since_ = Clock::now();
    running_ = true;
}

int64_t SilentPlayback::PositionMs() {
    double ms = heldMs_;
    // At rate 2, 1500 ms after Play the position is 3000 ms, capped at durationMs_.
    if (running_) ms += std::chrono::duration<double, std::milli>(Clock::now() - since_).count() * rate_;
    return std::min(static_cast<int64_t>(ms), durationMs_);
}

bool SilentPlayback::Ended() { return started_ && PositionMs() >= durationMs_; }

}  // namespace platform::win32
