/*
 * Implements the control surface over two window pointers, tool_ and settings_, which SetWindow
 * sets. Each control operation finds the named control through that window's manager, converting
 * the UTF-8 name. Typed operations also ask the control for an interface by name. A missing
 * window, control or interface makes the call do nothing. Timers and window visibility go through
 * the window's native handle and are skipped when it has none. The tray tooltip is passed on to a
 * separately set sink.
 */
#include "forms/WindowSurface.h"

#include "uilib/controls/ButtonUI.h"
#include "uilib/controls/GifAnimUI.h"
#include "uilib/controls/LabelUI.h"
#include "uilib/controls/OptionUI.h"
#include "uilib/controls/SliderUI.h"
#include "uilib/core/AnimationTabLayoutUI.h"
#include "uilib/skin/WindowImplBase.h"

using UiLib::CUiString;

namespace {

// A null pointer becomes an empty string, so callers may pass null for names and images.
CUiString U(const char* utf8) { return CUiString::FromUtf8(utf8 ? utf8 : ""); }

}  // namespace

// Any value other than Tool selects the settings window. Passing null clears that slot.
void WindowSurface::SetWindow(UiWindow w, UiLib::WindowImplBase* window) {
    (w == UiWindow::Tool ? tool_ : settings_) = window;
}

UiLib::CControlUI* WindowSurface::Find(UiWindow w, const char* control) const {
    UiLib::WindowImplBase* window = w == UiWindow::Tool ? tool_ : settings_;
    if (!window) return nullptr;
    return window->GetManager().FindControl(U(control).GetData());
}

template <class T>
T* WindowSurface::FindAs(UiWindow w, const char* control, const char16_t* iface) const {
    UiLib::CControlUI* c = Find(w, control);
    // Returns null when the control does not answer to the interface name. The cast relies on
    // GetInterface returning an object of type T for that name.
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
}

void WindowSurface::SetText(UiWindow w, const char* control, const std::string& text) {
    // The UTF-8 text is converted to the library's string before it is set.
    if (auto* c = Find(w, control)) c->SetText(CUiString::FromUtf8(text).GetData());
}

void WindowSurface::SetNormalImage(UiWindow w, const char* control, const char* image) {
    // Only controls that answer to "Button" take the image.
    if (auto* b = FindAs<UiLib::CButtonUI>(w, control, u"Button")) b->SetNormalImage(U(image).GetData());
}

void WindowSurface::SetSelectedImage(UiWindow w, const char* control, const char* image) {
    if (auto* o = FindAs<UiLib::COptionUI>(w, control, u"Option")) o->SetSelectedImage(U(image).GetData());
}

void WindowSurface::SetBkImage(UiWindow w, const char* control, const char* image) {
    // Works on any control, with no interface check.
    if (auto* c = Find(w, control)) c->SetBkImage(U(image).GetData());
}

void WindowSurface::SetDisabledImage(UiWindow w, const char* control, const char* image) {
    if (auto* b = FindAs<UiLib::CButtonUI>(w, control, u"Button")) b->SetDisabledImage(U(image).GetData());
}

void WindowSurface::SetTextColor(UiWindow w, const char* control, uint32_t argb) {
    // Only controls that answer to "Label" take the colour.
    if (auto* l = FindAs<UiLib::CLabelUI>(w, control, u"Label")) l->SetTextColor(argb);
}

void WindowSurface::SetVisible(UiWindow w, const char* control, bool visible) {
    if (auto* c = Find(w, control)) c->SetVisible(visible);
}

void WindowSurface::SetEnabled(UiWindow w, const char* control, bool enabled) {
    if (auto* c = Find(w, control)) c->SetEnabled(enabled);
}

void WindowSurface::SetSelected(UiWindow w, const char* control, bool selected) {
    // Only "Option" controls, so a plain button named here is ignored.
    if (auto* o = FindAs<UiLib::COptionUI>(w, control, u"Option")) o->Selected(selected);
}

void WindowSurface::SetSliderValue(UiWindow w, const char* control, int value) {
    // The value is passed through as given.
    if (auto* s = FindAs<UiLib::CSliderUI>(w, control, u"Slider")) s->SetValue(value);
}

void WindowSurface::RestartTimer(UiWindow w, int id, int ms) {
    UiLib::WindowImplBase* window = w == UiWindow::Tool ? tool_ : settings_;
    if (!window || !window->GetHWND()) return;
    // Killing the timer first makes it start its full period anew on each call.
    window->GetHWND()->KillTimer(static_cast<uintptr_t>(id));
    window->GetHWND()->SetTimer(static_cast<uintptr_t>(id), static_cast<uint32_t>(ms));
}

void WindowSurface::KillTimer(UiWindow w, int id) {
    UiLib::WindowImplBase* window = w == UiWindow::Tool ? tool_ : settings_;
    if (window && window->GetHWND()) window->GetHWND()->KillTimer(static_cast<uintptr_t>(id));
}

void WindowSurface::ShowWindow(UiWindow w, bool show) {
    UiLib::WindowImplBase* window = w == UiWindow::Tool ? tool_ : settings_;
    if (window && window->GetHWND()) window->ShowWindow(show, false);
}

void WindowSurface::AnimateSelectItem(UiWindow w, const char* tab, int page) {
    if (auto* t = FindAs<UiLib::CAnimationTabLayoutUI>(w, tab, u"AnimationTabLayout")) t->AnimateSelectItem(page);
}

void WindowSurface::StopGif(UiWindow w, const char* control) {
    if (auto* g = FindAs<UiLib::CGifAnimUI>(w, control, u"GifAnim")) g->StopGif();
}

void WindowSurface::PlayGif(UiWindow w, const char* control) {
    if (auto* g = FindAs<UiLib::CGifAnimUI>(w, control, u"GifAnim")) g->PlayGif();
}

void WindowSurface::SetTrayToolTip(const std::string& text) {
    // Until SetTrayToolTipSink is called, the text goes nowhere and is not kept.
    if (trayToolTip_) trayToolTip_(text);
}

void WindowSurface::SetGifImage(UiWindow w, const char* control, const std::string& image) {
    // Goes through c_str, so the conversion stops at the first NUL in the text.
    if (auto* g = FindAs<UiLib::CGifAnimUI>(w, control, u"GifAnim")) g->SetGifImage(U(image.c_str()).GetData());
}
