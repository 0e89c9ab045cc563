// The show between two ticks: a frame at any moment shows motion in proportion, and the switches
// of the show (a part, the burst, a fade that starts again) only at the later tick's own moment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "tests/timeline/scripted_music.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"
#include "timeline/show_blend.h"
#include "timeline/tick.h"

namespace {

// One tick of 44.1 kHz 16-bit stereo.
constexpr uint64_t bytesPerTick = 3528;

// The state before the first tick, then after each tick up to `last`, of a whole run from its
// start: element n is the state at tick n's moment.
std::vector<ShowState> runFromStart(int last) {
    resetShowState();
    initStars();
    std::vector<ShowState> at{keepShowState()};
    for (int n = 1; n <= last; ++n) {
        const DWORD level = static_cast<DWORD>((n * 37 % 128) | (n * 91 % 128) << 16);
        answerMusicQueries(bytesPerTick * static_cast<uint64_t>(n), level);
        timerTick(0, 0, 0, 0, 0);
        at.push_back(keepShowState());
    }
    return at;
}

// The show at a moment in ticks, as a frame drawn then shows it.
ShowState shownAt(const std::vector<ShowState>& ticks, double momentInTicks) {
    const auto n = static_cast<size_t>(std::floor(momentInTicks));
    return blendShowStates(ticks[n], ticks[n + 1], static_cast<float>(momentInTicks - n));
}

const std::vector<ShowState>& wholeRun() {
    static const std::vector<ShowState> ticks = runFromStart(1330);
    return ticks;
}

TEST(ShowBlendTest, TheEndsOfTheStepAreTheTicksThemselves) {
    const std::vector<ShowState>& ticks = wholeRun();
    for (size_t n : {size_t{1}, size_t{200}, size_t{700}, size_t{1200}}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(blendShowStates(ticks[n], ticks[n + 1], 0.0f), ticks[n]);
        EXPECT_EQ(blendShowStates(ticks[n], ticks[n + 1], 1.0f), ticks[n + 1]);
        EXPECT_EQ(blendShowStates(ticks[n], ticks[n + 1], -0.5f), ticks[n]);
        EXPECT_EQ(blendShowStates(ticks[n], ticks[n + 1], 1.5f), ticks[n + 1]);
        EXPECT_EQ(blendShowStates(ticks[n], ticks[n + 1], std::numeric_limits<float>::quiet_NaN()),
                  ticks[n]);
    }
}

// Frames at 60, 120 and 144 per second through every part: no frame repeats the one before
// between switches, and the clocks, the music position and the stars move by the frame's share
// of a tick, not by a whole tick on some frames and none on others.
TEST(ShowBlendTest, FramesBetweenTicksMoveByTheirShareOfATick) {
    const std::vector<ShowState>& ticks = wholeRun();
    for (int fps : {60, 120, 144}) {
        SCOPED_TRACE(fps);
        const double ticksPerFrame = double(ticksPerSecond) / fps;
        const float clockStep = float(tickClockIncrement * ticksPerFrame);
        int framesCompared = 0;
        int burstFramesCompared = 0;
        for (int k = 1; (k + 1) * ticksPerFrame < ticks.size() - 2; ++k) {
            const double before = (k - 1) * ticksPerFrame;
            const double now = k * ticksPerFrame;
            const size_t first = size_t(std::floor(before));
            const size_t last = size_t(std::floor(now)) + 1;
            bool switched = false;
            for (size_t n = first; n < last; ++n) {
                switched = switched || blendShowStates(ticks[n], ticks[n + 1], 0.5f) == ticks[n];
            }
            if (switched) {
                continue;
            }
            const ShowState a = shownAt(ticks, before);
            const ShowState b = shownAt(ticks, now);
            ASSERT_NE(a, b) << "frame " << k;
            ASSERT_NEAR(b.animTime - a.animTime, clockStep, 1e-3f) << "frame " << k;
            ASSERT_NEAR(b.slideTimer - a.slideTimer, clockStep, 1e-3f) << "frame " << k;
            ASSERT_NEAR(double(b.musicPosition) - double(a.musicPosition),
                        bytesPerTick * ticksPerFrame, 1.0)
                << "frame " << k;
            if (a.starsActive == 1) {
                ASSERT_NEAR(b.starClock - a.starClock, 0.5f * ticksPerFrame, 1e-3f);
                ++burstFramesCompared;
            }
            ++framesCompared;
        }
        // Most frames lie between two ticks of one part and one slide.
        EXPECT_GT(framesCompared, int(0.9 * (ticks.size() / ticksPerFrame)));
        EXPECT_GT(burstFramesCompared, 0);
    }
}

// Where the show switches: the first tick of each part, the burst's start, a fade that starts
// again. Every moment before the later tick shows the earlier tick whole, and the later tick's
// moment shows it whole: never one part's clocks with the other's picture.
TEST(ShowBlendTest, SwitchesComeWholeAtTheLaterTicksMoment) {
    const std::vector<ShowState>& ticks = wholeRun();
    struct Switch {
        const char* what;
        bool (*at)(const ShowState& earlier, const ShowState& later);
    };
    const Switch switches[] = {
        {"a part",
         [](const ShowState& e, const ShowState& l) { return e.currentPart != l.currentPart; }},
        {"a slide",
         [](const ShowState& e, const ShowState& l) { return e.slideIndex != l.slideIndex; }},
        {"the burst's start",
         [](const ShowState& e, const ShowState& l) {
             return e.starsActive == 0 && l.starsActive == 1;
         }},
        {"the burst's end",
         [](const ShowState& e, const ShowState& l) {
             return e.starsActive == 1 && l.starsActive == 0;
         }},
        {"a fade that starts again",
         [](const ShowState& e, const ShowState& l) { return l.fadeLevel > e.fadeLevel; }},
        {"the end",
         [](const ShowState& e, const ShowState& l) { return e.quitRequested != l.quitRequested; }},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.what);
        int seen = 0;
        for (size_t n = 0; n + 1 < ticks.size(); ++n) {
            if (!s.at(ticks[n], ticks[n + 1])) {
                continue;
            }
            ++seen;
            SCOPED_TRACE(n);
            for (float fraction : {0.0f, 0.01f, 0.25f, 0.5f, 0.75f, 0.99f}) {
                EXPECT_EQ(blendShowStates(ticks[n], ticks[n + 1], fraction), ticks[n]) << fraction;
            }
            EXPECT_EQ(blendShowStates(ticks[n], ticks[n + 1], 1.0f), ticks[n + 1]);
            // The pair before the switch still blends: the switch holds back only its own step.
            if (n > 0 && !s.at(ticks[n - 1], ticks[n]) &&
                ticks[n - 1].currentPart == ticks[n].currentPart &&
                ticks[n - 1].slideIndex == ticks[n].slideIndex &&
                ticks[n - 1].starsActive == ticks[n].starsActive &&
                ticks[n].fadeLevel <= ticks[n - 1].fadeLevel) {
                const ShowState half = blendShowStates(ticks[n - 1], ticks[n], 0.5f);
                EXPECT_NE(half, ticks[n - 1]);
                EXPECT_NE(half, ticks[n]);
            }
        }
        EXPECT_GT(seen, 0) << "the run never passes " << s.what;
    }
}

TEST(ShowBlendTest, TheShownStateGoesBackForTheNextTick) {
    const std::vector<ShowState>& ticks = wholeRun();
    restoreShowState(ticks[300]);
    const ShowState shown = blendShowStates(ticks[300], ticks[301], 0.5f);
    ASSERT_NE(shown, ticks[300]);
    putShownStateInPlace(shown);
    EXPECT_TRUE(shownStateInPlace());
    EXPECT_EQ(keepShowState(), shown);
    // Another frame's state, while the tick's own stays aside.
    putShownStateInPlace(blendShowStates(ticks[300], ticks[301], 0.75f));
    putTickStateBack();
    EXPECT_FALSE(shownStateInPlace());
    EXPECT_EQ(keepShowState(), ticks[300]);
    // Back again changes nothing.
    putTickStateBack();
    EXPECT_EQ(keepShowState(), ticks[300]);
}

}  // namespace
