#pragma once
// The eye-exercise routine: five sections of about 40 s, each a recording,
// an animation, a title, an instruction and a countdown, followed by the end
// page and half an hour of rest credit. Runs on the UI thread; the settings
// window forwards its buttons and its 100 ms tick here and shows the
// records the player presents.
#include "app/ExerciseView.h"

#include <cstdint>
#include <functional>
#include <string>

// What the player needs of an audio back-end (platform::AudioPlayer in the
// program, a script in tests).
class IExerciseAudio {
public:
    virtual ~IExerciseAudio() = default;
    virtual bool Open(const std::string& path) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Close() = 0;
    virtual int64_t PositionMs() = 0;
    virtual bool IsStopped() = 0;
};

struct ExerciseSection {
    const char* title;
    const char* instruction;
};
// Sections 1..5 in the source language (translated where shown); anything
// else gives section 1.
const ExerciseSection& ExerciseSectionText(int section);

// Writes recording `section` (1..5) of the interface language (Chinese, else
// English) to the temporary folder as "ybjc-<section>.mp3"; returns its
// path, empty on failure.
std::string ExtractSectionAudio(int section);

class ExercisePlayer {
public:
    static constexpr int kTickMs = 100;
    static constexpr int kSectionMs = 40000;

    // Presents what the user should see through `show`, one record a step.
    ExercisePlayer(IExerciseAudio& audio, ExercisePresenter show, std::function<void(double)> creditRest,
                   std::function<std::string(int)> extract = ExtractSectionAudio);

    // "开始" on the introduction page: section 1 from the start.
    void Start();
    // The play/pause button of the player page.
    void TogglePause();
    void PauseExerciseAudio();
    void ResumeExerciseAudio();
    // Leaving the routine (a tab option, the health page's button): timer off, device closed.
    void Abandon();
    // The 100 ms tick.
    void ExerciseTick();

    bool DeviceOpen() const { return deviceOpen_; }
    int Section() const { return section_; }
    int Countdown() const { return countdown_; }
    bool Paused() const { return paused_; }

private:
    void OpenSection(int section);
    // Each adds what it changes on screen to `view`.
    void PlayExerciseAudio(ExerciseView& view);
    void CloseExerciseAudio(ExerciseView& view);
    void Show(const ExerciseView& view) const;

    IExerciseAudio& audio_;
    ExercisePresenter show_;
    std::function<void(double)> creditRest_;
    std::function<std::string(int)> extract_;
    bool deviceOpen_ = false;
    int section_ = 1;
    int countdown_ = 40;
    bool paused_ = false;
};
