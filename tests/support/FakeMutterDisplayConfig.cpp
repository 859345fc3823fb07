/*
 * Emulates Mutter's DisplayConfig gamma calls on a test bus through FakeDbusService. The
 * constructor gives each CRTC an identity ramp, and Handle, run on the service thread, answers
 * GetResources with the CRTC list and serial, and checks the serial and CRTC id before it reads or
 * stores a ramp. crtcs_, held_, calls_, serial_ and refuse_ are shared with the test thread under
 * lock_. ChangeMonitors swaps the CRTC set and serial before it optionally signals
 * MonitorsChanged.
 */
#include "tests/support/FakeMutterDisplayConfig.h"

#include <gio/gio.h>

namespace testsupport {
namespace {

constexpr const char* kPath = "/org/gnome/Mutter/DisplayConfig";
constexpr const char* kInterface = "org.gnome.Mutter.DisplayConfig";

// The methods the back-end uses, with the signatures of Mutter's published
// interface.
const char* kXml =
    "<node><interface name='org.gnome.Mutter.DisplayConfig'>"
    "<method name='GetResources'><arg name='serial' direction='out' type='u'/>"
    "<arg name='crtcs' direction='out' type='a(uxiiiiiuaua{sv})'/>"
    "<arg name='outputs' direction='out' type='a(uxiausauaua{sv})'/>"
    "<arg name='modes' direction='out' type='a(uxuudu)'/>"
    "<arg name='max_screen_width' direction='out' type='i'/>"
    "<arg name='max_screen_height' direction='out' type='i'/></method>"
    "<method name='GetCrtcGamma'><arg name='serial' direction='in' type='u'/>"
    "<arg name='crtc' direction='in' type='u'/><arg name='red' direction='out' type='aq'/>"
    "<arg name='green' direction='out' type='aq'/><arg name='blue' direction='out' type='aq'/></method>"
    "<method name='SetCrtcGamma'><arg name='serial' direction='in' type='u'/>"
    "<arg name='crtc' direction='in' type='u'/><arg name='red' direction='in' type='aq'/>"
    "<arg name='green' direction='in' type='aq'/><arg name='blue' direction='in' type='aq'/></method>"
    "<signal name='MonitorsChanged'/>"
    "</interface></node>";

// Builds an evenly spaced ramp from 0 to 65535: for size 256, entry 1 is 65535/255 = 257 and entry
// 255 is 65535. A size of 1 gives the single value 65535 and a size of 0 gives an empty ramp.
FakeMutterDisplayConfig::Ramp Identity(int size) {
    FakeMutterDisplayConfig::Ramp r;
    for (int i = 0; i < size; ++i) {
        const auto v = static_cast<uint16_t>(size > 1 ? i * 65535 / (size - 1) : 65535);
        r.red.push_back(v);
        r.green.push_back(v);
        r.blue.push_back(v);
    }
    return r;
}

// Copies the elements of an aq value; the data stays owned by the variant, which the caller unrefs
// afterwards.
std::vector<uint16_t> Values(GVariant* array) {
    gsize n = 0;
    const auto* data = static_cast<const uint16_t*>(g_variant_get_fixed_array(array, &n, sizeof(uint16_t)));
    return std::vector<uint16_t>(data, data + n);
}

// Returns a floating aq value, which the @aq slots of g_variant_new take over.
GVariant* Array(const std::vector<uint16_t>& v) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_UINT16, v.data(), v.size(), sizeof(uint16_t));
}

void Fail(const char* error, const char* message) { FakeDbusService::FailCall(error, message); }

}  // namespace

FakeMutterDisplayConfig::FakeMutterDisplayConfig(const std::string& address, std::vector<Crtc> crtcs,
                                                 uint32_t serial)
    : serial_(serial), crtcs_(std::move(crtcs)) {
    for (const Crtc& c : crtcs_) held_.push_back(Identity(c.gammaSize));
    service_ = std::make_unique<FakeDbusService>(
        address, "org.gnome.Mutter.DisplayConfig", kPath, kXml,
        [this](const std::string& method, GVariant* params) { return Handle(method, params); });
}

GVariant* FakeMutterDisplayConfig::Handle(const std::string& method, GVariant* params) {
    std::lock_guard<std::mutex> g(lock_);
    if (method == "GetResources") {
        GVariantBuilder list;
        g_variant_builder_init(&list, G_VARIANT_TYPE("a(uxiiiiiuaua{sv})"));
        for (const Crtc& c : crtcs_) {
            // Each CRTC is reported at 0,0 with 1920x1080, mode 0 and transform 0, with its id
            // plus 40 as the winsys id and empty transform and property lists; outputs and modes
            // are empty and the maximum screen size is 8192x8192.
            g_variant_builder_add(&list, "(uxiiiiiu@au@a{sv})", c.id, static_cast<gint64>(c.id + 40), 0, 0, 1920,
                                  1080, 0, 0u, g_variant_new_array(G_VARIANT_TYPE_UINT32, nullptr, 0),
                                  g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
        }
        return g_variant_new("(u@a(uxiiiiiuaua{sv})@a(uxiausauaua{sv})@a(uxuudu)ii)", serial_,
                             g_variant_builder_end(&list),
                             g_variant_new_array(G_VARIANT_TYPE("(uxiausauaua{sv})"), nullptr, 0),
                             g_variant_new_array(G_VARIANT_TYPE("(uxuudu)"), nullptr, 0), 8192, 8192);
    }
    // GetCrtcGamma and SetCrtcGamma both start with (serial, crtc), so those two children are read
    // before the two methods are told apart.
    uint32_t serial = 0, id = 0;
    g_variant_get_child(params, 0, "u", &serial);
    g_variant_get_child(params, 1, "u", &id);
    // The serial check comes first, so a call with a stale serial fails even for a CRTC that
    // exists.
    if (serial != serial_) {
        Fail("org.freedesktop.DBus.Error.AccessDenied", "The requested configuration is based on stale information");
        return nullptr;
    }
    size_t index = 0;
    while (index < crtcs_.size() && crtcs_[index].id != id) ++index;
    if (index == crtcs_.size()) {
        Fail("org.freedesktop.DBus.Error.InvalidArgs", "Invalid crtc id");
        return nullptr;
    }
    if (method == "GetCrtcGamma") {
        const Ramp& r = held_[index];
        return g_variant_new("(@aq@aq@aq)", Array(r.red), Array(r.green), Array(r.blue));
    }
    // SetCrtcGamma: a kernel takes only a table of the CRTC's own size.
    Ramp r;
    GVariant* red = g_variant_get_child_value(params, 2);
    GVariant* green = g_variant_get_child_value(params, 3);
    GVariant* blue = g_variant_get_child_value(params, 4);
    r.red = Values(red);
    r.green = Values(green);
    r.blue = Values(blue);
    g_variant_unref(red);
    g_variant_unref(green);
    g_variant_unref(blue);
    // All three channels must match the CRTC's gammaSize, so a 256-entry CRTC refuses a 1024-entry
    // table, and a CRTC with gammaSize 0 accepts only three empty tables. A refused call changes
    // neither held_ nor calls_.
    const size_t size = static_cast<size_t>(crtcs_[index].gammaSize);
    if (refuse_ || r.red.size() != size || r.green.size() != size || r.blue.size() != size) {
        Fail("org.freedesktop.DBus.Error.Failed", "gamma table refused");
        return nullptr;
    }
    held_[index] = r;
    // The call is logged with the serial and CRTC id it was made with, after held_ has taken a
    // copy of the ramp.
    calls_.push_back({serial, id, std::move(r)});
    return nullptr;
}

std::vector<FakeMutterDisplayConfig::SetCall> FakeMutterDisplayConfig::Calls() const {
    std::lock_guard<std::mutex> g(lock_);
    return calls_;
}

// Looks the CRTC up by id and returns the ramp at the same index in held_, which follows the order
// of crtcs_.
FakeMutterDisplayConfig::Ramp FakeMutterDisplayConfig::Held(uint32_t crtc) const {
    std::lock_guard<std::mutex> g(lock_);
    for (size_t i = 0; i < crtcs_.size(); ++i)
        if (crtcs_[i].id == crtc) return held_[i];
    return {};
}

void FakeMutterDisplayConfig::RefuseSetGamma(bool refuse) {
    std::lock_guard<std::mutex> g(lock_);
    refuse_ = refuse;
}

// A new CRTC keeps its held ramp only when the old list had the same id with the same gammaSize;
// otherwise it starts at identity. CRTCs absent from the new list are dropped.
void FakeMutterDisplayConfig::ChangeMonitors(std::vector<Crtc> crtcs, uint32_t serial, bool announce) {
    {
        std::lock_guard<std::mutex> g(lock_);
        std::vector<Ramp> held;
        for (const Crtc& c : crtcs) {
            Ramp r = Identity(c.gammaSize);
            for (size_t i = 0; i < crtcs_.size(); ++i)
                if (crtcs_[i].id == c.id && crtcs_[i].gammaSize == c.gammaSize) r = held_[i];
            held.push_back(std::move(r));
        }
        crtcs_ = std::move(crtcs);
        held_ = std::move(held);
        serial_ = serial;
    }
    // The signal is emitted after the lock is released and flushed so it has left the connection
    // before this returns; with announce false, a client can still call with the old serial and
    // get AccessDenied.
    if (!announce) return;
    g_dbus_connection_emit_signal(service_->Connection(), nullptr, kPath, kInterface, "MonitorsChanged", nullptr,
                                  nullptr);
    g_dbus_connection_flush_sync(service_->Connection(), nullptr, nullptr);
}

}  // namespace testsupport
