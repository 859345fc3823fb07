#pragma once
// CPopupMenuWindow: the context menu of the notification-area icon where no
// StatusNotifier host shows the menu itself. A list of items under a 1-pixel
// border, opened at a screen point and kept on screen.
//
// It is asynchronous: Open returns at once and the loop goes on running the
// rest of the program (timers, the mode controller's posts) while the menu
// is up; the answer comes later through the callback, in a loop pass of its
// own after the menu has closed. While open the menu holds the pointer (a
// press anywhere else closes it) and the keyboard focus:
//
//   input                        | effect
//   -----------------------------+---------------------------------------
//   pointer over an item         | that item is highlighted
//   button released on an item   | closes, answers the item's id
//   button pressed outside       | closes, answers kNone
//   Up / Down                    | highlight moves, wrapping around
//   Enter / Space                | closes, answers the highlighted id
//   Escape, focus or pointer lost| closes, answers kNone
#include <functional>
#include <vector>

#include "platform/TrayTypes.h"
#include "uilib/core/DrawnWindow.h"
#include "uilib/core/PopupPlacement.h"

namespace UiLib {

class CPopupMenuWindow : public CDrawnWindow {
public:
    using Item = platform::TrayMenuItem;
    // The answer when the menu is dismissed without a choice.
    static constexpr int kNone = 0;
    using ResultCallback = std::function<void(int id)>;

    explicit CPopupMenuWindow(platform::WindowSystem& ws);

    // Opens the menu with its left (Left) or right (Right) edge on the screen
    // point (x, y), below the point or above it where there is no room
    // below. A menu still open is dismissed first (answering kNone). False,
    // with no answer to come, when there are no items or no window.
    bool Open(std::vector<Item> items, int x, int y, PopupAlign align, ResultCallback done);
    // Closes an open menu, answering kNone.
    void Dismiss();
    // The highlighted item's index, -1 for none.
    int GetHotItem() const { return m_hot; }

protected:
    void Paint(HDC hdc, int width, int height) override;
    LRESULT OnMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    RECT ItemRect(int index) const;
    int ItemAt(POINT pt) const;
    void SetHot(int index);
    void OnKey(WPARAM key);

    std::vector<Item> m_items;
    std::vector<CUiString> m_labels;
    int m_width = 0;
    int m_hot = -1;
    bool m_focused = false;  // the focus arrived since Open
};

}  // namespace UiLib
