#pragma once
// What the core shares with the forms, passed down from the composition root
// in place of process-wide hooks: the app state and a few services. The root
// fills the services before it starts any worker; after that they do not
// change, so every thread may use them without a lock.
#include "app/AppState.h"
#include "app/ControlSurface.h"
#include "app/TintReach.h"
#include "platform/GammaRamp.h"

class Reports;

#include <functional>

struct CoreServices {
    // Where ramps go: the display, a recorder in tests. Empty: nowhere.
    std::function<void(const platform::GammaRamp&)> rampOutput;
    // Runs work on the UI thread; empty (tests, start-up before the loop):
    // at once on the calling thread.
    std::function<void(std::function<void()>)> postToUi;
    // The windows' controls, once they exist; used on the UI thread only.
    IControlSurface* surface = nullptr;
    // The statistics reports; null: none are sent.
    const Reports* reports = nullptr;
    // What this desktop lets the ramps do to the screen.
    TintReach tintReach = TintReach::Exact;
};

struct CoreContext {
    AppState& app;
    CoreServices services;

    void LoadRamp(const platform::GammaRamp& ramp) const;
    void PostToUi(std::function<void()> work) const;
    // Posts `ops` to run against the control surface, if there is one.
    void PostToSurface(std::function<void(IControlSurface&)> ops) const;
    // Reports a user action, when there are reports.
    void SendEvent(const char* name) const;
};
