/*
 * Every override funnels into Add, which prefixes the window as "Tool" or "Settings" and the
 * control name, then appends the operation under one mutex, so calls made from several threads
 * still land in one order. Ops copies the list under the lock, and Has and Matching search that
 * copy, so a reader never sees the vector mid-push. Clear empties the list between phases of a
 * test. Timers are named "timer" plus their id, whole-window visibility uses the control name
 * "window", and the tray tooltip is filed under the Settings window.
 */
#pragma once
// A control surface that writes down every operation as one line, e.g.
// "Tool ButtonT3 image tool\ButtonT32.png", so tests can check what the
// windows would show and in which order.
#include "app/ControlSurface.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class RecordingSurface : public IControlSurface {
public:
    void SetText(UiWindow w, const char* c, const std::string& t) override { Add(w, c, "text " + t); }
    void SetNormalImage(UiWindow w, const char* c, const char* i) override { Add(w, c, std::string("image ") + i); }
    void SetSelectedImage(UiWindow w, const char* c, const char* i) override { Add(w, c, std::string("selimage ") + i); }
    void SetBkImage(UiWindow w, const char* c, const char* i) override { Add(w, c, std::string("bkimage ") + i); }
    void SetDisabledImage(UiWindow w, const char* c, const char* i) override { Add(w, c, std::string("disimage ") + i); }
    // Writes the colour as eight upper-case, zero-padded hex digits, so 0xFF00FF00 is recorded as
    // "colour FF00FF00"; the sixteen-byte buffer holds the eight digits and the terminator.
    void SetTextColor(UiWindow w, const char* c, uint32_t argb) override {
        char buf[16];
        snprintf(buf, sizeof buf, "%08X", argb);
        Add(w, c, std::string("colour ") + buf);
    }
    void SetVisible(UiWindow w, const char* c, bool v) override { Add(w, c, v ? "show" : "hide"); }
    void SetEnabled(UiWindow w, const char* c, bool e) override { Add(w, c, e ? "enable" : "disable"); }
    void SetSelected(UiWindow w, const char* c, bool s) override { Add(w, c, s ? "select" : "deselect"); }
    void SetSliderValue(UiWindow w, const char* c, int v) override { Add(w, c, "value " + std::to_string(v)); }
    void RestartTimer(UiWindow w, int id, int ms) override {
        Add(w, ("timer" + std::to_string(id)).c_str(), "restart " + std::to_string(ms));
    }
    void KillTimer(UiWindow w, int id) override { Add(w, ("timer" + std::to_string(id)).c_str(), "kill"); }
    void ShowWindow(UiWindow w, bool show) override { Add(w, "window", show ? "show" : "hide"); }
    void AnimateSelectItem(UiWindow w, const char* tab, int page) override {
        Add(w, tab, "page " + std::to_string(page));
    }
    void StopGif(UiWindow w, const char* c) override { Add(w, c, "gif stop"); }
    void PlayGif(UiWindow w, const char* c) override { Add(w, c, "gif play"); }
    void SetGifImage(UiWindow w, const char* c, const std::string& i) override { Add(w, c, "gif " + i); }
    void SetTrayToolTip(const std::string& text) override { Add(UiWindow::Settings, "tray", "tooltip " + text); }

    std::vector<std::string> Ops() {
        std::lock_guard<std::mutex> g(lock_);
        return ops_;
    }
    void Clear() {
        std::lock_guard<std::mutex> g(lock_);
        ops_.clear();
    }
    // Compares whole lines, so the argument must carry the window and control prefix too, e.g.
    // "Tool window show".
    bool Has(const std::string& op) {
        auto ops = Ops();
        return std::find(ops.begin(), ops.end(), op) != ops.end();
    }
    // Operations whose text starts with `prefix`, in order.
    std::vector<std::string> Matching(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& op : Ops())
            if (op.rfind(prefix, 0) == 0) out.push_back(op);
        return out;
    }

private:
    // Any window other than Tool is written as Settings.
    void Add(UiWindow w, const char* control, const std::string& what) {
        std::lock_guard<std::mutex> g(lock_);
        ops_.push_back(std::string(w == UiWindow::Tool ? "Tool " : "Settings ") + control + " " + what);
    }
    std::mutex lock_;
    std::vector<std::string> ops_;
};
