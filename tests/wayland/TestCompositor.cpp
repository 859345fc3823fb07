/*
 * Runs a minimal Wayland compositor on its own thread for tests. It listens on a socket in a
 * private runtime directory and offers wlr gamma control, ext idle notification, a seat without
 * devices, and outputs that the test adds and removes. Methods called from the test thread hand
 * their work to the serving thread through `Run`, which queues a closure, wakes the loop through
 * an eventfd and blocks until the closure has run, so all Wayland objects are handled on one
 * thread. Gamma tables set by clients, and an output's own table whenever a holding control goes
 * away, are recorded under a mutex for the test to read or wait for. An output and the single
 * control holding it point at each other; `Fail` and `ControlGone` keep both ends of that link in
 * step.
 */
#include "tests/wayland/TestCompositor.h"

#include "platform/FileIo.h"
#include "platform/wayland/ext-idle-notify-v1-server.h"
#include "platform/wayland/wlr-gamma-control-unstable-v1-server.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

namespace testsupport {
namespace {

struct Control;

// One `wl_output` global together with its gamma state. It is owned by `State::outputs` and is the
// user data of every `wl_output` resource bound to it.
struct Output {
    TestCompositor::State* state = nullptr;
    int id = 0;
    uint32_t gammaSize = 0;
    std::string name;
    wl_global* global = nullptr;
    Control* holder = nullptr;  // the valid control on this output
    // Set by `HoldForOther`: while true, every new gamma control request for this output fails.
    bool heldByOther = false;
    bool removed = false;
};

// The user data of one gamma control resource. It is freed only by `ControlGone`, whether the
// control holds an output or has failed.
struct Control {
    wl_resource* resource = nullptr;
    Output* output = nullptr;  // null once the control failed
};

struct IdleNote {
    TestCompositor::State* state = nullptr;
    wl_resource* resource = nullptr;
    uint32_t timeoutMs = 0;
    wl_event_source* timer = nullptr;
    // Set once `idled` has been sent, so that `Input` sends `resumed` only to notifications that
    // actually went idle.
    bool idled = false;
};

// Builds a linear ramp from 0 to 65535 and marks it `restored`. For size 256, entry i is
// 65535·i/255: 0, 257, ... 65535. Size 1 gives a single 65535, avoiding division by zero, and size
// 0 gives empty channels.
GammaTable IdentityTable(uint32_t size) {
    GammaTable t;
    for (uint32_t i = 0; i < size; ++i) {
        // The 64-bit constant keeps 65535·i from overflowing 32 bits when the gamma size is large.
        const auto v = static_cast<uint16_t>(size > 1 ? (65535ull * i) / (size - 1) : 65535);
        t.red.push_back(v);
        t.green.push_back(v);
        t.blue.push_back(v);
    }
    t.restored = true;
    return t;
}

}  // namespace

struct TestCompositor::State {
    wl_display* display = nullptr;
    wl_global* manager = nullptr;
    // Removed outputs are kept because `wl_output` resources that clients still hold keep pointing
    // at them, and `GetGammaControl` reads that pointer.
    std::vector<std::unique_ptr<Output>> outputs;  // removed ones stay until the end
    int nextId = 1;
    std::vector<IdleNote*> idleNotes;

    // Guards `tables` and `protocolErrors`, which the serving thread writes and the test thread
    // reads. It is mutable so that the const readers can lock it. The other fields are touched
    // only on the serving thread.
    mutable std::mutex recordLock;
    mutable std::condition_variable recorded;
    std::vector<std::pair<int, GammaTable>> tables;
    int protocolErrors = 0;

    void Record(int id, GammaTable table) {
        {
            std::lock_guard<std::mutex> g(recordLock);
            tables.emplace_back(id, std::move(table));
        }
        // Waiters are notified after the lock is released, so a waking waiter can take the lock at
        // once.
        recorded.notify_all();
    }
    Output* Find(int id) {
        for (auto& out : outputs)
            if (out->id == id) return out.get();
        return nullptr;
    }
};

namespace {

// The control's client no longer holds the output.
void Fail(Control* control) {
    // A null or already failed control is a no-op. This is what lets `HoldForOther` pass an
    // output's holder even when it has none.
    if (!control || !control->output) return;
    control->output->holder = nullptr;
    control->output = nullptr;
    zwlr_gamma_control_v1_send_failed(control->resource);
}

void SetGamma(wl_client*, wl_resource* resource, int32_t fd) {
    // Owning the descriptor closes it on every return path below.
    platform::UniqueFd owned(fd);
    auto* control = static_cast<Control*>(wl_resource_get_user_data(resource));
    Output* out = control->output;
    // A control that has failed ignores further tables.
    if (!out) return;
    // Read from the descriptor's position, as wlroots does: a client that
    // leaves it at the end sends an empty table.
    const size_t expected = 3 * static_cast<size_t>(out->gammaSize) * sizeof(uint16_t);
    std::string bytes;
    if (!platform::ReadAll(owned.get(), expected, bytes) || bytes.size() != expected) {
        {
            std::lock_guard<std::mutex> g(out->state->recordLock);
            ++out->state->protocolErrors;
        }
        // A protocol error disconnects the client. The counter lets a test see that this happened.
        wl_resource_post_error(resource, ZWLR_GAMMA_CONTROL_V1_ERROR_INVALID_GAMMA,
                               "gamma table of %zu bytes, expected %zu", bytes.size(), expected);
        return;
    }
    GammaTable t;
    // The words are taken in host byte order, as the client wrote them.
    const auto* words = reinterpret_cast<const uint16_t*>(bytes.data());
    t.red.assign(words, words + out->gammaSize);
    t.green.assign(words + out->gammaSize, words + 2 * out->gammaSize);
    t.blue.assign(words + 2 * out->gammaSize, words + 3 * out->gammaSize);
    out->state->Record(out->id, std::move(t));
}

void DestroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

const struct zwlr_gamma_control_v1_interface kControlImpl = {SetGamma, DestroyResource};

// Destroyed by request or with its client: the output gets its own tables back.
void ControlGone(wl_resource* resource) {
    auto* control = static_cast<Control*>(wl_resource_get_user_data(resource));
    // Only a control that still holds its output records the identity table. A failed control goes
    // away without recording anything.
    if (Output* out = control->output) {
        out->holder = nullptr;
        out->state->Record(out->id, IdentityTable(out->gammaSize));
    }
    delete control;
}

void GetGammaControl(wl_client* client, wl_resource* manager, uint32_t id, wl_resource* outputResource) {
    auto* control = new Control;
    control->resource = wl_resource_create(client, &zwlr_gamma_control_v1_interface,
                                           wl_resource_get_version(manager), id);
    if (!control->resource) {
        delete control;
        wl_client_post_no_memory(client);
        return;
    }
    // The implementation and destructor are set before the checks below. A failed control is
    // therefore still freed through `ControlGone` when its client destroys it.
    wl_resource_set_implementation(control->resource, &kControlImpl, control, ControlGone);
    auto* out = static_cast<Output*>(wl_resource_get_user_data(outputResource));
    // The request fails if the output is gone, has no gamma ramp, is already held by a client, or
    // is held by another program. In that case `control->output` stays null.
    if (!out || out->removed || out->gammaSize == 0 || out->holder || out->heldByOther) {
        zwlr_gamma_control_v1_send_failed(control->resource);
        return;
    }
    control->output = out;
    out->holder = control;
    zwlr_gamma_control_v1_send_gamma_size(control->resource, out->gammaSize);
}

// Idle notifications: a timer per notification, restarted by input.
int IdleTimerFired(void* data) {
    auto* note = static_cast<IdleNote*>(data);
    note->idled = true;
    ext_idle_notification_v1_send_idled(note->resource);
    // Returning 0 means the timer is not re-armed here; `StartIdleTimer` re-arms it when input
    // arrives.
    return 0;
}

void StartIdleTimer(IdleNote* note) {
    // A timer of 0 ms is disarmed; such a notification is idle at once.
    if (note->timeoutMs == 0)
        IdleTimerFired(note);
    else
        wl_event_source_timer_update(note->timer, static_cast<int>(note->timeoutMs));
}

void IdleNoteGone(wl_resource* resource) {
    auto* note = static_cast<IdleNote*>(wl_resource_get_user_data(resource));
    // The timer source is removed before the note is freed, because the source's callback data is
    // this note.
    wl_event_source_remove(note->timer);
    auto& notes = note->state->idleNotes;
    notes.erase(std::remove(notes.begin(), notes.end(), note), notes.end());
    delete note;
}

const struct ext_idle_notification_v1_interface kIdleNoteImpl = {DestroyResource};

// The seat argument is ignored, so all notifications behave the same.
void GetIdleNotification(wl_client* client, wl_resource* notifier, uint32_t id, uint32_t timeout, wl_resource*) {
    auto* state = static_cast<TestCompositor::State*>(wl_resource_get_user_data(notifier));
    auto* note = new IdleNote;
    note->state = state;
    note->timeoutMs = timeout;
    note->resource = wl_resource_create(client, &ext_idle_notification_v1_interface, 1, id);
    if (!note->resource) {
        delete note;
        wl_client_post_no_memory(client);
        return;
    }
    // The timer runs on the display's loop, so it fires on the serving thread.
    note->timer = wl_event_loop_add_timer(wl_display_get_event_loop(state->display), IdleTimerFired, note);
    wl_resource_set_implementation(note->resource, &kIdleNoteImpl, note, IdleNoteGone);
    // Registering the note in `idleNotes` is what lets `Input` restart its timer.
    state->idleNotes.push_back(note);
    StartIdleTimer(note);
}

const struct ext_idle_notifier_v1_interface kNotifierImpl = {DestroyResource, GetIdleNotification};

void BindNotifier(wl_client* client, void* data, uint32_t, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &ext_idle_notifier_v1_interface, 1, id);
    if (!r) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(r, &kNotifierImpl, data, nullptr);
}

// A seat with no devices: clients only name it in idle requests, and never
// ask it for a pointer, keyboard or touch.
const struct wl_seat_interface kSeatImpl = {nullptr, nullptr, nullptr, DestroyResource};

void BindSeat(wl_client* client, void*, uint32_t, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &wl_seat_interface, 1, id);
    if (!r) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(r, &kSeatImpl, nullptr, nullptr);
    // Advertising no capabilities tells clients that the seat has no pointer, keyboard or touch.
    wl_seat_send_capabilities(r, 0);
}

const struct zwlr_gamma_control_manager_v1_interface kManagerImpl = {GetGammaControl, DestroyResource};

void BindManager(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &zwlr_gamma_control_manager_v1_interface,
                                        static_cast<int>(std::min(version, 1u)), id);
    if (!r) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(r, &kManagerImpl, nullptr, nullptr);
}

const struct wl_output_interface kOutputImpl = {DestroyResource};

void BindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* out = static_cast<Output*>(data);
    // The version is clamped to 4. The events after `mode` are sent only to clients bound at a
    // version that has them.
    wl_resource* r = wl_resource_create(client, &wl_output_interface, static_cast<int>(std::min(version, 4u)), id);
    if (!r) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(r, &kOutputImpl, out, nullptr);
    wl_output_send_geometry(r, 0, 0, 520, 290, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Tavolen", "Test",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(r, WL_OUTPUT_MODE_CURRENT, 1920, 1080, 60000);
    if (wl_resource_get_version(r) >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(r, 1);
    if (wl_resource_get_version(r) >= WL_OUTPUT_NAME_SINCE_VERSION) wl_output_send_name(r, out->name.c_str());
    if (wl_resource_get_version(r) >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(r);
}

}  // namespace

TestCompositor::TestCompositor() : state_(std::make_unique<State>()) {
    socket_ = runtimeDir_.Path() + "/wayland-test";
    platform::UniqueFd sock(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Any early return here leaves `ok_` false and starts no thread, so `Run` and every method
    // built on it do nothing.
    if (!sock.ok() || socket_.size() >= sizeof addr.sun_path) return;
    // Copying size + 1 bytes includes the terminating null. The length check above leaves room for
    // it.
    std::memcpy(addr.sun_path, socket_.c_str(), socket_.size() + 1);
    if (bind(sock.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(sock.get(), 16) != 0)
        return;
    state_->display = wl_display_create();
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!state_->display || wakeFd_ < 0 || wl_display_add_socket_fd(state_->display, sock.get()) != 0) return;
    sock.release();  // the display owns it now
    state_->manager = wl_global_create(state_->display, &zwlr_gamma_control_manager_v1_interface, 1, nullptr,
                                       BindManager);
    wakeSource_ = wl_event_loop_add_fd(
        wl_display_get_event_loop(state_->display), wakeFd_, WL_EVENT_READABLE,
        [](int fd, uint32_t, void* data) {
            uint64_t n;
            // The eventfd is non-blocking, so this loop drains the counter and stops once a read
            // fails.
            while (read(fd, &n, sizeof n) > 0) {
            }
            auto* self = static_cast<TestCompositor*>(data);
            std::vector<std::function<void()>> tasks;
            {
                std::lock_guard<std::mutex> g(self->taskLock_);
                // Tasks are swapped out and run without holding the lock. Test threads can keep
                // queueing meanwhile, and tasks queued during the run wait for the next wake.
                tasks.swap(self->tasks_);
            }
            for (auto& task : tasks) task();
            {
                std::lock_guard<std::mutex> g(self->taskLock_);
                // Tasks are counted only after they have finished. A waiter whose ticket is
                // reached knows its own closure has completed.
                self->tasksRun_ += tasks.size();
            }
            self->taskDone_.notify_all();
            return 0;
        },
        this);
    const bool idle = wl_global_create(state_->display, &ext_idle_notifier_v1_interface, 1, state_.get(),
                                       BindNotifier) &&
                      wl_global_create(state_->display, &wl_seat_interface, 1, nullptr, BindSeat);
    ok_ = state_->manager != nullptr && idle;
    thread_ = std::thread([this] { Serve(); });
}

// Stopping through `Run` makes the serving thread clear its loop before the join.
TestCompositor::~TestCompositor() {
    if (thread_.joinable()) {
        Run([this] { stop_ = true; });
        thread_.join();
    }
    if (state_->display) {
        // The loop frees only sources already removed when it goes.
        if (wakeSource_) wl_event_source_remove(wakeSource_);
        // Clients are destroyed while `state_` still exists, because their resource destructors
        // (`ControlGone`, `IdleNoteGone`) use it.
        wl_display_destroy_clients(state_->display);
        wl_display_destroy(state_->display);
    }
    if (wakeFd_ >= 0) close(wakeFd_);
}

void TestCompositor::Serve() {
    wl_event_loop* loop = wl_display_get_event_loop(state_->display);
    // stop_ is only touched on this thread, by a task.
    while (!stop_) {
        // Events queued by the last dispatch are flushed before the loop blocks, otherwise clients
        // could wait for them indefinitely.
        wl_display_flush_clients(state_->display);
        wl_event_loop_dispatch(loop, -1);
    }
}

// Must be called from a thread other than the serving thread, since it blocks until that thread
// has run the task.
void TestCompositor::Run(const std::function<void()>& task) {
    if (!thread_.joinable()) return;
    std::unique_lock<std::mutex> g(taskLock_);
    tasks_.push_back(task);
    // Tickets rise in queue order and tasks run in that order, so `tasksRun_ >= ticket` means this
    // task has finished.
    const uint64_t ticket = ++tasksQueued_;
    const uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) return;
    taskDone_.wait(g, [&] { return tasksRun_ >= ticket; });
}

int TestCompositor::AddOutput(uint32_t gammaSize, const std::string& name) {
    // The id stays 0 when the compositor is not running, because then the task never runs.
    int id = 0;
    Run([&] {
        auto out = std::make_unique<Output>();
        out->state = state_.get();
        out->id = id = state_->nextId++;
        out->gammaSize = gammaSize;
        out->name = name;
        // The global is created at version 4, which matches the clamp in `BindOutput`.
        out->global = wl_global_create(state_->display, &wl_output_interface, 4, out.get(), BindOutput);
        state_->outputs.push_back(std::move(out));
    });
    return id;
}

void TestCompositor::RemoveOutput(int id) {
    Run([&] {
        Output* out = state_->Find(id);
        if (!out || out->removed) return;
        // The global goes first, as in a compositor: a client learns that the
        // output is gone before its control fails.
        wl_global_remove(out->global);
        out->removed = true;
        // Only a control that still holds the output is failed.
        if (out->holder) Fail(out->holder);
    });
}

void TestCompositor::HoldForOther(int id) {
    Run([&] {
        if (Output* out = state_->Find(id)) {
            out->heldByOther = true;
            Fail(out->holder);
        }
    });
}

void TestCompositor::ReleaseFromOther(int id) {
    Run([&] {
        // Controls that failed while the output was held stay failed. A client has to request a
        // new control to hold the output again.
        if (Output* out = state_->Find(id)) out->heldByOther = false;
    });
}

// Simulates user activity: every notification is restarted, and those that had gone idle first
// receive `resumed`.
void TestCompositor::Input() {
    Run([&] {
        for (IdleNote* note : state_->idleNotes) {
            if (note->idled) ext_idle_notification_v1_send_resumed(note->resource);
            note->idled = false;
            StartIdleTimer(note);
        }
    });
}

int TestCompositor::IdleWatches() {
    int n = 0;
    Run([&] { n = static_cast<int>(state_->idleNotes.size()); });
    return n;
}

// Returns copies, so the caller can read them without holding the lock.
std::vector<GammaTable> TestCompositor::Tables(int id) const {
    std::lock_guard<std::mutex> g(state_->recordLock);
    std::vector<GammaTable> out;
    for (const auto& [outputId, table] : state_->tables)
        if (outputId == id) out.push_back(table);
    return out;
}

// Counts every table recorded for `id` since the last `ForgetTables`. Returns false if `count` is
// not reached within 5 s.
bool TestCompositor::WaitForTables(int id, size_t count) const {
    std::unique_lock<std::mutex> g(state_->recordLock);
    return state_->recorded.wait_for(g, std::chrono::seconds(5), [&] {
        return static_cast<size_t>(std::count_if(state_->tables.begin(), state_->tables.end(),
                                                 [&](const auto& t) { return t.first == id; })) >= count;
    });
}

void TestCompositor::ForgetTables() {
    std::lock_guard<std::mutex> g(state_->recordLock);
    state_->tables.clear();
}

int TestCompositor::ProtocolErrors() const {
    std::lock_guard<std::mutex> g(state_->recordLock);
    return state_->protocolErrors;
}

}  // namespace testsupport
