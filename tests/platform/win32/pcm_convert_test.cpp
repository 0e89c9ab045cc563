// Decoded music is brought to 16-bit stereo at 44.1 kHz, the format the byte positions count.
#include "platform/win32/pcm_convert.h"

#include <gtest/gtest.h>

// The second argument counts frames, not samples: six samples in two channels are 3 frames.
TEST(PlaybackFormatTest, StereoAtThePlaybackRateIsKeptAsItIs) {
    const int16_t samples[] = {1, -1, 32767, -32768, 5, 6};
    EXPECT_EQ(toPlaybackFormat(samples, 3, 2, 44100),
              (std::vector<int16_t>{1, -1, 32767, -32768, 5, 6}));
}

TEST(PlaybackFormatTest, MonoIsPlayedOnBothChannels) {
    const int16_t samples[] = {7, -8, 9};
    EXPECT_EQ(toPlaybackFormat(samples, 3, 1, 44100), (std::vector<int16_t>{7, 7, -8, -8, 9, 9}));
}

// Midpoints are taken per channel: between (0, 100) and (1000, -100) lies (500, 0). The last frame
// has no successor and is repeated, so 3 frames become exactly 6.
TEST(PlaybackFormatTest, HalfRateDoublesTheFramesWithMidpointsBetween) {
    const int16_t samples[] = {0, 100, 1000, -100, 2000, 0};
    EXPECT_EQ(toPlaybackFormat(samples, 3, 2, 22050),
              (std::vector<int16_t>{0, 100, 500, 0, 1000, -100, 1500, -50, 2000, 0, 2000, 0}));
}

// One second at 48000 Hz must stay one second: 44100 frames of two samples.
TEST(PlaybackFormatTest, ALengthInTimeIsKeptAcrossRates) {
    const std::vector<int16_t> second(48000 * 2, 3);
    EXPECT_EQ(toPlaybackFormat(second.data(), 48000, 2, 48000).size(), 44100u * 2);
}

// One thing is wrong in each call: three channels, no channels, rate 0, no data, no frames.
TEST(PlaybackFormatTest, UnplayableShapesGiveNoSound) {
    const int16_t samples[] = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(toPlaybackFormat(samples, 1, 3, 44100).empty());
    EXPECT_TRUE(toPlaybackFormat(samples, 1, 0, 44100).empty());
    EXPECT_TRUE(toPlaybackFormat(samples, 1, 2, 0).empty());
    EXPECT_TRUE(toPlaybackFormat(nullptr, 1, 2, 44100).empty());
    EXPECT_TRUE(toPlaybackFormat(samples, 0, 2, 44100).empty());
}
