/*
 * Owns a private GLib main context and loop, and runs the loop on one std::thread. Stop quits the
 * loop by attaching an idle source to that context, so the quit runs on the loop's own thread.
 */
#include "platform/linux/GMainThread.h"

namespace platform {

GMainThread::GMainThread() : ctx_(g_main_context_new()), loop_(g_main_loop_new(ctx_, FALSE)) {}

GMainThread::~GMainThread() {
    // Stop joins the thread before the loop and context are released, so the thread never touches
    // them once they are gone.
    Stop();
    g_main_loop_unref(loop_);
    g_main_context_unref(ctx_);
}

void GMainThread::Start(std::function<bool()> first, std::function<void()> last) {
    // A second Start while the thread exists does nothing.
    if (thread_.joinable()) return;
    thread_ = std::thread([this, first = std::move(first), last = std::move(last)] {
        g_main_context_push_thread_default(ctx_);
        if (!first || first()) g_main_loop_run(loop_);
        if (last) last();
        g_main_context_pop_thread_default(ctx_);
    });
}

void GMainThread::Stop() {
    if (!thread_.joinable()) return;
    // Quitting from the context itself, so that a quit sent before the loop
    // runs is not lost.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(quit, ctx_);
    g_source_unref(quit);
    thread_.join();
}

}  // namespace platform
