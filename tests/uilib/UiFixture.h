#pragma once
// Off-screen managers for framework tests: a tree built from skin text,
// laid out and painted into a memory image, notifications recorded, and
// input given to controls the way the window manager gives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "uilib/core/ControlUI.h"
#include "uilib/core/NotifyUI.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderContext.h"
#include "uilib/skin/DialogBuilder.h"
#include "uilib/skin/SkinSource.h"

namespace uitest {

using namespace UiLib;

struct Note {
    std::string type;
    std::string sender;
    WPARAM wParam;
    LPARAM lParam;
};

class NotifyRecorder : public INotifyUI {
public:
    void Notify(TNotifyMsg& msg) override {
        notes.push_back({msg.sType.ToUtf8(), msg.pSender ? msg.pSender->GetName().ToUtf8() : std::string(),
                         msg.wParam, msg.lParam});
    }
    // "type:sender" of every note, in order; `only` filters by type.
    std::vector<std::string> Seen(const std::string& only = "") const {
        std::vector<std::string> out;
        for (const Note& n : notes)
            if (only.empty() || n.type == only) out.push_back(n.type + ":" + n.sender);
        return out;
    }
    std::vector<Note> notes;
};

class OffscreenUi : public ::testing::Test {
protected:
    // Builds `xml` into the manager, attaches it and paints the first frame
    // on a client of the given size.
    CControlUI* Build(const std::u16string& xml, int width = 400, int height = 300) {
        manager.SetSkinSource(&skin);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml.c_str(), nullptr, &manager);
        EXPECT_NE(root, nullptr) << CUiString(builder.GetLastErrorMessage()).ToUtf8();
        if (!root) return nullptr;
        manager.AttachRoot(root);
        manager.AddNotifySink(&recorder);
        client = {0, 0, width, height};
        canvas = std::make_unique<CRenderContext>(width, height);
        Paint();
        return root;
    }
    void Paint() { manager.Render(canvas.get(), client, client); }
    void Paint(const RECT& rc) { manager.Render(canvas.get(), client, rc); }
    CControlUI* Find(const char16_t* name) {
        CControlUI* c = manager.FindControl(name);
        EXPECT_NE(c, nullptr) << CUiString(name).ToUtf8();
        return c;
    }
    template <typename T>
    T* FindAs(const char16_t* name) {
        return static_cast<T*>(Find(name));
    }
    // An input event at `pt` delivered to `control` (the manager's routing
    // is exercised by the window tests).
    void Send(CControlUI* control, int type, POINT pt = {}, WPARAM wParam = 0) {
        TControlEvent e;
        e.Type = type;
        e.pSender = control;
        e.ptMouse = pt;
        e.wParam = wParam;
        control->Event(e);
    }
    static POINT Centre(CControlUI* c) { return {(c->GetPos().left + c->GetPos().right) / 2, (c->GetPos().top + c->GetPos().bottom) / 2}; }
    void Click(CControlUI* c) {
        Send(c, CTLEVENT_BUTTONDOWN, Centre(c));
        Send(c, CTLEVENT_BUTTONUP, Centre(c));
    }
    uint32_t Pixel(int x, int y) { return canvas->GetPixel(x, y); }

    // Where the tree's images come from (a test points it somewhere first).

    CSkinSource skin;

    CWindowManagerUI manager;
    NotifyRecorder recorder;
    RECT client;
    std::unique_ptr<CRenderContext> canvas;
};

}  // namespace uitest
