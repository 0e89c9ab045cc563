// The position as a real device gives it: frames handed to the device minus what it still holds,
// from the device's own callbacks. SDL's disk driver stands in for a sound card (writing to
// /dev/null); its pace is not a sound card's, so only the shape of the answers is checked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/bass.h"
#include "platform/music/music_output.h"
#include "platform/music/music_stream.h"
#include "tests/music/test_sound.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(MusicDeviceTest, PositionGrowsInWholeFramesToTheEndAndNeverBack) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_STREQ(musicOutputDriver(), "disk");
    constexpr QWORD frames = 44100 / 4;
    const HSTREAM stream = createMusicStream(fullLeftHalfRight(frames));
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));

    QWORD previous = 0;
    bool levelSeen = false;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
    while (previous < frames * 4 && Clock::now() < giveUp) {
        const QWORD position = BASS_ChannelGetPosition(stream);
        ASSERT_EQ(position % 4, 0u);
        ASSERT_GE(position, previous);
        ASSERT_LE(position, frames * 4);
        if (position >= 882 * 4 && !levelSeen) {
            EXPECT_EQ(BASS_ChannelGetLevel(stream), 128u | 64u << 16);
            levelSeen = true;
        }
        previous = position;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(levelSeen);
    EXPECT_EQ(previous, frames * 4);
}

}  // namespace
