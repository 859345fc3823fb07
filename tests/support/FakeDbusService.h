#pragma once
// A small D-Bus service for tests: owns a name on a bus and serves one object
// from a GLib main loop thread. Method calls and property reads go to the
// given handlers (called on the service thread).
#include <atomic>
#include <functional>
#include <string>
#include <thread>

typedef struct _GVariant GVariant;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GDBusConnection GDBusConnection;

namespace testsupport {

class FakeDbusService {
public:
    // Returns the reply tuple (or nullptr for an empty reply).
    using MethodHandler = std::function<GVariant*(const std::string& method, GVariant* params)>;
    using PropertyHandler = std::function<GVariant*(const std::string& name)>;

    FakeDbusService(const std::string& address, const std::string& busName, const std::string& path,
                    const std::string& introspectionXml, MethodHandler onCall, PropertyHandler onProperty = nullptr);
    ~FakeDbusService();
    FakeDbusService(const FakeDbusService&) = delete;
    FakeDbusService& operator=(const FakeDbusService&) = delete;

    bool Ok() const { return ok_; }
    // Called from inside a method handler: the call is answered with this
    // D-Bus error (e.g. "org.freedesktop.DBus.Error.AccessDenied") instead
    // of the handler's reply.
    static void FailCall(const std::string& errorName, const std::string& message);
    // The service's own connection, for calls made from inside the handlers.
    GDBusConnection* Connection() const { return conn_; }

private:
    MethodHandler onCall_;
    PropertyHandler onProperty_;
    GMainContext* ctx_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* conn_ = nullptr;
    std::atomic<bool> ready_{false};
    bool ok_ = false;
    std::thread thread_;
};

}  // namespace testsupport
