/*
 * Thin forwards from the context to its services. Each does nothing when its service is absent;
 * PostToUi instead runs the work at once.
 */
#include "app/CoreContext.h"

#include "online/Reports.h"

void CoreContext::LoadRamp(const platform::GammaRamp& ramp) const {
    if (services.rampOutput) services.rampOutput(ramp);
}

void CoreContext::PostToUi(std::function<void()> work) const {
    if (services.postToUi)
        services.postToUi(std::move(work));
    else
        work();
}

void CoreContext::PostToSurface(std::function<void(IControlSurface&)> ops) const {
    // The surface is read on the UI thread, when the work runs.
    PostToUi([this, ops = std::move(ops)] {
        // With no surface at run time the ops are dropped, not kept for later.
        if (services.surface) ops(*services.surface);
    });
}

void CoreContext::SendEvent(const char* name) const {
    if (services.reports) services.reports->SendEvent(name);
}
