/*
 * Plays one audio file through a GStreamer playbin kept in Impl. When the real output cannot
 * preroll, or silence is forced, it falls back to a fakesink that keeps timing but makes no sound.
 * Open builds the pipeline and takes it to PAUSED, and Play seeks to the start at the shared rate
 * and goes to PLAYING. The stopped flag is found by polling: IsStopped pops end-of-stream and
 * error messages off the bus. The two atomics are process-wide and reach every player: Open reads
 * one, Play the other.
 */
#include "platform/AudioPlayer.h"

#include "platform/linux/GstLibrary.h"

#include <atomic>

namespace platform {
namespace {

// Read by each Open; when true, the real sink is not tried.
std::atomic<bool> g_forceSilent{false};
// Used as the seek rate by each Play; the setter replaces zero or negative values with 1.0.
std::atomic<double> g_rate{1.0};

// Waits (bounded) for a state change to settle; false on failure.
bool SetStateAndWait(GstElement* pipeline, GstState state) {
    GstStateChangeReturn r = Gst()->element_set_state(pipeline, state);
    if (r == GST_STATE_CHANGE_FAILURE) return false;
    if (r == GST_STATE_CHANGE_ASYNC) {
        // When the change is still pending after five seconds, get_state does not return FAILURE,
        // so that case counts as success.
        r = Gst()->element_get_state(pipeline, nullptr, nullptr, 5 * GST_SECOND);
        if (r == GST_STATE_CHANGE_FAILURE) return false;
    }
    return true;
}

}  // namespace

struct AudioPlayer::Impl {
    GstElement* pipeline = nullptr;
    // Set by DrainBus on end-of-stream or error, and cleared by Open, Play and Close.
    bool stopped = false;
    bool paused = false;
    bool silent = false;

    void Destroy() {
        if (!pipeline) return;
        // The pipeline goes to NULL before the unref so that its sink and decoders release their
        // resources.
        Gst()->element_set_state(pipeline, GST_STATE_NULL);
        Gst()->object_unref(pipeline);
        pipeline = nullptr;
    }

    // Builds a playbin for `uri` with the given sink and takes it to PAUSED
    // (prerolled), which proves the file decodes and the sink opens.
    bool Build(const std::string& uri, bool silentSink) {
        Destroy();
        pipeline = Gst()->element_factory_make("playbin", nullptr);
        if (!pipeline) return false;
        // Audio only: no video or subtitle branches.
        g_object_set(pipeline, "uri", uri.c_str(), "flags", 0x2 /* audio */, nullptr);
        if (silentSink) {
            GstElement* sink = Gst()->element_factory_make("fakesink", nullptr);
            if (!sink) return false;
            // With sync on, the fakesink consumes buffers at clock pace, so position and
            // end-of-stream come at the same times as with real output.
            g_object_set(sink, "sync", TRUE, nullptr);
            g_object_set(pipeline, "audio-sink", sink, nullptr);
        }
        if (!SetStateAndWait(pipeline, GST_STATE_PAUSED)) {
            Destroy();
            return false;
        }
        // Set only after preroll succeeds, so a failed Build leaves the previous value.
        silent = silentSink;
        return true;
    }

    void DrainBus() {
        if (!pipeline) return;
        GstBus* bus = Gst()->element_get_bus(pipeline);
        // bus_pop_filtered does not block, so the loop ends once no EOS or ERROR message is
        // queued.
        while (GstMessage* msg = Gst()->bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_EOS |
                                                                                         GST_MESSAGE_ERROR))) {
            stopped = true;
            Gst()->mini_object_unref(GST_MINI_OBJECT_CAST(msg));
        }
        Gst()->object_unref(bus);
    }
};

// GStreamer (the library, its registry and plugins) is opened by the first
// Open(), not here: a program that never plays a recording never pays for it.
AudioPlayer::AudioPlayer() : impl_(std::make_unique<Impl>()) {}

AudioPlayer::~AudioPlayer() { impl_->Destroy(); }

void AudioPlayer::ForceSilentForTesting(bool silent) { g_forceSilent = silent; }

void AudioPlayer::SetPlaybackRateForTesting(double rate) { g_rate = rate > 0 ? rate : 1.0; }

bool AudioPlayer::Open(const std::string& path) {
    Close();
    if (!Gst()) return false;
    GError* err = nullptr;
    gchar* uri = Gst()->filename_to_uri(path.c_str(), &err);
    if (err) g_error_free(err);
    if (!uri) return false;
    const std::string u(uri);
    g_free(uri);
    // The real sink is tried first unless silence is forced. The second Build's Destroy removes
    // whatever the first one left.
    const bool ok = (!g_forceSilent && impl_->Build(u, false)) || impl_->Build(u, true);
    impl_->stopped = false;
    impl_->paused = false;
    return ok;
}

bool AudioPlayer::IsOpen() const { return impl_->pipeline != nullptr; }

void AudioPlayer::Play() {
    if (!impl_->pipeline) return;
    // A flushing seek to 0 at g_rate that leaves the end unchanged, so each Play restarts from the
    // beginning, including after end-of-stream.
    Gst()->element_seek(impl_->pipeline, g_rate.load(), GST_FORMAT_TIME,
                        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, 0,
                        GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    impl_->stopped = false;
    impl_->paused = false;
    Gst()->element_set_state(impl_->pipeline, GST_STATE_PLAYING);
}

void AudioPlayer::Pause() {
    if (!impl_->pipeline) return;
    // Waits (bounded) so that a position read straight after a pause is settled.
    SetStateAndWait(impl_->pipeline, GST_STATE_PAUSED);
    impl_->paused = true;
}

void AudioPlayer::Resume() {
    if (!impl_->pipeline) return;
    Gst()->element_set_state(impl_->pipeline, GST_STATE_PLAYING);
    impl_->paused = false;
}

void AudioPlayer::Close() {
    impl_->Destroy();
    impl_->stopped = false;
    impl_->paused = false;
}

int64_t AudioPlayer::PositionMs() {
    if (!impl_->pipeline) return 0;
    gint64 pos = 0;
    if (!Gst()->element_query_position(impl_->pipeline, GST_FORMAT_TIME, &pos) || pos < 0) return 0;
    // Nanoseconds to milliseconds, truncated: 1,999,999 ns gives 1.
    return pos / GST_MSECOND;
}

bool AudioPlayer::IsStopped() {
    // Not const because draining the bus changes stopped.
    impl_->DrainBus();
    return impl_->stopped;
}

bool AudioPlayer::IsPaused() const { return impl_->paused; }

bool AudioPlayer::Silent() const { return impl_->silent; }

}  // namespace platform
