// The level arithmetic: peaks of each channel over the 882 frames before the position, divided
// by 256, left in the low word and right in the high word.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/music/music_level.h"
#include "tests/platform/music/test_sound.h"

namespace {

constexpr uint64_t bytesPerFrame = 4;

TEST(PeakLevelTest, FullScaleLeftAndHalfScaleRightGive128And64) {
    const std::vector<int16_t> sound = fullLeftHalfRight(2000);
    EXPECT_EQ(peakLevelWord(sound.data(), 2000, 1000 * bytesPerFrame), 128u | 64u << 16);
}

// One loud frame in silence: it counts only while it lies among the 882 frames before the
// position; the frame at the position itself is not yet heard.
TEST(PeakLevelTest, CountsOnlyTheWindowBeforeThePosition) {
    constexpr uint64_t frames = 3000;
    constexpr uint64_t loudFrame = 1000;
    std::vector<int16_t> sound(frames * 2, 0);
    sound[loudFrame * 2] = -25600;     // left 100
    sound[loudFrame * 2 + 1] = 12800;  // right 50
    struct Case {
        uint64_t positionFrame;
        uint32_t word;
    };
    const Case cases[] = {
        {loudFrame, 0},                       // not yet heard
        {loudFrame + 1, 100u | 50u << 16},    // just heard
        {loudFrame + 882, 100u | 50u << 16},  // the oldest frame of the window
        {loudFrame + 883, 0},                 // out of the window
    };
    for (const Case& c : cases) {
        EXPECT_EQ(peakLevelWord(sound.data(), frames, c.positionFrame * bytesPerFrame), c.word)
            << "position frame " << c.positionFrame;
    }
}

TEST(PeakLevelTest, EdgesOfTheSound) {
    const std::vector<int16_t> sound = fullLeftHalfRight(100);
    struct Case {
        uint64_t positionBytes;
        uint32_t word;
    };
    const Case cases[] = {
        {0, 0},  // before anything is heard
        {3, 0},  // less than one frame
        {100 * bytesPerFrame, 128u | 64u << 16},
        {1000000 * bytesPerFrame, 0},  // long past the end: the window holds silence
        {~uint64_t{0}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(peakLevelWord(sound.data(), 100, c.positionBytes), c.word)
            << "position " << c.positionBytes;
    }
}

TEST(PeakLevelTest, AmplitudeDividedBy256) {
    struct Case {
        int16_t sample;
        uint32_t level;
    };
    const Case cases[] = {
        {0, 0}, {255, 0}, {256, 1}, {-255, 0}, {-256, 1}, {16384, 64}, {32767, 127}, {-32768, 128},
    };
    for (const Case& c : cases) {
        const int16_t leftOnly[2] = {c.sample, 0};
        const int16_t rightOnly[2] = {0, c.sample};
        EXPECT_EQ(peakLevelWord(leftOnly, 1, bytesPerFrame), c.level) << c.sample;
        EXPECT_EQ(peakLevelWord(rightOnly, 1, bytesPerFrame), c.level << 16) << c.sample;
    }
}

}  // namespace
