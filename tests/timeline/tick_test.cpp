// The tick's sequence: clocks, samples, the three schedule steps and the star update, driven
// through timerTick with the music library's answers scripted.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "timeline/star_burst.h"
#include "common/shared_state.h"
#include "tests/timeline/scripted_music.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"
#include "timeline/tick.h"

namespace {

constexpr uint64_t partTwoStart = 0x001F82DC;
constexpr uint64_t partThreeStart = 0x003F1000;
constexpr uint64_t showEnd = 0x00470000;

void tick() {
    timerTick(0, 0, 0, 0, 0);
}

void tickAt(uint64_t position) {
    answerMusicQueries(position, 0);
    tick();
}

class TickTest : public testing::Test {
protected:
    void SetUp() override { resetShowState(); }
};

// The state one tick into part two, or part three, reached the way the show reaches it: after
// some seconds of part one, so slideTimer has grown far beyond 3.7.
void enterPartTwo() {
    for (int i = 0; i < 100; ++i) {
        tickAt(0x00028200 + 3528 * i);
    }
    tickAt(partTwoStart + 1);
    ASSERT_EQ(currentPart, 2);
}

void enterPartThree() {
    enterPartTwo();
    tickAt(partThreeStart + 1);
    tick();
    ASSERT_EQ(currentPart, 3);
}

// How often the tick runs is shown by its effect in tick_rate_test.cpp; here, that there is one
// timer, it repeats, and it runs the tick.
TEST_F(TickTest, StartTimerStartsOneRepeatingTimerOfTheTick) {
    startTimer();
    const RecordedTimer& timer = recordedTimer();
    EXPECT_EQ(timer.calls, 1);
    EXPECT_EQ(timer.callback, &timerTick);
    EXPECT_EQ(timer.flags, static_cast<UINT>(TIME_PERIODIC));
}

TEST_F(TickTest, ClocksGainSinglePrecisionPointTwo) {
    tick();
    EXPECT_EQ(animTime, 0.2f);
    EXPECT_EQ(slideTimer, 0.2f);
    for (int i = 1; i < 50; ++i) {
        tick();
    }
    // Fifty single-precision additions fall short of 10.
    EXPECT_FLOAT_EQ(animTime, 9.999995f);
    EXPECT_NE(animTime, 10.0f);
    EXPECT_EQ(static_cast<float>(animTime), static_cast<float>(slideTimer));
}

TEST_F(TickTest, LevelWordSplitsIntoLeftLowAndRightHigh) {
    struct Case {
        DWORD word;
        uint32_t left;
        uint32_t right;
    };
    const Case cases[] = {
        {0x00200010u, 16, 32}, {0xFFFFFFFFu, 65535, 65535}, {0x00000080u, 128, 0},
        {0x00400000u, 0, 64},  {0x00000000u, 0, 0},
    };
    for (const Case& c : cases) {
        answerMusicQueries(0, c.word);
        tick();
        EXPECT_EQ(levelLeft, c.left) << std::hex << c.word;
        EXPECT_EQ(levelRight, c.right) << std::hex << c.word;
    }
}

TEST_F(TickTest, EveryLeftLevelPairsWithEveryRightLevel) {
    for (uint32_t left = 0; left <= 0xFFFF; ++left) {
        const uint32_t right = 0xFFFF - left;
        answerMusicQueries(0, left | right << 16);
        tick();
        ASSERT_EQ(levelLeft, left);
        ASSERT_EQ(levelRight, right);
    }
}

TEST_F(TickTest, BothQueriesAskAboutTheStoredStreamEveryTick) {
    musicStream = 0;
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    EXPECT_EQ(positionQueries(), 3);
    EXPECT_EQ(levelQueries(), 3);
    EXPECT_EQ(lastQueriedChannel(), 0u);
}

TEST_F(TickTest, PositionKeepsBothWords) {
    tickAt((uint64_t{1} << 32) + 5);
    EXPECT_EQ(static_cast<uint32_t>(musicPosition >> 32), 1u);
    EXPECT_EQ(static_cast<uint32_t>(musicPosition), 5u);
}

TEST(PositionTest, PassesOnlyStrictlyAboveTheThreshold) {
    struct Case {
        uint64_t position;
        uint32_t threshold;
        bool passed;
    };
    const Case cases[] = {
        {0x00028200, 0x00028200, false},
        {0x00028201, 0x00028200, true},
        {0x000281FF, 0x00028200, false},
        {0, 0, false},
        {1, 0, true},
        {0xFFFFFFFFu, 0xFFFFFFFFu, false},
        {uint64_t{1} << 32, 0xFFFFFFFFu, true},       // high word 1, low word 0
        {(uint64_t{1} << 32) + 5, 0x00470000, true},  // the low word alone would not pass
        {0xFFFFFFFFFFFFFFFFull, 0x00028200, true},    // the error value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionPassed(c.position, c.threshold), c.passed)
            << std::hex << c.position << " > " << c.threshold;
    }
}

// Each schedule position, met by the first sample of a fresh show: equal to the threshold it
// leaves what came before, one byte more takes the row, and a sample that jumps past several rows
// lands on the last of them.
TEST_F(TickTest, PartOneScheduleTakesTheLastPassedRow) {
    struct Row {
        uint64_t threshold;
        int32_t slide;
    };
    const Row rows[] = {
        {0x00028200, 1},  {0x000305E8, 2},  {0x00040400, 3},  {0x0004FC00, 4},
        {0x00067A00, 5},  {0x0007F200, 6},  {0x000FDA00, 7},  {0x0010CC00, 8},
        {0x00124A00, 9},  {0x0012C800, 10}, {0x0013C200, 11}, {0x0014C400, 12},
        {0x00163A00, 13}, {0x0016B840, 14}, {0x0017B200, 15}, {0x001BA9FC, 16},
    };
    int32_t previousSlide = 0;
    for (const Row& row : rows) {
        for (uint64_t position : {row.threshold, row.threshold + 1}) {
            resetShowState();
            tickAt(position);
            const int32_t expected = position > row.threshold ? row.slide : previousSlide;
            EXPECT_EQ(slideIndex, expected) << std::hex << position;
            EXPECT_EQ(currentPart, 1) << std::hex << position;
            // From the burst's slide on, the stars move on the same tick.
            EXPECT_EQ(starClock > 0.0f, expected >= 6) << std::hex << position;
        }
        previousSlide = row.slide;
    }

    resetShowState();
    tickAt(partTwoStart);
    EXPECT_EQ(currentPart, 1);
    EXPECT_EQ(slideIndex, 16);
    tickAt(partTwoStart + 1);
    EXPECT_EQ(currentPart, 2);
    EXPECT_EQ(slideIndex, 1);
    EXPECT_EQ(fadeLevel, 255);
}

TEST_F(TickTest, PartThreeScheduleTakesTheLastPassedRowAndEndsTheShow) {
    struct Row {
        uint64_t threshold;
        int32_t slide;
        bool ends;
    };
    const Row rows[] = {
        {0x00409000, 2, false}, {0x00419000, 3, false}, {0x00431000, 4, false},
        {0x00458000, 5, false}, {showEnd, 5, true},
    };
    int32_t previousSlide = 1;
    bool previousEnds = false;
    for (const Row& row : rows) {
        for (uint64_t position : {row.threshold, row.threshold + 1}) {
            resetShowState();
            currentPart = 3;
            slideIndex = 1;
            tickAt(position);
            const bool passed = position > row.threshold;
            EXPECT_EQ(slideIndex, passed ? row.slide : previousSlide) << std::hex << position;
            EXPECT_EQ(quitRequested, (passed ? row.ends : previousEnds) ? 1 : 0)
                << std::hex << position;
        }
        previousSlide = row.slide;
        previousEnds = row.ends;
    }
}

TEST_F(TickTest, PositionWithHighWordRunsWholeScheduleInTwoTicks) {
    for (uint64_t position : {uint64_t{1} << 32, BASS_POSITION_ERROR}) {
        resetShowState();
        tickAt(position);
        EXPECT_EQ(currentPart, 2);
        EXPECT_EQ(slideIndex, 1);
        EXPECT_EQ(fadeLevel, 255);
        EXPECT_GT(starClock, 0.0f);  // the burst was started on the way
        EXPECT_EQ(quitRequested, 0);
        tick();
        EXPECT_EQ(currentPart, 3);
        EXPECT_EQ(slideIndex, 5);
        EXPECT_EQ(quitRequested, 1);
    }
}

TEST_F(TickTest, PartTwoAlternatesSlidesEveryNineteenTicks) {
    enterPartTwo();
    EXPECT_EQ(slideIndex, 1);
    // The first part-two tick finds slideTimer far above 3.7.
    tick();
    EXPECT_EQ(slideIndex, 2);
    EXPECT_EQ(slideTimer, 0.0f);
    std::vector<int32_t> slides;
    for (int i = 0; i < 19 * 4; ++i) {
        tick();
        slides.push_back(slideIndex);
    }
    for (int i = 0; i < 19 * 4; ++i) {
        const int32_t expected = (i + 1) / 19 % 2 == 0 ? 2 : 1;
        EXPECT_EQ(slides[i], expected) << "tick " << i + 1 << " after the first change";
    }
}

TEST_F(TickTest, SwitchOutOfPartTwoAnswersThePreviousSample) {
    enterPartTwo();
    tick();
    EXPECT_EQ(fadeLevel, 250);
    EXPECT_EQ(slideIndex, 2);

    // The sample past the switch is taken after the part-two step: nothing happens yet.
    tickAt(partThreeStart + 1);
    EXPECT_EQ(currentPart, 2);

    // The next tick switches, and its own sample already counts for part three.
    tickAt(0x00409000 + 1);
    EXPECT_EQ(currentPart, 3);
    EXPECT_EQ(slideIndex, 2);
    EXPECT_EQ(fadeLevel, 250);
}

TEST_F(TickTest, SwitchToPartThreeLeavesFirstSlideUnderFade) {
    enterPartTwo();
    tickAt(partThreeStart + 1);
    tickAt(partThreeStart + 3528);
    EXPECT_EQ(currentPart, 3);
    EXPECT_EQ(slideIndex, 1);
    EXPECT_EQ(fadeLevel, 250);
}

TEST_F(TickTest, FadeRampsDownByFiveToZero) {
    struct Ramp {
        const char* occasion;
        void (*reach)();
        int32_t left;     // fadeLevel after the occasion's tick
        int ticksToZero;  // further ticks until it is 0
    };
    const Ramp ramps[] = {
        {"start of the show", [] {}, 256, 52},
        {"switch to part two", [] { enterPartTwo(); }, 255, 51},
        {"switch to part three", [] { enterPartThree(); }, 250, 50},
    };
    for (const Ramp& ramp : ramps) {
        resetShowState();
        ramp.reach();
        EXPECT_EQ(fadeLevel, ramp.left) << ramp.occasion;
        int ticks = 0;
        int32_t previous = fadeLevel;
        while (fadeLevel > 0 && ticks < 1000) {
            tick();
            ++ticks;
            EXPECT_EQ(fadeLevel, previous - 5 < 0 ? 0 : previous - 5) << ramp.occasion;
            previous = fadeLevel;
        }
        EXPECT_EQ(ticks, ramp.ticksToZero) << ramp.occasion;
        tick();
        EXPECT_EQ(fadeLevel, 0) << ramp.occasion;
    }
}

TEST_F(TickTest, NegativeFadeBecomesZero) {
    fadeLevel = -3;
    tick();
    EXPECT_EQ(fadeLevel, 0);
}

TEST_F(TickTest, StarsRunOnEveryPartOneTickPastTheBurst) {
    for (int i = 0; i < 5; ++i) {
        // Even after something cleared the flag, the schedule sets it again and the stars move.
        starsActive = 0;
        const float clockBefore = starClock;
        tickAt(0x0007F200 + 1 + 3528 * i);
        EXPECT_EQ(starClock, clockBefore + 0.5f) << "tick " << i;
    }
}

TEST_F(TickTest, StarsStayStillBeforeTheBurst) {
    tickAt(0x0007F200);
    EXPECT_EQ(starsActive, 0);
    EXPECT_EQ(starClock, 0.0f);
}

TEST_F(TickTest, SlideTimerIsNoLongerComparedInPartThree) {
    enterPartThree();
    const float before = slideTimer;
    for (int i = 0; i < 40; ++i) {
        tick();
    }
    EXPECT_GT(slideTimer, before + 7.0f);
    EXPECT_EQ(slideIndex, 1);
}

}  // namespace
