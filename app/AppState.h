#pragma once
// The program's state record, made by the composition root and handed to
// the core and the forms. Fields touched by several threads are atomics;
// `colour`, `userColour` and the active colour table are guarded by
// `colourLock`, `sleepDimActive` by `sleepLock`; the two locks never nest.
// Created before any window, never freed (detached workers read it until
// the process ends).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct ColourTables;

struct AppState {
    AppState();
    ~AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    std::atomic<int> systemLanguageId{1033};
    std::atomic<int> strength{0};
    std::atomic<bool> intelligentMode{true};
    std::atomic<bool> protectionPaused{false};
    std::atomic<bool> modeApplied{false};
    std::atomic<bool> toolWindowEnabled{false};
    std::atomic<int> stepActive{0};
    std::atomic<int> stepDirection{0};
    std::atomic<int> sliderDragging{0};
    std::atomic<bool> rampReady{true};
    // Stored values the ramp is built from, as the settings hold them: read
    // at start, kept with every change this process stores, refreshed from
    // the settings at each resynchronisation (another process may change them).
    std::atomic<bool> intelligenceStored{false};
    std::atomic<bool> sleepHelperOn{false};

    // Guarded by colourLock.
    int colour = 1;
    int userColour = 1;
    // Guarded by sleepLock.
    bool sleepDimActive = false;

    // Usage tracker counters: UI thread only.
    double fatigueSeconds = 0.0;
    double usageSecondsToday = 0.0;
    double fatigueUseSecondsToday = 0.1;
    int reportTickCount = 0;
    std::string dateLabel;  // UTF-8, e.g. "08-19统计"

    std::mutex colourLock;
    std::mutex sleepLock;

    // The mode controller sleeps on modeWake until a request sets
    // modeWakePending (guarded by modeWakeLock); the stepper sleeps on
    // stepWake while no button is held (stepActive and stepDirection change
    // under stepLock).
    std::mutex modeWakeLock;
    std::condition_variable modeWake;
    bool modeWakePending = false;
    std::mutex stepLock;
    std::condition_variable stepWake;

    // The colour engine's ramps; the active table is guarded by colourLock.
    const std::unique_ptr<ColourTables> tables;

    // Reads sleepDimActive under its lock.
    bool SleepDimActive();
};
