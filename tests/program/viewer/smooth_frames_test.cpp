// Smooth frames on the show's own ticks under show time: what each frame shows, read from the
// state drawn rather than from pixels. The music answers the position of each tick's moment
// (tests/timeline/scripted_music.h); show time, the blend and the viewer are the real ones, and
// so is the one tick the ticks run ahead of the frames. Each test turns smooth frames on or not
// for its whole process, so CTest runs each in a process of its own.
#include "program/viewer/smooth_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "platform/music_control.h"
#include "platform/show_time.h"
#include "program/viewer/viewer.h"
#include "tests/timeline/scripted_music.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"
#include "timeline/star_burst.h"
#include "timeline/tick.h"

namespace {

constexpr uint64_t bytesPerTick = 3528;
int64_t heard = 0;

// The show's tick on show time, as the front sets it, with the music of its moment.
void startShow() {
    resetShowState();
    initStars();
    enableShowTime();
    addShowTimeTimer(tickPeriodNanoseconds, true, [] {
        smoothTickDue(tickPeriodNanoseconds);
        const int64_t tick = showTimeNanoseconds() / tickPeriodNanoseconds;
        answerMusicQueries(bytesPerTick * static_cast<uint64_t>(tick), 0);
        timerTick(0, 0, 0, 0, 0);
        smoothTickRan();
    });
}

// The tunnel's turn (its texture's angle, in degrees) on each frame at `fps` from 5 s to 6 s.
std::vector<double> turnsFromFiveToSix(int fps) {
    std::vector<double> turns;
    for (int frame = 1; frame < 6 * fps; ++frame) {
        advanceShowTime(1.0 / fps);
        smoothFrameNext();
        if (frame >= 5 * fps) {
            EXPECT_EQ(currentPart, 1);
            turns.push_back(2.0 * animTime);
        }
        smoothFrameDone();
    }
    return turns;
}

// The step of the turn from each frame to the next.
std::vector<double> stepsOf(const std::vector<double>& turns) {
    std::vector<double> steps;
    for (size_t k = 1; k < turns.size(); ++k) {
        steps.push_back(turns[k] - turns[k - 1]);
    }
    return steps;
}

// A tick's clock moves by 0.2, its turn by 0.4 degrees; at 60 frames per second a frame's by a
// third of a degree.
constexpr double turnPerSixtieth = 2.0 * tickClockIncrement * 50.0 / 60.0;

TEST(SmoothFramesTest, AtSixtyTheTunnelTurnsByTheSameAngleEveryFrame) {
    startShow();
    enableSmoothFrames();
    const std::vector<double> steps = stepsOf(turnsFromFiveToSix(60));
    ASSERT_EQ(steps.size(), 59u);
    for (size_t k = 0; k < steps.size(); ++k) {
        // The clock is a sum of single-precision steps near 10: a few of its last bits.
        EXPECT_NEAR(steps[k], turnPerSixtieth, 1e-4) << "frame " << k + 1;
    }
}

// Before the first tick a frame is between the show's start and that tick, as every later one is
// between two ticks.
TEST(SmoothFramesTest, BeforeTheFirstTickAFrameIsBetweenTheStartAndIt) {
    startShow();
    enableSmoothFrames();
    const float atStart = animTime;
    advanceShowTimeTo(tickPeriodNanoseconds / 2);
    smoothFrameNext();
    EXPECT_NEAR(animTime, atStart + 0.5f * tickClockIncrement, 1e-6f);
    smoothFrameDone();
    EXPECT_EQ(animTime, atStart + tickClockIncrement);
}

// The same frames without smooth frames: one in six shows the tick before again, so the check
// above can see a frame that stands still.
TEST(SmoothFramesTest, WithoutItOneFrameInSixStandsStill) {
    startShow();
    const std::vector<double> steps = stepsOf(turnsFromFiveToSix(60));
    int still = 0;
    for (double step : steps) {
        still += step == 0.0 ? 1 : 0;
    }
    EXPECT_EQ(still, 10);
}

// The viewer plays on the moment heard, between the tick composed and the one before; paused, a
// frame is the tick's own.
TEST(SmoothFramesTest, TheViewerPlaysBetweenTicksAndPausesOnOne) {
    startShow();
    enableSmoothFrames();
    startViewer();
    const float tickClock = tickClockIncrement;
    heard = 0;
    viewerAfterFrame();
    heard = 250 * tickPeriodNanoseconds + tickPeriodNanoseconds / 4;
    viewerAfterFrame();
    EXPECT_EQ(viewerTick(), 251);
    const float atTick = animTime;
    smoothFrameNext();
    EXPECT_NEAR(animTime, atTick - 0.75f * tickClock, 1e-4f);
    smoothFrameDone();
    EXPECT_EQ(animTime, atTick);

    viewerSetPaused(true);
    smoothFrameNext();
    EXPECT_EQ(animTime, atTick);
    smoothFrameDone();
    viewerStep(-1);
    smoothFrameNext();
    EXPECT_EQ(viewerTick(), 250);
    EXPECT_NEAR(animTime, atTick - tickClock, 1e-4f);
    smoothFrameDone();
}

}  // namespace

// The music as the viewer moves it: this test's clock.
void playMusicAloudUnderShowTime() {}
void moveMusicTo(int64_t moment) {
    heard = moment;
}
void pauseMusic(bool) {}
void muteMusic(bool) {}
int64_t musicTimeHeard() {
    return heard;
}
