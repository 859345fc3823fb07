/*
 * Loads gamma ramps into Mutter's CRTCs over the session D-Bus. ReadResources fetches the
 * configuration serial and the CRTC ids, and keeps the CRTCs whose GetCrtcGamma reply has three
 * equal, non-zero channel lengths. Apply resamples the 256-entry ramp to each CRTC's size and
 * sends SetCrtcGamma with that serial. The last ramp stays in current, so a MonitorsChanged
 * signal, handled on the GMainThread, can reread the resources and load it again. One mutex guards
 * this state across D-Bus calls, and failure text is reported after it is released.
 */
#include "platform/linux/MutterGamma.h"

#include "platform/linux/BusConnection.h"
#include "platform/linux/GMainThread.h"
#include "platform/linux/FailureHandler.h"

#include <cstdint>
#include <gio/gio.h>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constexpr const char* kName = "org.gnome.Mutter.DisplayConfig";
constexpr const char* kPath = "/org/gnome/Mutter/DisplayConfig";
constexpr const char* kInterface = "org.gnome.Mutter.DisplayConfig";
constexpr int kCallTimeoutMs = 1000;

struct Crtc {
    uint32_t id;
    int gammaSize;
};

// Resamples one 256-entry channel to size entries, for example 1024 for a CRTC reporting
// 1024-entry tables. g_variant_new_fixed_array copies the data into a floating aq value, so the
// vector may go out of scope; the enclosing g_variant_new's @aq takes it over.
GVariant* Channel(const uint16_t in[256], int size) {
    std::vector<uint16_t> out(static_cast<size_t>(size));
    ResampleChannel(in, out.data(), size);
    return g_variant_new_fixed_array(G_VARIANT_TYPE_UINT16, out.data(), out.size(), sizeof(uint16_t));
}

}  // namespace

struct MutterGamma::Impl {
    GDBusConnection* conn = nullptr;
    // MonitorsChanged arrives on this thread's context.
    GMainThread signals;
    // Id of the MonitorsChanged subscription, 0 when none was made.
    guint subscription = 0;

    mutable std::mutex lock;  // everything below; held across the calls
    // Serial from the last GetResources; every GetCrtcGamma and SetCrtcGamma call carries it.
    uint32_t serial = 0;
    std::vector<Crtc> crtcs;
    // False until the first Load or seal; until then a monitor change loads nothing.
    bool haveRamp = false;
    GammaRamp current {};
    bool sealed = false;
    bool lastLoadOk = true;
    FailureHandler failures;

    // The signal thread is stopped first, so no MonitorsChanged callback can use this Impl while
    // the subscription and connection are torn down.
    ~Impl() {
        signals.Stop();
        if (subscription) g_dbus_connection_signal_unsubscribe(conn, subscription);
        if (conn) g_object_unref(conn);
    }

    // The serial and the CRTCs with a readable gamma; false when Mutter does
    // not answer (the old list is then kept empty: nothing to load into).
    bool ReadResources() {
        crtcs.clear();
        GVariant* reply = CallMethod(conn, kName, kPath, kInterface, "GetResources", nullptr,
                                     "(ua(uxiiiiiuaua{sv})a(uxiausauaua{sv})a(uxuudu)ii)", kCallTimeoutMs);
        if (!reply) return false;
        GVariant* list = nullptr;
        // Only the serial and the CRTC array are taken; null pointers skip the other parts of the
        // reply.
        g_variant_get(reply, "(u@a(uxiiiiiuaua{sv})@a(uxiausauaua{sv})@a(uxuudu)ii)", &serial, &list, nullptr,
                      nullptr, nullptr, nullptr);
        std::vector<uint32_t> ids;
        GVariantIter it;
        g_variant_iter_init(&it, list);
        while (GVariant* crtc = g_variant_iter_next_value(&it)) {
            uint32_t id = 0;
            // The first field of each CRTC entry is its id.
            g_variant_get_child(crtc, 0, "u", &id);
            ids.push_back(id);
            g_variant_unref(crtc);
        }
        g_variant_unref(list);
        g_variant_unref(reply);
        // Each CRTC is queried with the serial just read; a CRTC whose query fails is left out.
        for (uint32_t id : ids) {
            GVariant* gamma = CallMethod(conn, kName, kPath, kInterface, "GetCrtcGamma",
                                         g_variant_new("(uu)", serial, id), "(aqaqaq)", kCallTimeoutMs);
            if (!gamma) continue;
            gsize red = 0, green = 0, blue = 0;
            GVariant* r = g_variant_get_child_value(gamma, 0);
            GVariant* g = g_variant_get_child_value(gamma, 1);
            GVariant* b = g_variant_get_child_value(gamma, 2);
            // Only the element counts are read here; the table contents are not used.
            g_variant_get_fixed_array(r, &red, sizeof(uint16_t));
            g_variant_get_fixed_array(g, &green, sizeof(uint16_t));
            g_variant_get_fixed_array(b, &blue, sizeof(uint16_t));
            g_variant_unref(r);
            g_variant_unref(g);
            g_variant_unref(b);
            g_variant_unref(gamma);
            // A CRTC without a gamma table (size 0, virtual monitors) takes no ramp.
            if (red > 0 && red == green && red == blue) crtcs.push_back({id, static_cast<int>(red)});
        }
        return true;
    }

    // Loads `ramp` into every CRTC; the first refusal's text goes to `error`.
    bool Apply(const GammaRamp& ramp, std::string& error) {
        // An empty list fails with its own text, so LoadCurrent rereads the resources once before
        // reporting it.
        if (crtcs.empty()) {
            error = "no CRTC takes a gamma ramp";
            return false;
        }
        bool all = true;
        for (const Crtc& c : crtcs) {
            std::string why;
            GVariant* reply = CallMethod(conn, kName, kPath, kInterface, "SetCrtcGamma",
                                         g_variant_new("(uu@aq@aq@aq)", serial, c.id, Channel(ramp.red, c.gammaSize),
                                                       Channel(ramp.green, c.gammaSize),
                                                       Channel(ramp.blue, c.gammaSize)),
                                         "()", kCallTimeoutMs, &why);
            if (reply) {
                g_variant_unref(reply);
            } else {
                // Only the first refusal's text is kept, but the loop still tries every CRTC, so
                // one refusing CRTC does not keep the ramp from the others.
                if (all) error = why;
                all = false;
            }
        }
        return all;
    }

    // Loads the current ramp; a refusal is tried once more on fresh
    // resources, since a serial that went stale between a monitor change and
    // its signal is refused too. Returns the text to report, empty when taken.
    std::string LoadCurrent() {
        std::string error;
        bool ok = Apply(current, error);
        // If the reread fails, the first error stands and crtcs is left empty; if it succeeds, the
        // second Apply decides.
        if (!ok && ReadResources()) {
            error.clear();
            ok = Apply(current, error);
        }
        lastLoadOk = ok;
        return ok ? std::string() : error;
    }

    void MonitorsChanged() {
        std::string error;
        {
            std::lock_guard<std::mutex> g(lock);
            const uint32_t before = serial;
            // Nothing is loaded when the reread fails, when the serial is unchanged, or before any
            // ramp was kept.
            if (!ReadResources() || serial == before || !haveRamp) return;
            error = LoadCurrent();
        }
        // Reported outside the lock, on the signal thread.
        failures.Report(error);
    }
};

MutterGamma::MutterGamma(const std::string& busAddress) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.conn = OpenBus(G_BUS_TYPE_SESSION, busAddress);
    if (!d.conn) return;
    {
        std::lock_guard<std::mutex> g(d.lock);
        // Read before subscribing, so Ok() can answer right after construction; a failure leaves
        // crtcs empty.
        d.ReadResources();
    }
    // The subscription delivers on the context that is the thread default
    // while subscribing: the signal thread's, before it runs.
    g_main_context_push_thread_default(d.signals.Context());
    // Impl's address is the user data. It stays valid because ~Impl stops the signal thread before
    // unsubscribing and before the Impl is freed.
    d.subscription = g_dbus_connection_signal_subscribe(
        d.conn, kName, kInterface, "MonitorsChanged", kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer self) {
            static_cast<Impl*>(self)->MonitorsChanged();
        },
        &d, nullptr);
    g_main_context_pop_thread_default(d.signals.Context());
    // Started only after the subscription exists, with no first or last step; the loop runs until
    // ~Impl stops it.
    d.signals.Start();
}

MutterGamma::~MutterGamma() = default;

bool MutterGamma::Ok() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    // Follows the latest ReadResources, so a monitor change can turn it false or true.
    return !impl_->crtcs.empty();
}

bool MutterGamma::HasGamma() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return !impl_->crtcs.empty() && impl_->lastLoadOk;
}

bool MutterGamma::LastLoadOk() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return impl_->haveRamp && impl_->lastLoadOk;
}

void MutterGamma::SetFailureHandler(std::function<void(const std::string&)> handler) {
    impl_->failures.Set(std::move(handler));
}

void MutterGamma::Load(const GammaRamp& ramp) {
    std::string error;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        // Without a connection there is nothing to call, and after the seal only identity is
        // loaded.
        if (impl_->sealed || !impl_->conn) return;
        // Kept even when refused, so a later monitor change tries it again.
        impl_->current = ramp;
        impl_->haveRamp = true;
        error = impl_->LoadCurrent();
    }
    impl_->failures.Report(error);
}

void MutterGamma::SealWithIdentity() {
    std::string error;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        if (impl_->sealed || !impl_->conn) return;
        impl_->sealed = true;
        // Monitor changes after the seal load identity again, never a tint.
        impl_->current = IdentityRamp();
        impl_->haveRamp = true;
        error = impl_->LoadCurrent();
    }
    impl_->failures.Report(error);
}

}  // namespace platform
