#pragma once
// CMessageDialog: the program's message box, used for the update offer and
// for the framework's fatal message before the process ends. A caption
// strip (it drags the dialog), a wrapped message and a row of buttons;
// topmost, centred on the primary screen's work area, without a taskbar
// button. The focused button is the default one: it is drawn filled, and
// Enter answers it.
//
//   input                       | effect
//   ----------------------------+-----------------------------------------
//   click on a button           | closes, answers that button
//   Enter / Space               | closes, answers the focused button
//   Tab, Right / Shift+Tab, Left| focus moves to the next / previous button
//   Escape, window closed       | closes, answers the last button (No, OK)
#include <functional>
#include <vector>

#include "uilib/core/DrawnWindow.h"

namespace UiLib {

// The button sets: OK ("确定") or Yes and No ("是", "否"), in the interface
// language; the first is the default.
enum class MessageButtons { Ok, YesNo };

class CMessageDialog : public CDrawnWindow {
public:
    // Answers are the platform's IDOK, IDYES and IDNO.
    using ResultCallback = std::function<void(int answer)>;

    explicit CMessageDialog(platform::WindowSystem& ws);

    // Shows the dialog and returns at once; the answer comes through `done`
    // in a later loop pass, after the dialog has closed. A dialog still open
    // is answered as by Escape first. False, with no answer to come, when
    // the window cannot be created.
    bool Show(const CUiString& caption, const CUiString& text, MessageButtons buttons, ResultCallback done);
    // Shows the dialog and runs a nested loop until it is answered, for
    // messages the program must not go past; 0 when the loop is told to
    // quit first.
    int RunModal(const CUiString& caption, const CUiString& text, MessageButtons buttons);
    // Closes an open dialog as Escape does.
    void Cancel();
    int GetFocusedButton() const { return m_focus; }

protected:
    void Paint(HDC hdc, int width, int height) override;
    LRESULT OnMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    struct Button {
        CUiString label;
        int answer;
    };

    SIZE Layout(const RECT& workArea);
    RECT ButtonRect(int index) const;
    int ButtonAt(POINT pt) const;
    void SetFocusButton(int index);
    void InvalidateButton(int index);
    int EscapeAnswer() const { return m_buttons.back().answer; }
    bool OnKeyDown(WPARAM key);
    void OnButtonDown(POINT pt);
    void OnButtonUp(POINT pt);
    void OnMouseMove(POINT pt);

    CUiString m_caption;
    CUiString m_text;
    std::vector<Button> m_buttons;
    SIZE m_size;
    RECT m_rcText;
    int m_focus = 0;
    int m_hover = -1;
    int m_pressed = -1;
    bool m_pressedInside = false;
    bool m_shift = false;
};

}  // namespace UiLib
