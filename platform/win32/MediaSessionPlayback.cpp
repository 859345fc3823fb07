#include "platform/win32/MediaSessionPlayback.h"

#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <propidl.h>

namespace platform::win32 {
namespace {

// How long opening and closing a session may take before it counts as failed.
constexpr unsigned kSettleMs = 5000;

// One audio stream of the source, to the audio renderer: its nodes go into
// `topology`.
bool AddAudioBranch(IMFTopology* topology, IMFMediaSource* source, IMFPresentationDescriptor* pd,
                    IMFStreamDescriptor* sd) {
    ComRef<IMFTopologyNode> from, to;
    ComRef<IMFActivate> renderer;
    return SUCCEEDED(MFCreateTopologyNode(MF_TOPOLOGY_SOURCESTREAM_NODE, from.put())) &&
           SUCCEEDED(from->SetUnknown(MF_TOPONODE_SOURCE, source)) &&
           SUCCEEDED(from->SetUnknown(MF_TOPONODE_PRESENTATION_DESCRIPTOR, pd)) &&
           SUCCEEDED(from->SetUnknown(MF_TOPONODE_STREAM_DESCRIPTOR, sd)) &&
           SUCCEEDED(MFCreateAudioRendererActivate(renderer.put())) &&
           SUCCEEDED(MFCreateTopologyNode(MF_TOPOLOGY_OUTPUT_NODE, to.put())) &&
           SUCCEEDED(to->SetObject(renderer.get())) && SUCCEEDED(topology->AddNode(from.get())) &&
           SUCCEEDED(topology->AddNode(to.get())) && SUCCEEDED(from->ConnectOutput(0, to.get(), 0));
}

// The first audio stream of the source, the others left out.
bool BuildTopology(IMFMediaSource* source, IMFPresentationDescriptor* pd, IMFTopology* topology) {
    DWORD count = 0;
    if (FAILED(pd->GetStreamDescriptorCount(&count))) return false;
    bool audio = false;
    for (DWORD i = 0; i < count; ++i) {
        BOOL selected = FALSE;
        ComRef<IMFStreamDescriptor> sd;
        ComRef<IMFMediaTypeHandler> handler;
        GUID major = GUID_NULL;
        if (FAILED(pd->GetStreamDescriptorByIndex(i, &selected, sd.put())) ||
            FAILED(sd->GetMediaTypeHandler(handler.put())) || FAILED(handler->GetMajorType(&major)))
            return false;
        if (audio || !selected || major != MFMediaType_Audio) {
            pd->DeselectStream(i);
            continue;
        }
        if (!AddAudioBranch(topology, source, pd, sd.get())) return false;
        audio = true;
    }
    return audio;
}

}  // namespace

MediaSessionPlayback::MediaSessionPlayback() = default;

std::unique_ptr<MediaSessionPlayback> MediaSessionPlayback::Open(const std::wstring& path) {
    auto playback = std::make_unique<MediaSessionPlayback>();
    ComRef<IMFSourceResolver> resolver;
    ComRef<IUnknown> object;
    MF_OBJECT_TYPE type = MF_OBJECT_INVALID;
    if (FAILED(MFCreateSourceResolver(resolver.put())) ||
        FAILED(resolver->CreateObjectFromURL(path.c_str(), MF_RESOLUTION_MEDIASOURCE, nullptr, &type, object.put())))
        return nullptr;
    playback->source_ = object.As<IMFMediaSource>(IID_IMFMediaSource);
    ComRef<IMFPresentationDescriptor> pd;
    ComRef<IMFTopology> topology;
    if (!playback->source_ || FAILED(playback->source_->CreatePresentationDescriptor(pd.put())) ||
        FAILED(MFCreateTopology(topology.put())) ||
        !BuildTopology(playback->source_.get(), pd.get(), topology.get()))
        return nullptr;
    UINT64 duration = 0;
    if (SUCCEEDED(pd->GetUINT64(MF_PD_DURATION, &duration))) playback->durationMs_ = static_cast<int64_t>(duration / 10000);
    if (FAILED(MFCreateMediaSession(nullptr, playback->session_.put())) ||
        FAILED(playback->session_->SetTopology(0, topology.get())))
        return nullptr;
    // Resolving the topology opens the renderer on the device: where none
    // works, this is where it shows.
    if (!playback->TakeEvents(MESessionTopologyStatus, kSettleMs)) return nullptr;
    ComRef<IMFClock> clock;
    if (FAILED(playback->session_->GetClock(clock.put()))) return nullptr;
    playback->clock_ = clock.As<IMFPresentationClock>(IID_IMFPresentationClock);
    if (!playback->clock_) return nullptr;
    // Without rate control the recording plays at its own pace only.
    MFGetService(playback->session_.get(), MF_RATE_CONTROL_SERVICE, IID_IMFRateControl,
                 reinterpret_cast<void**>(playback->rate_.put()));
    return playback;
}

MediaSessionPlayback::~MediaSessionPlayback() {
    if (session_) {
        // Closing is asynchronous: the source and the session are shut down
        // once it is done (or has had its time).
        if (SUCCEEDED(session_->Close())) TakeEvents(MESessionClosed, kSettleMs);
    }
    if (source_) source_->Shutdown();
    if (session_) session_->Shutdown();
}

bool MediaSessionPlayback::TakeEvents(unsigned long until, unsigned waitMs) {
    const ULONGLONG deadline = GetTickCount64() + waitMs;
    for (;;) {
        ComRef<IMFMediaEvent> event;
        const HRESULT hr = session_->GetEvent(MF_EVENT_FLAG_NO_WAIT, event.put());
        if (hr == MF_E_NO_EVENTS_AVAILABLE) {
            if (until == 0 || GetTickCount64() >= deadline) return until == 0;
            Sleep(10);
            continue;
        }
        if (FAILED(hr)) {
            ended_ = true;
            return false;
        }
        MediaEventType type = MEUnknown;
        HRESULT status = S_OK;
        event->GetType(&type);
        event->GetStatus(&status);
        if (FAILED(status) || type == MEError) {
            // An error stops the recording as its end would.
            ended_ = true;
            return false;
        }
        if (type == MESessionEnded) ended_ = true;
        if (type == MESessionTopologyStatus) {
            UINT32 topologyStatus = 0;
            event->GetUINT32(MF_EVENT_TOPOLOGY_STATUS, &topologyStatus);
            if (topologyStatus != MF_TOPOSTATUS_READY) continue;
        }
        if (until != 0 && type == until) return true;
    }
}

void MediaSessionPlayback::Play(double rate) {
    if (rate_) rate_->SetRate(FALSE, static_cast<float>(rate));
    PROPVARIANT start;
    PropVariantInit(&start);
    start.vt = VT_I8;
    start.hVal.QuadPart = 0;
    ended_ = false;
    session_->Start(&GUID_NULL, &start);
}

void MediaSessionPlayback::Pause() { session_->Pause(); }

void MediaSessionPlayback::Resume() {
    PROPVARIANT here;  // empty: from where it is
    PropVariantInit(&here);
    session_->Start(&GUID_NULL, &here);
}

int64_t MediaSessionPlayback::PositionMs() {
    // The clock stops at the end; the recording's position is then its length.
    if (ended_ && durationMs_ > 0) return durationMs_;
    MFTIME time = 0;
    if (FAILED(clock_->GetTime(&time)) || time < 0) return 0;
    return time / 10000;
}

bool MediaSessionPlayback::Ended() {
    TakeEvents();
    return ended_;
}

}  // namespace platform::win32
