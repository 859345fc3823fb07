#pragma once
// CGifAnimUI: plays a multi-frame GIF over the control, one frame per
// manager timer tick with the delays the file gives (0 counts as 100 ms).
#include <memory>

#include "uilib/controls/GifImage.h"
#include "uilib/core/ControlUI.h"

namespace UiLib {

class CGifAnimUI : public CControlUI {
public:
    static constexpr uintptr_t kTimerId = 100;
    static constexpr uint32_t kZeroDelayMs = 100;

    CGifAnimUI();
    ~CGifAnimUI() override;

    const char16_t* GetClass() const override;
    void* GetInterface(const char16_t* name) override;
    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetParentVisible(bool visible) override;
    void DoEvent(TControlEvent& event) override;
    void SetAttribute(const char16_t* name, const char16_t* value) override;
    void DoPaint(HDC hdc, const RECT& rcPaint) override;

    const CUiString& GetGifImage() const { return m_sGifImage; }
    void SetGifImage(const char16_t* name);
    void SetAutoPlay(bool autoPlay) { m_bAutoPlay = autoPlay; }
    bool IsAutoPlay() const { return m_bAutoPlay; }
    void SetAutoSize(bool autoSize) { m_bAutoSize = autoSize; }
    bool IsAutoSize() const { return m_bAutoSize; }
    void PlayGif();
    void StopGif();

    bool IsPlaying() const { return m_bIsPlaying; }
    int GetFrameCount() const { return m_gif ? m_gif->GetFrameCount() : 0; }
    int GetCurrentFrame() const { return m_nFramePosition; }
    // The frame the last paint drew.
    int GetShownFrame() const { return m_nShownFrame; }

private:
    void InitGifImage();
    void DeleteGif();
    void OnTimer();
    // The timer period of the current frame in milliseconds.
    uint32_t CurrentDelayMs() const;

    CUiString m_sGifImage;
    std::unique_ptr<CGifImage> m_gif;
    int m_nFramePosition = 0;
    int m_nActiveFrame = 0;  // selected at the last paint, drawn at the next
    int m_nShownFrame = -1;
    bool m_bAutoPlay = true;
    bool m_bAutoSize = false;
    // Set while playback is parked because a parent (a tab page) hides the
    // control: no frame timer runs for an animation nobody can see.
    bool m_bParkedHidden = false;
    bool m_bIsPlaying = false;
};

}  // namespace UiLib
