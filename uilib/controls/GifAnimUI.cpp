/*
 * Plays a GIF held in m_gif. The file is read through the manager's skin source when first needed.
 * Each frame is advanced by a manager timer, which is re-armed with that frame's delay. Playback
 * stops and rewinds when the control is hidden, but parks in place when only a parent hides it.
 * m_nFramePosition moves with the timer, and paints draw m_nActiveFrame.
 */
#include "uilib/controls/GifAnimUI.h"

#include "uilib/core/AttributeTable.h"
#include "uilib/core/AttributeValues.h"
#include "uilib/core/WindowManagerUI.h"
#include "uilib/render/RenderUI.h"

namespace UiLib {

namespace {

using C = CGifAnimUI;
// "bkimage" names the GIF here. autoplay and autosize are plain flags that only act at the next
// InitGifImage.
const TAttributeTable<CGifAnimUI> kAttributes = {
    {u"bkimage", [](C& c, const char16_t* v) { c.SetGifImage(v); }},
    {u"autoplay", [](C& c, const char16_t* v) { c.SetAutoPlay(ParseBool(v)); }},
    {u"autosize", [](C& c, const char16_t* v) { c.SetAutoSize(ParseBool(v)); }},
};

}  // namespace

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI() {
    DeleteGif();
    // The timer is killed so the manager stops delivering ticks to this control.
    if (m_pManager) m_pManager->KillTimer(this, kTimerId);
}

const char16_t* CGifAnimUI::GetClass() const { return u"GifAnimUI"; }

void* CGifAnimUI::GetInterface(const char16_t* name) {
    if (CUiString(name) == u"GifAnim") return static_cast<CGifAnimUI*>(this);
    return CControlUI::GetInterface(name);
}

// An animation on a hidden page (a tab not selected) is decoded at its first
// paint: its frames are the largest thing a window holds, and most pages
// are never opened.
void CGifAnimUI::DoInit() {
    // Loading here also starts playback when autoplay is set.
    if (IsVisible()) InitGifImage();
}

void CGifAnimUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    // Hiding kills the timer and rewinds to frame 0. Showing starts the timer again once a GIF is
    // loaded.
    if (visible)
        PlayGif();
    else
        StopGif();
}

void CGifAnimUI::SetParentVisible(bool visible) {
    CControlUI::SetParentVisible(visible);
    // Only a park made by OnTimer is resumed, and only when the control itself is visible; the
    // parked frame position is kept.
    if (visible && m_bParkedHidden && IsVisible()) {
        m_bParkedHidden = false;
        PlayGif();
    }
}

void CGifAnimUI::DoEvent(TControlEvent& event) {
    // Everything else, mouse input included, is ignored here.
    if (event.Type == CTLEVENT_TIMER && event.wParam == kTimerId) OnTimer();
}

void CGifAnimUI::SetAttribute(const char16_t* name, const char16_t* value) {
    if (!kAttributes.Dispatch(*this, name, value)) CControlUI::SetAttribute(name, value);
}

void CGifAnimUI::DoPaint(HDC hdc, const RECT& rcPaint) {
    m_rcPaint = platform::Intersect(rcPaint, m_rcItem);
    // An empty clip draws nothing and also skips the lazy load.
    if (m_rcPaint.IsEmpty()) return;
    if (!m_gif) InitGifImage();
    if (!m_gif) return;
    if (const TImageInfo* frame = m_gif->GetFrame(m_nActiveFrame)) {
        // The whole frame is stretched over the item rectangle and clipped to the paint rectangle.
        CRenderUI::DrawBitmap(hdc, frame->bitmap, m_rcItem, m_rcPaint, {0, 0, frame->width, frame->height}, {}, true);
        m_nShownFrame = m_nActiveFrame;
    }
    // A frame shows from the paint after the one that finds it current.
    m_nActiveFrame = m_nFramePosition;
}

void CGifAnimUI::SetGifImage(const char16_t* name) {
    // A null or unchanged name does nothing. A new name frees the old animation, and the next
    // paint loads the new one.
    if (!name || m_sGifImage == name) return;
    m_sGifImage = name;
    StopGif();
    DeleteGif();
    Invalidate();
}

void CGifAnimUI::InitGifImage() {
    if (m_gif || m_sGifImage.IsEmpty()) return;
    CSkinSource* source = m_pManager ? m_pManager->GetSkinSource() : nullptr;
    // Without an attached manager and skin source nothing loads; a failed load leaves m_gif null,
    // so each paint tries again.
    if (!source) return;
    auto gif = std::make_unique<CGifImage>();
    if (!gif->LoadFile(*source, m_sGifImage.GetData())) return;
    m_gif = std::move(gif);
    m_nFramePosition = 0;
    m_nActiveFrame = 0;
    if (m_bAutoSize) {
        // Autosize fixes the control to the GIF's pixel size.
        SetFixedWidth(m_gif->GetWidth());
        SetFixedHeight(m_gif->GetHeight());
    }
    if (m_bAutoPlay) PlayGif();
}

void CGifAnimUI::DeleteGif() {
    m_gif.reset();
    m_nFramePosition = 0;
    m_nActiveFrame = 0;
}

uint32_t CGifAnimUI::CurrentDelayMs() const {
    const int delay = m_gif ? m_gif->GetDelay(m_nFramePosition) : 0;
    // Hundredths times 10: a delay of 5 gives 50 ms, and 0 gives kZeroDelayMs.
    return delay > 0 ? static_cast<uint32_t>(delay) * 10 : kZeroDelayMs;
}

void CGifAnimUI::PlayGif() {
    // The guard keeps a second timer from starting; a refused SetTimer leaves playback off.
    if (m_bIsPlaying || !m_gif || !m_pManager) return;
    if (!m_pManager->SetTimer(this, kTimerId, CurrentDelayMs())) return;
    m_bIsPlaying = true;
}

void CGifAnimUI::StopGif() {
    if (!m_bIsPlaying) return;
    if (m_pManager) m_pManager->KillTimer(this, kTimerId);
    m_nFramePosition = 0;
    Invalidate();
    m_bIsPlaying = false;
}

void CGifAnimUI::OnTimer() {
    if (!m_pManager || !m_gif || m_gif->GetFrameCount() == 0) return;
    // The timer is re-armed on each tick because frame delays may differ.
    m_pManager->KillTimer(this, kTimerId);
    if (!IsVisible()) {
        // Hidden with its page: park, and go on from this frame when shown.
        m_bIsPlaying = false;
        m_bParkedHidden = true;
        return;
    }
    Invalidate();
    // Wraps around: with 3 frames, 0, 1, 2, 0.
    m_nFramePosition = (m_nFramePosition + 1) % m_gif->GetFrameCount();
    m_pManager->SetTimer(this, kTimerId, CurrentDelayMs());
}

}  // namespace UiLib
