#pragma once
// CUIAnimation: frame animations of one control, driven by its manager's
// control timers (the animation id is the timer key). Frame 0 starts an
// animation, the step runs for frames 0 to the total, the total stops it.
#include <vector>

namespace UiLib {

class CControlUI;

class IUIAnimation {
public:
    virtual ~IUIAnimation() = default;
    virtual bool StartAnimation(int elapse, int totalFrame, int animationId = 0, bool loop = false) = 0;
    virtual void StopAnimation(int animationId = 0) = 0;
    virtual bool IsAnimationRunning(int animationId) const = 0;
    virtual int GetCurrentFrame(int animationId = 0) const = 0;
    virtual bool SetCurrentFrame(int frame, int animationId = 0) = 0;
    virtual void OnAnimationStep(int totalFrame, int currentFrame, int animationId) = 0;
    virtual void OnAnimationStart(int animationId, bool firstLoop) = 0;
    virtual void OnAnimationStop(int animationId) = 0;
    virtual void OnAnimationElapse(int animationId) = 0;
};

class CUIAnimation : public IUIAnimation {
public:
    explicit CUIAnimation(CControlUI* owner);
    ~CUIAnimation() override;

    bool StartAnimation(int elapse, int totalFrame, int animationId = 0, bool loop = false) override;
    void StopAnimation(int animationId = 0) override;
    bool IsAnimationRunning(int animationId) const override;
    int GetCurrentFrame(int animationId = 0) const override;
    bool SetCurrentFrame(int frame, int animationId = 0) override;
    void OnAnimationStart(int, bool) override {}
    void OnAnimationStop(int) override {}
    void OnAnimationElapse(int animationId) override;

private:
    struct Record {
        int id;
        int elapse;
        int totalFrame;
        int currentFrame;
        bool loop;
        bool firstLoop;
    };
    Record* Find(int animationId);
    const Record* Find(int animationId) const;

    CControlUI* m_owner;
    std::vector<Record> m_records;
};

}  // namespace UiLib
