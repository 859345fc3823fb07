/*
 * Holds a gamma control for each wl_output of a wlroots-style compositor and keeps the latest ramp
 * in each of them. Registry events create a GammaOutputState per output and ask for its control.
 * The size event then sends the stored ramp if one was loaded. The failed event drops the control,
 * marks it refused and queues a notice. Every public method that touches the state or the display
 * takes `lock`, and queued notices go to the handler only after the lock is released. Sealing
 * sends identity and stops both later loads and new controls.
 */
#include "platform/wayland/WlrGamma.h"

#include "platform/FileIo.h"
#include "platform/wayland/Dispatch.h"
#include "platform/wayland/wlr-gamma-control-unstable-v1-client.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <wayland-client.h>

namespace platform {
namespace {

// wl_output 4 adds the output's name, which the notice shows.
constexpr uint32_t kOutputVersion = 4;
// Larger tables than any display has; a bigger size is a compositor fault.
constexpr uint32_t kMaxGammaSize = 65536;

}  // namespace

struct GammaOutputState;

struct WlrGammaState {
    std::mutex lock;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    zwlr_gamma_control_manager_v1* manager = nullptr;
    std::vector<std::unique_ptr<GammaOutputState>> outputs;
    // The ramp every control is given; identity until the first load.
    GammaRamp last = IdentityRamp();
    // False until a load or the seal, so controls whose size arrives earlier are given nothing.
    bool loaded = false;
    // Once set, Load returns early and Acquire asks for no new control.
    bool sealed = false;
    // Ramps sent while events were dispatched (a size arrived): a seal waits
    // for those too.
    int sentInDispatch = 0;
    // True only during SealWithIdentity's round trip, so OnGammaSize counts the ramps it sends
    // there.
    bool dispatching = false;
    // Atomic because Ok reads it without taking the lock.
    std::atomic<bool> hasManager{false};
    std::atomic<bool> lost{false};
    WlrGamma::NoticeHandler notice;
    // Queued by OnFailed and emptied by TakeNotices.
    std::vector<std::string> notices;

    void Acquire(GammaOutputState& out);
    void Send(GammaOutputState& out);
    void RetryRefused();
    void RemoveOutput(uint32_t globalName);
    void CheckConnection();
    // Takes the notices gathered under the lock, for delivery after it.
    std::vector<std::string> TakeNotices(WlrGamma::NoticeHandler& handler);
};

struct GammaOutputState {
    // Back pointer used by the control listener, whose data is this output.
    WlrGammaState* owner = nullptr;
    uint32_t globalName = 0;
    // The bound version, which decides between release and destroy.
    uint32_t version = 0;
    wl_output* output = nullptr;
    // Starts as the registry number and is replaced by OnName when the bound version sends names.
    std::string name;
    zwlr_gamma_control_v1* control = nullptr;
    uint32_t size = 0;      // 0 until the compositor tells it
    bool refused = false;   // the last control failed
    bool noticed = false;   // the user was told of this refusal

    // Resetting size makes Send and HeldCount treat the output as unheld until a new control
    // reports its size.
    void DropControl() {
        if (control) zwlr_gamma_control_v1_destroy(control);
        control = nullptr;
        size = 0;
    }
    ~GammaOutputState() {
        DropControl();
        if (!output) return;
        // Release exists only from the version that added it; older objects are only destroyed
        // client-side.
        if (version >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output);
        else
            wl_output_destroy(output);
    }
};

namespace {

void OnGammaSize(void* data, zwlr_gamma_control_v1*, uint32_t size) {
    auto* out = static_cast<GammaOutputState*>(data);
    WlrGammaState* impl = out->owner;
    // An out-of-range size is treated as a refusal, but without a notice.
    if (size == 0 || size > kMaxGammaSize) {
        out->DropControl();
        out->refused = true;
        return;
    }
    out->size = size;
    out->refused = false;
    // A valid size means the control is held, so a later refusal is told again.
    out->noticed = false;
    if (impl->loaded) {
        impl->Send(*out);
        // Counted so the seal knows that one more round trip is needed for this ramp.
        if (impl->dispatching) ++impl->sentInDispatch;
    }
}

void OnFailed(void* data, zwlr_gamma_control_v1*) {
    auto* out = static_cast<GammaOutputState*>(data);
    out->DropControl();
    out->refused = true;
    // One notice per refusal, until the output is held again.
    if (out->noticed) return;
    out->noticed = true;
    out->owner->notices.push_back("Another program holds the gamma of output " + out->name +
                                  " (or it has none): Tavolen cannot tint it.");
}

const zwlr_gamma_control_v1_listener kControlListener = {OnGammaSize, OnFailed};

void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t) {}
void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OnDone(void*, wl_output*) {}
void OnScale(void*, wl_output*, int32_t) {}
void OnName(void* data, wl_output*, const char* name) {
    // An empty name keeps the numeric fallback.
    if (name && *name) static_cast<GammaOutputState*>(data)->name = name;
}
void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone, OnScale, OnName, OnDescription};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* impl = static_cast<WlrGammaState*>(data);
    if (std::strcmp(interface, zwlr_gamma_control_manager_v1_interface.name) == 0) {
        if (impl->manager) return;
        impl->manager = static_cast<zwlr_gamma_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_gamma_control_manager_v1_interface, 1));
        impl->hasManager = true;
        // Outputs announced before the manager get their controls now.
        for (auto& out : impl->outputs) impl->Acquire(*out);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        auto out = std::make_unique<GammaOutputState>();
        out->owner = impl;
        out->globalName = name;
        // Example: a compositor offering version 4 gives 4; one offering 2 gives 2, no name event
        // arrives, and the name stays the registry number.
        out->version = std::min(version, kOutputVersion);
        out->name = std::to_string(name);
        out->output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, out->version));
        wl_output_add_listener(out->output, &kOutputListener, out.get());
        impl->outputs.push_back(std::move(out));
        impl->Acquire(*impl->outputs.back());
        // A new output may be the one another program let go of.
        impl->RetryRefused();
    }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
    // Names that belong to no output are not found and are ignored.
    static_cast<WlrGammaState*>(data)->RemoveOutput(name);
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The three channel tables one after another, in a memory file at offset 0
// (compositors read it from the descriptor's position).
bool WriteRampFile(const GammaRamp& ramp, uint32_t size, UniqueFd& fd) {
    // Example: size 256 gives 768 entries, with green starting at 256 and blue at 512.
    std::vector<uint16_t> table(3 * static_cast<size_t>(size));
    const int n = static_cast<int>(size);
    ResampleChannel(ramp.red, table.data(), n);
    ResampleChannel(ramp.green, table.data() + size, n);
    ResampleChannel(ramp.blue, table.data() + 2 * static_cast<size_t>(size), n);
    // Each call makes a new memory file; reset closes any previous one.
    fd.reset(memfd_create("tavolen-gamma", MFD_CLOEXEC));
    // If creating, writing or rewinding fails, Send sends nothing for this output.
    return fd.ok() && WriteAll(fd.get(), table.data(), table.size() * sizeof(uint16_t)) &&
           lseek(fd.get(), 0, SEEK_SET) == 0;
}

}  // namespace

void WlrGammaState::Acquire(GammaOutputState& out) {
    // Skipped when there is no manager, when a control already exists (including one still
    // awaiting its size), or once sealed.
    if (!manager || out.control || sealed) return;
    out.control = zwlr_gamma_control_manager_v1_get_gamma_control(manager, out.output);
    zwlr_gamma_control_v1_add_listener(out.control, &kControlListener, &out);
}

void WlrGammaState::Send(GammaOutputState& out) {
    // Nothing is sent before the size is known; OnGammaSize sends then.
    if (!out.control || out.size == 0) return;
    UniqueFd fd;
    // The request duplicates the descriptor; ours closes on return.
    if (WriteRampFile(last, out.size, fd)) zwlr_gamma_control_v1_set_gamma(out.control, fd.get());
}

void WlrGammaState::RetryRefused() {
    // Refused outputs have no control left, so Acquire asks for a new one.
    for (auto& out : outputs)
        if (out->refused) Acquire(*out);
}

void WlrGammaState::RemoveOutput(uint32_t globalName) {
    auto it = std::find_if(outputs.begin(), outputs.end(),
                           [&](const auto& out) { return out->globalName == globalName; });
    if (it == outputs.end()) return;
    outputs.erase(it);
    RetryRefused();
}

void WlrGammaState::CheckConnection() {
    // Only a protocol or connection error on the display sets lost; Ok turns false from then on.
    if (display && wl_display_get_error(display) != 0) lost = true;
}

std::vector<std::string> WlrGammaState::TakeNotices(WlrGamma::NoticeHandler& handler) {
    // Without a handler, notices stay queued until SetNoticeHandler delivers them.
    if (!notice) return {};
    handler = notice;
    // Emptying the queue means each line is delivered once.
    return std::exchange(notices, {});
}

WlrGamma::WlrGamma(const std::string& displayName) : impl_(std::make_unique<WlrGammaState>()) {
    impl_->display = wl_display_connect(displayName.empty() ? nullptr : displayName.c_str());
    if (!impl_->display) return;
    impl_->registry = wl_display_get_registry(impl_->display);
    wl_registry_add_listener(impl_->registry, &kRegistryListener, impl_.get());
    // The first round trip brings the globals, the second the outputs' names
    // and gamma sizes.
    wl_display_roundtrip(impl_->display);
    wl_display_roundtrip(impl_->display);
    // A failed round trip shows up here as a display error.
    impl_->CheckConnection();
}

WlrGamma::~WlrGamma() {
    if (!impl_->display) return;
    // Clearing the outputs destroys their controls before the manager and registry. The flush
    // sends those destroy requests before disconnecting.
    impl_->outputs.clear();
    if (impl_->manager) zwlr_gamma_control_manager_v1_destroy(impl_->manager);
    if (impl_->registry) wl_registry_destroy(impl_->registry);
    wl_display_flush(impl_->display);
    wl_display_disconnect(impl_->display);
}

bool WlrGamma::Ok() const { return impl_->display && impl_->hasManager && !impl_->lost; }

void WlrGamma::Load(const GammaRamp& ramp) {
    if (!Ok()) return;
    // Held because worker threads may load while the UI thread dispatches.
    std::lock_guard<std::mutex> g(impl_->lock);
    // The same ramp again changes nothing: every control holds it, and new
    // ones get it with their size. A changed ramp is the user's doing, the
    // moment to ask again for outputs another program held.
    if (impl_->sealed || (impl_->loaded && std::memcmp(&impl_->last, &ramp, sizeof ramp) == 0)) return;
    impl_->last = ramp;
    impl_->loaded = true;
    for (auto& out : impl_->outputs) {
        // Outputs without a control ask for one and get the ramp when their size arrives; sized
        // controls get it now.
        impl_->Acquire(*out);
        impl_->Send(*out);
    }
    wl_display_flush(impl_->display);
}

void WlrGamma::Sync() {
    if (!Ok()) return;
    WlrGamma::NoticeHandler handler;
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        // The lock keeps ProcessEvents on another thread from dispatching at the same time.
        wl_display_roundtrip(impl_->display);
        wl_display_flush(impl_->display);
        impl_->CheckConnection();
        lines = impl_->TakeNotices(handler);
    }
    // Called outside the lock, so a handler may call back into this object.
    for (const std::string& line : lines) handler(line);
}

void WlrGamma::SealWithIdentity() {
    if (!Ok()) return;
    std::lock_guard<std::mutex> g(impl_->lock);
    impl_->sealed = true;
    // Controls whose size arrives later still get a ramp, because loaded is true, and that ramp is
    // identity.
    impl_->last = IdentityRamp();
    impl_->loaded = true;
    for (auto& out : impl_->outputs) impl_->Send(*out);
    // A control whose size arrives during the wait gets identity then, and
    // one more round trip waits for that.
    impl_->dispatching = true;
    impl_->sentInDispatch = 0;
    if (wl_display_roundtrip(impl_->display) >= 0 && impl_->sentInDispatch > 0)
        wl_display_roundtrip(impl_->display);
    impl_->dispatching = false;
    impl_->CheckConnection();
}

int WlrGamma::EventFd() const { return impl_->display ? wl_display_get_fd(impl_->display) : -1; }

bool WlrGamma::ProcessEvents() {
    // Once lost, returns false without reading the socket.
    if (!impl_->display || impl_->lost) return false;
    WlrGamma::NoticeHandler handler;
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        // Handlers may send ramps to new controls; those are flushed too.
        if (!DispatchAvailable(impl_->display)) impl_->lost = true;
        lines = impl_->TakeNotices(handler);
    }
    for (const std::string& line : lines) handler(line);
    return !impl_->lost;
}

void WlrGamma::SetNoticeHandler(NoticeHandler handler) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> g(impl_->lock);
        impl_->notice = std::move(handler);
        // The parameter was moved from; TakeNotices copies the stored handler back into it, and
        // that copy delivers the queued lines.
        lines = impl_->TakeNotices(handler);
    }
    // Refusals seen while connecting are told now.
    for (const std::string& line : lines) handler(line);
}

int WlrGamma::OutputCount() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return static_cast<int>(impl_->outputs.size());
}

int WlrGamma::HeldCount() const {
    std::lock_guard<std::mutex> g(impl_->lock);
    return static_cast<int>(std::count_if(impl_->outputs.begin(), impl_->outputs.end(),
                                          [](const auto& out) { return out->control && out->size > 0; }));
}

}  // namespace platform
