/*
 * Keeps one record per animation id and drives them with the owner's manager timers, with the id
 * as the timer key. StartAnimation registers the timer and the record, and StopAnimation kills the
 * timer and drops the record. Each OnAnimationElapse advances one record by a frame and calls the
 * start, step and stop hooks.
 */
#include "uilib/core/UIAnimation.h"

#include <algorithm>

#include "uilib/core/ControlUI.h"
#include "uilib/core/WindowManagerUI.h"

namespace UiLib {

CUIAnimation::CUIAnimation(CControlUI* owner) : m_owner(owner) {}

CUIAnimation::~CUIAnimation() = default;

CUIAnimation::Record* CUIAnimation::Find(int animationId) {
    for (Record& r : m_records)
        if (r.id == animationId) return &r;
    return nullptr;
}

const CUIAnimation::Record* CUIAnimation::Find(int animationId) const {
    return const_cast<CUIAnimation*>(this)->Find(animationId);
}

bool CUIAnimation::StartAnimation(int elapse, int totalFrame, int animationId, bool loop) {
    // A duplicate id, a non-positive interval or frame count, or a missing owner or manager is
    // refused.
    if (Find(animationId) || elapse <= 0 || totalFrame <= 0 || !m_owner || !m_owner->GetManager()) return false;
    if (!m_owner->GetManager()->SetTimer(m_owner, static_cast<uintptr_t>(animationId), static_cast<uint32_t>(elapse)))
        return false;
    // A new record begins at frame 0 with firstLoop set.
    m_records.push_back({animationId, elapse, totalFrame, 0, loop, true});
    return true;
}

void CUIAnimation::StopAnimation(int animationId) {
    if (!m_owner) return;
    auto it = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r.id == animationId; });
    if (it == m_records.end()) return;
    // The record is dropped even when the owner has no manager to kill the timer.
    if (CWindowManagerUI* m = m_owner->GetManager()) m->KillTimer(m_owner, static_cast<uintptr_t>(animationId));
    m_records.erase(it);
}

bool CUIAnimation::IsAnimationRunning(int animationId) const { return Find(animationId) != nullptr; }

int CUIAnimation::GetCurrentFrame(int animationId) const {
    const Record* r = Find(animationId);
    return r ? r->currentFrame : -1;
}

bool CUIAnimation::SetCurrentFrame(int frame, int animationId) {
    Record* r = Find(animationId);
    // Accepts frames 0 through the total, both inclusive.
    if (!r || frame < 0 || frame > r->totalFrame) return false;
    r->currentFrame = frame;
    return true;
}

void CUIAnimation::OnAnimationElapse(int animationId) {
    Record* r = Find(animationId);
    if (!r) return;
    // The frame is copied because a hook may change the record, or start another animation and
    // reallocate m_records, so r is looked up again after each hook.
    const int frame = r->currentFrame;
    if (frame == 0) {
        // The start hook runs at frame 0 of every loop; only the first call gets firstLoop true.
        OnAnimationStart(animationId, r->firstLoop);
        r->firstLoop = false;
    }
    OnAnimationStep(r->totalFrame, frame, animationId);
    // The step may have stopped or restarted the animation.
    r = Find(animationId);
    if (!r) return;
    // Example: a total of 3 steps frames 0, 1, 2 and 3; at 3 the stop hook runs, then the record
    // either resets to 0 or is removed.
    if (frame >= r->totalFrame) {
        OnAnimationStop(animationId);
        r = Find(animationId);
        if (!r) return;
        if (r->loop) {
            r->currentFrame = 0;
        } else {
            StopAnimation(animationId);
        }
    } else {
        ++r->currentFrame;
    }
}

}  // namespace UiLib
