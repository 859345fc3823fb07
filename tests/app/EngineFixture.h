#pragma once
// A settings file, all colour tables, a known state, a clock at a chosen
// time of 2026-06-01 (UTC) and a recorder in place of the display, reached
// through the context the core is given.
#include "app/AppState.h"
#include "app/Clock.h"
#include "app/ColourEngine.h"
#include "app/CoreContext.h"
#include "tests/app/ConfigFixture.h"

#include <cstring>
#include <vector>

inline bool SameRamp(const GammaRamp& a, const GammaRamp& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class EngineFixture : public ConfigFixture {
protected:
    static constexpr std::time_t kDay = 1780272000;  // 2026-06-01 00:00 UTC

    void SetUp() override {
        ConfigFixture::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        CreateKey();
        BuildColourTables(app_, TableHalf::ActiveTable);
        BuildColourTables(app_, TableHalf::ColourTables);
        AppState& app = app_;
        app.strength = 0;
        app.intelligentMode = false;
        app.protectionPaused = false;
        app.modeApplied = true;
        app.rampReady = true;
        app.toolWindowEnabled = false;
        app.stepActive = 0;
        app.colour = app.userColour = 1;
        app.sleepDimActive = false;
        ctx_.services.rampOutput = [this](const GammaRamp& r) { loaded_.push_back(r); };
        SetTime(14, 0);
    }
    void TearDown() override {
        SetClockSource(nullptr);
    }
    static void SetTime(int hour, int minute) {
        const std::time_t t = kDay + hour * 3600 + minute * 60;
        SetClockSource([t] { return t; });
    }

    AppState app_;
    CoreContext ctx_{app_, {}};
    std::vector<GammaRamp> loaded_;
};
