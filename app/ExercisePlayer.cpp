/*
 * Gives the section texts and writes the section recordings from embedded resources to temporary
 * files. It also drives the five-section routine. Start opens section 1. Each tick reads the audio
 * position and moves on when playback has stopped. It then presents a view record with the texts,
 * countdown and animation. After section 5 it presents the end page and credits 1800 of rest.
 * deviceOpen_, section_, paused_ and countdown_ carry the state between calls.
 */
#include "app/ExercisePlayer.h"

#include "i18n/Translate.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "resources/Resources.h"

#include <cstdio>

namespace {

const ExerciseSection kSections[5] = {
    {N_("第一节:按揉太阳穴"), N_("食指请按太阳穴，其余四指微握拳，力道适中揉一圈，醒脑醒眼好处多")},
    {N_("第二节:按揉上眼眶"), N_("拇指轻按太阳穴，食指微刮眉下，攒竹鱼腰和丝竹，多刮两下眼轻松")},
    {N_("第三节:按揉下眼眶"), N_("拇指轻按太阳穴，食指微刮眼瞎，由内向外慢慢走，预防眼病很有效")},
    {N_("第四节:按揉风池穴"), N_("食指中指哥俩好，并齐放在颈凹处，清头明目活经络，找准位置很重要")},
    {N_("第五节:揉捏耳廓"), N_("按捏耳廓，拇指食指轻捏耳，从上到下四节拍，耳廓边缘穴位多，常揉常捏好身体")},
};
// The recordings speak the interface language: Chinese, else English.
constexpr int kChineseRecordings = 107;  // "MP3" 107-111
constexpr int kEnglishRecordings = 112;  // "MP3" 112-116

}  // namespace

const ExerciseSection& ExerciseSectionText(int section) {
    // Out-of-range sections such as 0 or 6 map to index 0, the first section.
    return kSections[(section >= 1 && section <= 5) ? section - 1 : 0];
}

std::string ExtractSectionAudio(int section) {
    // Section 3 reads resource 109 when the source language is in use and 114 otherwise.
    const int first = i18n::SourceLanguage() ? kChineseRecordings : kEnglishRecordings;
    const res::ResourceBytes bytes = res::FindResource("MP3", first + section - 1);
    const std::string dir = platform::TempDir();
    // A missing resource or an empty temporary folder gives an empty path, which OpenSection
    // treats as a recording that cannot be opened.
    if (!bytes.data || dir.empty()) return std::string();
    const std::string path = dir + "ybjc-" + std::to_string(section) + ".mp3";
    platform::UniqueFd fd(platform::OpenOwnFile(path));
    // Truncating first keeps an older, longer file at the same path from leaving its tail behind
    // the new bytes.
    if (!fd.ok() || !platform::TruncateFile(fd.get(), 0) || !platform::WriteAll(fd.get(), bytes.data, bytes.size))
        return std::string();
    return path;
}

ExercisePlayer::ExercisePlayer(IExerciseAudio& audio, ExercisePresenter show, std::function<void(double)> creditRest,
                               std::function<std::string(int)> extract)
    : audio_(audio), show_(std::move(show)), creditRest_(std::move(creditRest)), extract_(std::move(extract)) {}

void ExercisePlayer::Show(const ExerciseView& view) const {
    if (show_) show_(view);
}

void ExercisePlayer::OpenSection(int section) {
    // A recording that cannot be written or opened leaves no device: the
    // next tick then finds nothing playing and ends the section.
    const std::string path = extract_(section);
    if (!path.empty() && audio_.Open(path)) deviceOpen_ = true;
}

void ExercisePlayer::PlayExerciseAudio(ExerciseView& view) {
    paused_ = false;
    view.ticking = true;
    view.paused = false;
    // The tick is switched on even without a device, so the next tick sees the section as stopped
    // and moves on.
    if (deviceOpen_) audio_.Play();
}

void ExercisePlayer::PauseExerciseAudio() {
    // Without a device the pause is ignored and paused_ is not set, so TogglePause keeps trying to
    // pause.
    if (!deviceOpen_) return;
    audio_.Pause();
    paused_ = true;
    ExerciseView view;
    view.paused = true;
    view.animationRuns = false;
    Show(view);
}

void ExercisePlayer::ResumeExerciseAudio() {
    if (!deviceOpen_) return;
    audio_.Resume();
    paused_ = false;
    ExerciseView view;
    view.animationRuns = true;
    view.paused = false;
    Show(view);
}

void ExercisePlayer::CloseExerciseAudio(ExerciseView& view) {
    view.ticking = false;
    if (deviceOpen_) {
        audio_.Close();
        deviceOpen_ = false;
    }
}

void ExercisePlayer::Start() {
    ExerciseView view;
    view.page = ExercisePage::Player;
    // Starting again in mid-routine closes the previous recording before section 1 is opened.
    if (deviceOpen_) CloseExerciseAudio(view);
    section_ = 1;
    OpenSection(1);
    PlayExerciseAudio(view);
    Show(view);
}

void ExercisePlayer::TogglePause() {
    if (paused_)
        ResumeExerciseAudio();
    else
        PauseExerciseAudio();
}

void ExercisePlayer::Abandon() {
    ExerciseView view;
    CloseExerciseAudio(view);
    Show(view);
}

void ExercisePlayer::ExerciseTick() {
    // Without a device the position counts as 0 and the section as stopped.
    const int64_t position = deviceOpen_ ? audio_.PositionMs() : 0;
    const bool stopped = !deviceOpen_ || audio_.IsStopped();

    // The texts are those of the section that was playing: on the tick that
    // moves on they still name the section just ended.
    ExerciseView view;
    const ExerciseSection& text = ExerciseSectionText(section_);
    view.texts = ExerciseView::Texts{section_, i18n::Tr(text.title), i18n::Tr(text.instruction)};

    if (stopped) {
        // The section advances before the close, so the end check and OpenSection see the next
        // number; after section 5 it is 6 and the end page is shown.
        ++section_;
        CloseExerciseAudio(view);
        if (section_ > 5) {
            view.animationRuns = false;
            view.page = ExercisePage::End;
            if (creditRest_) creditRest_(1800);
            Show(view);
            return;
        }
        OpenSection(section_);
        PlayExerciseAudio(view);
    }

    // Integer division truncates: at position 12500 ms, (40000 − 12500) / 1000 gives 27. Positions
    // past 40000 ms give a negative value, which is clamped to 0.
    countdown_ = static_cast<int>((kSectionMs - position) / 1000);
    if (countdown_ < 0) countdown_ = 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", countdown_);
    view.countdown = buf;
    // At exactly 4 s the animation is left as it is.
    if (position != 4000) view.animation = ExerciseView::Animation{section_, position < 4000};
    Show(view);
}
