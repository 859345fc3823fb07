/*
 * Drives KWin's night-light preview over the session D-Bus. The constructor opens the bus and
 * takes the first kNightLights entry whose available property is true. It starts a refresher
 * thread only when one does. Load maps each ramp to its nearest colour temperature and sends
 * preview or stopPreview only when that differs from what is shown. The refresher resends the
 * shown temperature every refreshMs. One mutex guards the state and is held across D-Bus calls,
 * while failures are reported after it is released.
 */
#include "platform/linux/KWinColorCorrect.h"

#include "platform/linux/BusConnection.h"
#include "platform/linux/FailureHandler.h"
#include "platform/linux/ColourTemperature.h"

#include <chrono>
#include <condition_variable>
#include <gio/gio.h>
#include <mutex>
#include <thread>

namespace platform {
namespace {

constexpr int kCallTimeoutMs = 1000;

struct NightLight {
    const char* name;
    const char* path;
    const char* iface;
};

// Plasma 6's own service first, then the interface KWin served before it.
constexpr NightLight kNightLights[] = {
    {"org.kde.KWin.NightLight", "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight"},
    {"org.kde.KWin", "/ColorCorrect", "org.kde.kwin.ColorCorrect"},
};

}  // namespace

struct KWinColorCorrect::Impl {
    GDBusConnection* conn = nullptr;
    // Points into kNightLights. Null means no service answered, and Load and SealWithIdentity then
    // return at once.
    const NightLight* service = nullptr;  // the one that answered
    int refreshMs = kPreviewRefreshMs;

    mutable std::mutex lock;  // everything below; held across the calls
    std::condition_variable wake;
    // The temperature KWin is taken to show, 0 when no preview is on; the refresher sleeps while
    // it is 0.
    int previewing = 0;
    // Set once by SealWithIdentity; later loads are dropped, and the refresher no longer resends.
    bool sealed = false;
    bool stopping = false;
    // Starts true so HasGamma holds before any request is made.
    bool lastLoadOk = true;
    bool loaded = false;
    FailureHandler failures;
    std::thread refresher;

    // stopping is set under the lock and the refresher is woken before the join, so a thread in
    // wait or wait_for leaves its loop. The connection is released only after the join, since the
    // refresher uses it.
    ~Impl() {
        {
            std::lock_guard<std::mutex> g(lock);
            stopping = true;
        }
        wake.notify_all();
        if (refresher.joinable()) refresher.join();
        if (conn) g_object_unref(conn);
    }

    bool Available(const NightLight& n) {
        GVariant* reply = CallMethod(conn, n.name, n.path, "org.freedesktop.DBus.Properties", "Get",
                                     g_variant_new("(ss)", n.iface, "available"), "(v)", kCallTimeoutMs);
        if (!reply) return false;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        // A value that is not a boolean counts as unavailable.
        const bool available = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        g_variant_unref(value);
        g_variant_unref(reply);
        return available;
    }

    // One request to the night light; the error text, empty when it was taken.
    std::string Request(const char* method, GVariant* args) {
        std::string error;
        GVariant* reply = CallMethod(conn, service->name, service->path, service->iface, method, args, "()",
                                     kCallTimeoutMs, &error);
        if (reply) g_variant_unref(reply);
        // Every request, refreshes and stopPreview included, updates lastLoadOk, so HasGamma
        // follows the latest call.
        lastLoadOk = reply != nullptr;
        // A failure without text is given one, because callers take an empty string as success.
        if (!reply && error.empty()) error = "no answer";
        return error;
    }

    std::string Preview(int temperature) {
        return Request("preview", g_variant_new("(u)", static_cast<guint32>(temperature)));
    }

    // Previews `temperature`, or ends the preview for the neutral one. Only
    // a change is sent (KWin may show a notice per request); a refused one
    // leaves `previewing` as it was, so the next load asks again.
    std::string Show(int temperature) {
        // The neutral temperature maps to 0, the same as no preview. With previewing at 0 a
        // neutral ramp sends nothing; with previewing at 3400 it sends stopPreview.
        const int wanted = temperature == kNeutralTemperature ? 0 : temperature;
        if (wanted == previewing) return {};
        const std::string error = wanted == 0 ? Request("stopPreview", nullptr) : Preview(wanted);
        if (error.empty()) {
            previewing = wanted;
            // Wakes the refresher, so it starts a wait for the new temperature or goes back to
            // sleep when the preview ended.
            wake.notify_all();
        }
        return error;
    }

    // Sends the preview again before KWin drops it.
    void Refresh() {
        std::unique_lock<std::mutex> g(lock);
        while (!stopping) {
            if (previewing == 0) {
                wake.wait(g);
                continue;
            }
            const int shown = previewing;
            // Any wake, such as one from Show or the seal, restarts the loop. A new temperature
            // therefore gets a full refreshMs before its first resend.
            if (wake.wait_for(g, std::chrono::milliseconds(refreshMs)) == std::cv_status::no_timeout) continue;
            // The lock was released during the wait, so the state is checked again before
            // resending.
            if (stopping || sealed || previewing != shown) continue;
            const std::string error = Preview(shown);
            if (error.empty()) continue;
            // A refused resend clears previewing, so the refresher sleeps and the next Load sends
            // the preview again. The handler runs with the lock released.
            previewing = 0;
            g.unlock();
            failures.Report(error);
            g.lock();
        }
    }
};

KWinColorCorrect::KWinColorCorrect(const std::string& busAddress, int refreshMs) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.refreshMs = refreshMs;
    d.conn = OpenBus(G_BUS_TYPE_SESSION, busAddress);
    if (!d.conn) return;
    for (const NightLight& n : kNightLights) {
        if (d.Available(n)) {
            d.service = &n;
            break;
        }
    }
    // The lambda holds the Impl by reference; ~Impl joins the thread before the Impl is freed.
    if (d.service) d.refresher = std::thread([&d] { d.Refresh(); });
}

KWinColorCorrect::~KWinColorCorrect() = default;

bool KWinColorCorrect::Ok() const { return impl_->service != nullptr; }

bool KWinColorCorrect::HasGamma() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->service && impl_->lastLoadOk;
}

int KWinColorCorrect::PreviewTemperature() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->previewing;
}

bool KWinColorCorrect::LastLoadOk() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    // False until a first Load has been made, even though lastLoadOk starts true.
    return impl_->loaded && impl_->lastLoadOk;
}

void KWinColorCorrect::SetFailureHandler(std::function<void(const std::string&)> handler) {
    impl_->failures.Set(std::move(handler));
}

void KWinColorCorrect::Load(const GammaRamp& ramp) {
    if (!impl_->service) return;
    const int temperature = NearestColourTemperature(ramp);
    std::string error;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        // After the seal, loads return without marking loaded and without reporting.
        if (impl_->sealed) return;
        impl_->loaded = true;
        error = impl_->Show(temperature);
    }
    // Reported after the lock is released, on the caller's thread.
    impl_->failures.Report(error);
}

void KWinColorCorrect::SealWithIdentity() {
    if (!impl_->service) return;
    std::string error;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        if (impl_->sealed) return;
        impl_->sealed = true;
        // Whatever we think is shown: a preview sent just before may still be on.
        error = impl_->Request("stopPreview", nullptr);
        // Cleared even when stopPreview was refused, so the refresher stops resending.
        impl_->previewing = 0;
        impl_->wake.notify_all();
    }
    impl_->failures.Report(error);
}

}  // namespace platform
