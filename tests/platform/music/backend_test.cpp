// The music library's interface over the real output, on SDL's dummy driver: the same code path
// as with a sound card, consuming sound at the real rate in silence. Timing bounds are generous:
// the machine is shared.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/bass.h"
#include "platform/music/music_output.h"
#include "platform/music/music_stream.h"
#include "tests/platform/music/pause_check.h"
#include "tests/platform/music/test_sound.h"

namespace {

constexpr double bytesPerSecond = 176400;
constexpr double outputBufferBytes = 1024 * 4;

using Clock = std::chrono::steady_clock;

class MusicBackEndTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
        ASSERT_TRUE(BASS_Start());
    }

    // Waits until the stream has been heard for at least `bytes`, at most two seconds.
    static QWORD waitForPosition(HSTREAM stream, QWORD bytes) {
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(2);
        QWORD position = 0;
        while ((position = BASS_ChannelGetPosition(stream)) < bytes && Clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return position;
    }
};

TEST_F(MusicBackEndTest, RunsOnTheDummyDriverWithoutASoundDevice) {
    ASSERT_NE(musicOutputDriver(), nullptr);
    EXPECT_STREQ(musicOutputDriver(), "dummy");
}

// Silence plays meanwhile, and is heard for several output buffers after the stream is made: the
// output runs, and a stream that played without being asked would take the silence's place on it.
TEST_F(MusicBackEndTest, StreamIsSilentAndStillUntilPlayed) {
    const HSTREAM silence = createMusicStream(std::vector<int16_t>(2 * 3 * 44100, 0));
    ASSERT_TRUE(BASS_StreamPlay(silence, FALSE, 0));
    const QWORD silenceHeard = waitForPosition(silence, 4);
    ASSERT_GT(silenceHeard, 0u);
    const HSTREAM stream = createMusicStream(fullLeftHalfRight(44100));
    ASSERT_NE(stream, 0u);
    const QWORD buffers = 4 * QWORD(outputBufferBytes);
    ASSERT_GE(waitForPosition(silence, silenceHeard + buffers), silenceHeard + buffers)
        << "the silence stopped when the stream was made";
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
    EXPECT_EQ(BASS_ChannelGetLevel(stream), 0u);
}

TEST_F(MusicBackEndTest, TestMadeSoundGivesLevels128And64) {
    const HSTREAM stream = createMusicStream(fullLeftHalfRight(3 * 44100));
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_GE(waitForPosition(stream, 2 * 882 * 4), 2u * 882 * 4);
    const DWORD level = BASS_ChannelGetLevel(stream);
    EXPECT_EQ(level & 0xFFFF, 128u);
    EXPECT_EQ(level >> 16, 64u);
}

TEST_F(MusicBackEndTest, PositionFollowsTheWallClock) {
    const HSTREAM stream = createMusicStream(std::vector<int16_t>(2 * 10 * 44100, 0));
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    const QWORD firstPosition = waitForPosition(stream, 4);
    const Clock::time_point firstTime = Clock::now();
    ASSERT_GT(firstPosition, 0u);

    // Sampled as the tick would, for about a second: whole frames, never backwards.
    QWORD previous = firstPosition;
    while (Clock::now() - firstTime < std::chrono::milliseconds(1000)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const QWORD position = BASS_ChannelGetPosition(stream);
        ASSERT_EQ(position % 4, 0u);
        ASSERT_GE(position, previous);
        previous = position;
    }
    const QWORD lastPosition = BASS_ChannelGetPosition(stream);
    const double seconds = std::chrono::duration<double>(Clock::now() - firstTime).count();
    const double expected = seconds * bytesPerSecond;
    const double heard = static_cast<double>(lastPosition - firstPosition);
    // One output buffer, plus 50 ms for a busy machine.
    EXPECT_NEAR(heard, expected, outputBufferBytes + 0.05 * bytesPerSecond);
}

// The dummy driver's own clock stops and moves with the output.
TEST_F(MusicBackEndTest, PauseHoldsTheTimeHeardAndResumesFromIt) {
    expectPauseHoldsTheTimeHeard();
    // It ends paused: the tests after it in the same process play on a running output.
    pauseMusic(false);
}

// The first position at or past the end is the end, and so is every one after it while the
// output plays on for several buffers' length.
TEST_F(MusicBackEndTest, PositionStopsAtTheEndOfTheMusic) {
    constexpr QWORD end = 2205 * 4;  // 50 ms
    const HSTREAM stream = createMusicStream(std::vector<int16_t>(2 * 2205, 0));
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_EQ(waitForPosition(stream, end), end);
    const Clock::time_point reached = Clock::now();
    const auto buffers = std::chrono::duration<double>(4 * outputBufferBytes / bytesPerSecond);
    while (Clock::now() - reached < buffers) {
        ASSERT_EQ(BASS_ChannelGetPosition(stream), end);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

struct BadFile {
    const char* name;
    const char* contents;  // null: no such file
    const char* reason;    // a part of the reason that the line must give
};

class MusicBadFileTest : public testing::TestWithParam<BadFile> {};

TEST_P(MusicBadFileTest, GivesHandleZeroAllBitsAndOneLine) {
    const BadFile& file = GetParam();
    const std::string path = makeTestFolder(file.name) + "/muzak.mp3";
    if (file.contents != nullptr) {
        std::ofstream(path) << file.contents;
    }
    testing::internal::CaptureStderr();
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(stream, 0u);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(BASS_ChannelGetLevel(stream), 0xFFFFFFFFu);
    EXPECT_FALSE(BASS_StreamPlay(stream, FALSE, 0));
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(file.reason), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MusicBadFileTest,
    testing::Values(BadFile{"missing", nullptr, "No such file"},
                    BadFile{"text", "these are words, not music\n", "MPEG audio"}),
    [](const testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

TEST(MusicHandleTest, UnknownHandlesAnswerAllBits) {
    for (DWORD handle : {0u, 12345u, 0xFFFFFFFFu}) {
        EXPECT_EQ(BASS_ChannelGetPosition(handle), 0xFFFFFFFFFFFFFFFFull) << handle;
        EXPECT_EQ(BASS_ChannelGetLevel(handle), 0xFFFFFFFFu) << handle;
    }
}

}  // namespace
