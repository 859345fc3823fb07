// The recordings on Windows. wine on a build machine has no sound device, so
// the player falls back to silent playback there; the tests that force the
// fallback hold on Windows too.
#include "platform/AudioPlayer.h"
#include "tests/win32/TestFolder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

using platform::AudioPlayer;
using Clock = std::chrono::steady_clock;

namespace {

// A mono 16-bit 8 kHz WAV of `ms` milliseconds of a quiet tone.
std::string WriteWav(const wintest::TestFolder& dir, int ms) {
    const uint32_t rate = 8000, samples = rate * ms / 1000, bytes = samples * 2;
    std::string f;
    auto u32 = [&](uint32_t v) { f.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.append(reinterpret_cast<const char*>(&v), 2); };
    f += "RIFF";
    u32(36 + bytes);
    f += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f += "data";
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 40 < 20) ? 800 : -800));
    const std::wstring path = dir.Wide(L"tone.wav");
    return wintest::WriteText(path, f) ? wintest::Utf8(path) : std::string();
}

// The first exercise recording, copied beside this program by the build.
std::string Recording() {
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    return wintest::Utf8(path.substr(0, path.find_last_of(L"\\/") + 1) + L"test-recording.mp3");
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int64_t MsSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// Polls like the exercise's 100 ms tick; the time from `t0` at which the
// player said it stopped, or -1 when it did not within `limitMs`.
int64_t StoppedAfter(AudioPlayer& player, Clock::time_point t0, int limitMs) {
    while (MsSince(t0) < limitMs) {
        if (player.IsStopped()) return MsSince(t0);
        Sleep(20);
    }
    return -1;
}

// Each test chooses the sound path and the pace for itself.
class AudioPlayerTest : public ::testing::Test {
protected:
    void TearDown() override {
        AudioPlayer::ForceSilentForTesting(false);
        AudioPlayer::SetPlaybackRateForTesting(1.0);
    }
    wintest::TestFolder dir;
};

}  // namespace

TEST_F(AudioPlayerTest, SilentPlaybackRunsInRealTimeAndStopsAtTheEnd) {
    AudioPlayer::ForceSilentForTesting(true);
    AudioPlayer player;
    ASSERT_TRUE(player.Open(WriteWav(dir, 800)));
    EXPECT_TRUE(player.Silent());
    EXPECT_FALSE(player.IsStopped()) << "stopped before it played";
    const auto t0 = Clock::now();
    player.Play();
    Sleep(300);
    const int64_t pos = player.PositionMs();
    const int64_t elapsed = MsSince(t0);
    EXPECT_GE(pos, 250);
    EXPECT_LE(pos, elapsed + 20) << "ahead of the clock";
    EXPECT_FALSE(player.IsStopped());
    const int64_t stopped = StoppedAfter(player, t0, 5000);
    EXPECT_GE(stopped, 780) << "stopped before the recording's length";
    EXPECT_LE(stopped, 1300);
    EXPECT_NEAR(static_cast<double>(player.PositionMs()), 800.0, 30.0);
}

TEST_F(AudioPlayerTest, PauseHoldsThePositionAndResumeGoesOn) {
    AudioPlayer::ForceSilentForTesting(true);
    AudioPlayer player;
    ASSERT_TRUE(player.Open(WriteWav(dir, 2000)));
    player.Play();
    Sleep(200);
    player.Pause();
    EXPECT_TRUE(player.IsPaused());
    const int64_t held = player.PositionMs();
    Sleep(300);
    EXPECT_EQ(player.PositionMs(), held);
    EXPECT_FALSE(player.IsStopped());
    player.Resume();
    EXPECT_FALSE(player.IsPaused());
    Sleep(300);
    EXPECT_GT(player.PositionMs(), held + 200);
    player.Play();  // from the start again
    Sleep(50);
    EXPECT_LT(player.PositionMs(), 200);
    player.Close();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.PositionMs(), 0);
    EXPECT_FALSE(player.IsStopped());
}

TEST_F(AudioPlayerTest, TheRecordingDecodesAndTheTestRateReachesItsEnd) {
    AudioPlayer::ForceSilentForTesting(true);
    AudioPlayer::SetPlaybackRateForTesting(20.0);
    AudioPlayer player;
    ASSERT_TRUE(player.Open(Recording())) << Recording();
    const auto t0 = Clock::now();
    player.Play();
    Sleep(500);
    // Half a second at twenty times the pace is several seconds of the recording.
    EXPECT_GT(player.PositionMs(), 8000);
    EXPECT_LT(player.PositionMs(), 12000);
    // The recording lasts 40.6 s: about two seconds at this pace.
    const int64_t stopped = StoppedAfter(player, t0, 10000);
    EXPECT_GE(stopped, 1900);
    EXPECT_LE(stopped, 3000);
    EXPECT_NEAR(static_cast<double>(player.PositionMs()), 40600.0, 300.0);
}

TEST_F(AudioPlayerTest, WhateverThePathTheRecordingKeepsItsTime) {
    AudioPlayer player;
    ASSERT_TRUE(player.Open(WriteWav(dir, 600)));
    std::printf("playing %s\n", player.Silent() ? "silently" : "on the sound device");
    const auto t0 = Clock::now();
    player.Play();
    Sleep(250);
    EXPECT_GT(player.PositionMs(), 100);
    EXPECT_LE(player.PositionMs(), MsSince(t0) + 100);
    const int64_t stopped = StoppedAfter(player, t0, 5000);
    EXPECT_GE(stopped, 550);
    EXPECT_LE(stopped, 2000);
}

TEST_F(AudioPlayerTest, UnplayableFilesAreRefused) {
    const std::wstring junk = dir.Wide(L"junk.mp3");
    ASSERT_TRUE(wintest::WriteText(junk, "this is not a sound"));
    AudioPlayer player;
    EXPECT_FALSE(player.Open(dir.Path(L"missing.mp3")));
    EXPECT_FALSE(player.Open(wintest::Utf8(junk)));
    EXPECT_FALSE(player.IsOpen());
    player.Play();  // harmless without a file
    player.Pause();
    EXPECT_FALSE(player.IsStopped());
    EXPECT_EQ(player.PositionMs(), 0);
}
