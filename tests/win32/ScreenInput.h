#pragma once
// What the Windows tests that look at the screen and act as a user share:
// a screen pixel read from the screen's device context, and mouse input in
// SendInput's absolute units, which the system turns into the same messages
// a real mouse gives.
#include <windows.h>

#include <cstdint>

namespace wintest {

// A screen pixel as 0xRRGGBB.
inline uint32_t ScreenPixel(int x, int y) {
    const HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

inline INPUT Mouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.dx = dx;
    in.mi.dy = dy;
    return in;
}

// A move to a screen point in SendInput's absolute units.
inline INPUT MoveTo(int x, int y) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    return Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, MulDiv(x, 65535, w - 1), MulDiv(y, 65535, h - 1));
}

// The pointer to (x, y) and a press and release of the left (or right)
// button there; false when the system took fewer events than given.
inline bool ClickAt(int x, int y, bool right = false) {
    INPUT move = MoveTo(x, y);
    if (SendInput(1, &move, sizeof(INPUT)) != 1) return false;
    // The move is seen on its own before the press, as a hand would make it.
    Sleep(60);
    INPUT press[2] = {Mouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                      Mouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
    return SendInput(2, press, sizeof(INPUT)) == 2;
}

}  // namespace wintest
