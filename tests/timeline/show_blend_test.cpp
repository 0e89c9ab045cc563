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

// Anything between two ticks that does not move on smoothly: a switch or a value that starts
// again.
bool stepSwitches(const ShowState& e, const ShowState& l) {
    return e.currentPart != l.currentPart || e.slideIndex != l.slideIndex ||
           e.starsActive != l.starsActive || e.quitRequested != l.quitRequested ||
           l.fadeLevel > e.fadeLevel || l.animTime < e.animTime || l.slideTimer < e.slideTimer ||
           l.starClock < e.starClock;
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
                switched = switched || stepSwitches(ticks[n], ticks[n + 1]);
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

// Where the show switches: the first tick of each part, a slide, the burst's start and end, a
// fade that starts again, the end. Every moment before the later tick shows the switched values of
// the earlier tick, the other values on their way, and across two parts the earlier tick whole;
// the later tick's moment shows it whole.
TEST(ShowBlendTest, SwitchesComeAtTheLaterTicksMoment) {
    const std::vector<ShowState>& ticks = wholeRun();
    using Check = bool (*)(const ShowState& e, const ShowState& l);
    struct Switch {
        const char* what;
        Check at;
        // What a moment between the two shows of the earlier tick, besides the switches.
        Check held;
    };
    const Check whole = [](const ShowState& shown, const ShowState& e) { return shown == e; };
    const Switch switches[] = {
        {"a part",
         [](const ShowState& e, const ShowState& l) { return e.currentPart != l.currentPart; },
         whole},
        {"the end",
         [](const ShowState& e, const ShowState& l) { return e.quitRequested != l.quitRequested; },
         whole},
        {"a slide",
         [](const ShowState& e, const ShowState& l) {
             return e.currentPart == l.currentPart && e.slideIndex != l.slideIndex;
         },
         [](const ShowState& shown, const ShowState& e) {
             return shown.slideIndex == e.slideIndex;
         }},
        {"the burst's start",
         [](const ShowState& e, const ShowState& l) {
             return e.currentPart == l.currentPart && e.starsActive == 0 && l.starsActive == 1;
         },
         [](const ShowState& shown, const ShowState& e) {
             return shown.starsActive == 0 && shown.starClock == e.starClock &&
                    shown.stars[0].x == e.stars[0].x && shown.stars[7].alpha == e.stars[7].alpha;
         }},
        {"the burst's end",
         [](const ShowState& e, const ShowState& l) {
             return e.currentPart == l.currentPart && e.starsActive == 1 && l.starsActive == 0;
         },
         [](const ShowState& shown, const ShowState& e) {
             return shown.starsActive == 1 && shown.stars[3].alpha == e.stars[3].alpha;
         }},
        {"a fade that starts again",
         [](const ShowState& e, const ShowState& l) { return l.fadeLevel > e.fadeLevel; },
         [](const ShowState& shown, const ShowState& e) { return shown.fadeLevel == e.fadeLevel; }},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.what);
        int seen = 0;
        for (size_t n = 0; n + 1 < ticks.size(); ++n) {
            const ShowState& e = ticks[n];
            const ShowState& l = ticks[n + 1];
            if (!s.at(e, l)) {
                continue;
            }
            ++seen;
            SCOPED_TRACE(n);
            for (float fraction : {0.0f, 0.01f, 0.25f, 0.5f, 0.75f, 0.99f}) {
                SCOPED_TRACE(fraction);
                const ShowState shown = blendShowStates(e, l, fraction);
                EXPECT_TRUE(s.held(shown, e));
                // Never a part, a slide or a burst of the later tick before its moment.
                EXPECT_EQ(shown.currentPart, e.currentPart);
                EXPECT_EQ(shown.slideIndex, e.slideIndex);
                EXPECT_EQ(shown.starsActive, e.starsActive);
                EXPECT_EQ(shown.quitRequested, e.quitRequested);
                if (e.currentPart == l.currentPart && l.animTime > e.animTime) {
                    EXPECT_GE(shown.animTime, e.animTime);
                    EXPECT_LE(shown.animTime, l.animTime);
                }
            }
            EXPECT_EQ(blendShowStates(e, l, 1.0f), l);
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
