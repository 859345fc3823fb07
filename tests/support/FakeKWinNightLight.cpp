/*
 * Serves a night-light control interface through FakeDbusService under either the Plasma 6 name,
 * path and interface or the Plasma 5 ones. Each method call is logged as a string under lock_, so
 * the test thread can read the log with Requests while calls arrive on the service thread.
 */
#include "tests/support/FakeKWinNightLight.h"

#include <gio/gio.h>

namespace testsupport {
namespace {

std::string Xml(const char* iface) {
    return std::string("<node><interface name='") + iface +
           "'>"
           "<method name='preview'><arg name='temperature' type='u' direction='in'/></method>"
           "<method name='stopPreview'/>"
           "<property name='available' type='b' access='read'/>"
           "</interface></node>";
}

}  // namespace

FakeKWinNightLight::FakeKWinNightLight(const std::string& address, Flavour flavour, bool available) {
    const bool six = flavour == Flavour::Plasma6;
    // service_ is declared after lock_ and requests_, so it is destroyed first and its thread has
    // stopped before the members its handler uses are destroyed.
    service_ = std::make_unique<FakeDbusService>(
        address, six ? "org.kde.KWin.NightLight" : "org.kde.KWin", six ? "/org/kde/KWin/NightLight" : "/ColorCorrect",
        Xml(six ? "org.kde.KWin.NightLight" : "org.kde.kwin.ColorCorrect"),
        [this](const std::string& method, GVariant* params) -> GVariant* {
            std::lock_guard<std::mutex> g(lock_);
            // While refusing, calls are answered with an error and are not recorded.
            if (refuse_) {
                FakeDbusService::FailCall("org.freedesktop.DBus.Error.Failed", "night light refused");
                return nullptr;
            }
            std::string request = method;
            // A preview with (u) 3400 is logged as "preview 3400"; any other method is logged by
            // its bare name.
            if (method == "preview") {
                guint32 temperature = 0;
                g_variant_get(params, "(u)", &temperature);
                request += " " + std::to_string(temperature);
            }
            requests_.push_back(request);
            return nullptr;
        },
        [available](const std::string&) { return g_variant_new_boolean(available); });
}

std::vector<std::string> FakeKWinNightLight::Requests() const {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
}

void FakeKWinNightLight::Refuse(bool refuse) {
    std::lock_guard<std::mutex> g(lock_);
    refuse_ = refuse;
}

}  // namespace testsupport
