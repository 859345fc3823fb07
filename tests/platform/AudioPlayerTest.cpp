// Real GStreamer playback. Build machines have no sound server, so these
// runs also prove the silent real-time fallback.
#include "platform/AudioPlayer.h"
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A mono 16-bit 8 kHz WAV of `ms` milliseconds of a quiet tone.
std::string WriteWav(const std::string& dir, int ms) {
    const uint32_t rate = 8000, samples = rate * ms / 1000, bytes = samples * 2;
    std::string path = dir + "/tone.wav";
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 40 < 20) ? 800 : -800));
    return path;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST(AudioPlayer, PlaysToTheEndAtRealTimePace) {
    testsupport::TempDir dir;
    platform::AudioPlayer player;
    ASSERT_TRUE(player.Open(WriteWav(dir.Path(), 600)));
    const auto t0 = std::chrono::steady_clock::now();
    player.Play();
    Sleep(250);
    const int64_t pos = player.PositionMs();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GT(pos, 100);
    EXPECT_LE(pos, elapsed + 100);  // real-time pace, not as fast as the decoder can go
    EXPECT_TRUE(testsupport::WaitFor([&] { return player.IsStopped(); }, 5000));
}

TEST(AudioPlayer, PauseHoldsThePositionAndResumeGoesOn) {
    testsupport::TempDir dir;
    platform::AudioPlayer player;
    ASSERT_TRUE(player.Open(WriteWav(dir.Path(), 2000)));
    player.Play();
    Sleep(200);
    player.Pause();
    const int64_t held = player.PositionMs();
    Sleep(300);
    EXPECT_NEAR(static_cast<double>(player.PositionMs()), static_cast<double>(held), 30.0);
    EXPECT_FALSE(player.IsStopped());
    player.Resume();
    Sleep(300);
    EXPECT_GT(player.PositionMs(), held + 50);
    player.Play();  // from the start again
    Sleep(50);
    EXPECT_LT(player.PositionMs(), 200);
    player.Close();
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(player.PositionMs(), 0);
}

TEST(AudioPlayer, TheRecordingsDecode) {
    platform::AudioPlayer::ForceSilentForTesting(true);
    platform::AudioPlayer player;
    ASSERT_TRUE(player.Open(TAVOLEN_SOURCE_DIR "/resources/sounds/ybjc-3.mp3"));
    EXPECT_TRUE(player.Silent());
    player.Play();
    Sleep(400);
    EXPECT_GT(player.PositionMs(), 200);
    EXPECT_FALSE(player.IsStopped());
}

TEST(AudioPlayer, UnplayableFilesAreRefused) {
    testsupport::TempDir dir;
    const std::string junk = dir.Path() + "/junk.mp3";
    std::ofstream(junk) << "this is not a sound";
    platform::AudioPlayer player;
    EXPECT_FALSE(player.Open(dir.Path() + "/missing.mp3"));
    EXPECT_FALSE(player.Open(junk));
    EXPECT_FALSE(player.IsOpen());
    player.Play();  // harmless without a file
    player.Pause();
    EXPECT_FALSE(player.IsStopped());
}

TEST(AudioPlayer, TestRateShortensPlaybackButKeepsRecordingPositions) {
    platform::AudioPlayer::ForceSilentForTesting(true);
    platform::AudioPlayer::SetPlaybackRateForTesting(20.0);
    platform::AudioPlayer player;
    ASSERT_TRUE(player.Open(TAVOLEN_SOURCE_DIR "/resources/sounds/ybjc-1.mp3"));
    player.Play();
    Sleep(500);
    // Half a second at twenty times the pace is several seconds of the recording.
    EXPECT_GT(player.PositionMs(), 4000);
    // The recording is about 40 s long.
    EXPECT_TRUE(testsupport::WaitFor([&] { return player.IsStopped(); }, 10000));
    platform::AudioPlayer::SetPlaybackRateForTesting(1.0);
}

// Whether GStreamer is loaded into this process and initialised.
bool GstreamerStarted() {
    void* lib = dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return false;
    auto initialized = reinterpret_cast<int (*)()>(dlsym(lib, "gst_is_initialized"));
    const bool started = initialized && initialized();
    dlclose(lib);
    return started;
}

// GStreamer is started by the first file opened, not by making a player: a
// program that never plays (the player is made at start-up) never loads the
// library or its registry. Each check runs in a fresh process of its own (threadsafe death
// test style), where nothing else has touched GStreamer.
TEST(AudioPlayerDeathTest, GstreamerStartsWithTheFirstOpenNotBefore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::AudioPlayer player;
            player.Play();
            player.Pause();
            player.Resume();
            player.PositionMs();
            player.IsStopped();
            player.Close();
            std::exit(dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_NOLOAD) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "a player that never opened a file loaded GStreamer";
    EXPECT_EXIT(
        {
            bool started = false;
            {
                // Gone before the exit, which runs no destructor of this scope.
                testsupport::TempDir dir;
                platform::AudioPlayer player;
                started = player.Open(WriteWav(dir.Path(), 200)) && GstreamerStarted();
            }
            std::exit(started ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
