// The viewer's logic against a stand-in show whose state is a chain over every tick it ran and
// the moment each ran at: any tick skipped, repeated or run at the wrong moment shows in it. The
// chain lives in the show's own state (a global timeline/show_state.h keeps), so the viewer keeps
// and restores it as it does the real show's; show time and the music are this test's own, in
// place of the platform's (platform/show_time.h, platform/music_control.h).
#include "program/viewer/viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "platform/music_control.h"
#include "platform/show_time.h"
#include "timeline/clocks.h"

namespace {

constexpr int64_t endingTick = 60;  // the stand-in show ends on this tick
constexpr uint64_t chainStart = 1;

// The stand-in show's state is the chain, in the tick's own global; what it costs is counted
// apart, never restored.
uint64_t& chain = musicPosition;
int64_t ticksRun = 0;
int64_t showTime = 0;
int64_t musicAt = 0;
bool musicPaused = false;
bool musicMuted = false;
int64_t heard = 0;

void runTick(int64_t moment) {
    chain = chain * 6364136223846793005ull + static_cast<uint64_t>(moment);
    ++ticksRun;
    if (moment / tickPeriodNanoseconds >= endingTick) {
        quitRequested = 1;
    }
}

}  // namespace

// Show time and the music, as the viewer calls them.
void enableShowTime() {}
bool showTimeEnabled() {
    return true;
}
int64_t showTimeNanoseconds() {
    return showTime;
}
void setShowTimeTicksAhead(int64_t) {}
void playMusicAloudUnderShowTime() {}
void rewindShowTime() {
    showTime = 0;
}
void advanceShowTimeExactlyTo(int64_t until) {
    while (showTime + tickPeriodNanoseconds <= until) {
        showTime += tickPeriodNanoseconds;
        runTick(showTime);
    }
}
void moveMusicTo(int64_t moment) {
    musicAt = moment;
}
void pauseMusic(bool pause) {
    musicPaused = pause;
}
void muteMusic(bool mute) {
    musicMuted = mute;
}
int64_t musicTimeHeard() {
    return heard;
}

namespace {

// The chain after ticks 1..n, run once straight through.
uint64_t chainAfter(int64_t ticks) {
    uint64_t after = chainStart;
    for (int64_t tick = 1; tick <= ticks; ++tick) {
        after =
            after * 6364136223846793005ull + static_cast<uint64_t>(tick * tickPeriodNanoseconds);
    }
    return after;
}

class ViewerTest : public testing::Test {
protected:
    void SetUp() override {
        chain = chainStart;
        ticksRun = 0;
        showTime = 0;
        musicAt = 0;
        musicPaused = false;
        heard = 0;
        quitRequested = 0;
        startViewer();
    }
    void TearDown() override { quitRequested = 0; }
};

// The music has played into `tick` when the next frame comes.
void playTo(int64_t tick) {
    heard = tick * tickPeriodNanoseconds + tickPeriodNanoseconds / 2;
    viewerAfterFrame();
}

void press(WPARAM key) {
    EXPECT_TRUE(viewerTakesKey(WM_KEYDOWN, key));
    EXPECT_TRUE(viewerTakesKey(WM_KEYUP, key));
}

struct PathCase {
    const char* name;
    std::function<void()> path;
    int64_t tick;
};

class ViewerPathTest : public ViewerTest, public testing::WithParamInterface<PathCase> {};

// Every way to a tick leaves the show exactly as running straight to it does.
TEST_P(ViewerPathTest, LeavesTheStateOfThatTick) {
    GetParam().path();
    EXPECT_EQ(viewerTick(), GetParam().tick);
    EXPECT_EQ(chain, chainAfter(GetParam().tick));
    EXPECT_EQ(musicAt % tickPeriodNanoseconds, 0);
    EXPECT_EQ(quitRequested, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ViewerPathTest,
    testing::Values(PathCase{"Play", [] { playTo(37); }, 37},
                    PathCase{"SeekForward", [] { viewerSeekToTick(37); }, 37},
                    PathCase{"SeekBack",
                             [] {
                                 playTo(55);
                                 viewerSeekToTick(37);
                             },
                             37},
                    PathCase{"StepForward",
                             [] {
                                 viewerSeekToTick(35);
                                 viewerStep(1);
                                 viewerStep(1);
                             },
                             37},
                    PathCase{"StepBack",
                             [] {
                                 playTo(39);
                                 viewerStep(-1);
                                 viewerStep(-1);
                             },
                             37},
                    PathCase{"KeysOneSecondOnAndBackAndShiftSteps",
                             [] {
                                 press(0x27);  // Right: +50
                                 press(0x27);  // Right: up to the end, held at 59
                                 press(0x25);  // Left: 9
                                 EXPECT_FALSE(viewerTakesKey(WM_KEYDOWN,
                                                             0x10));  // Shift stays the show's too
                                 press(0x27);                         // Shift+Right: 10
                                 EXPECT_FALSE(viewerTakesKey(WM_KEYUP, 0x10));
                             },
                             10},
                    PathCase{"HomeGoesBackToTheStart",
                             [] {
                                 playTo(20);
                                 press(0x24);
                             },
                             0},
                    PathCase{"PeriodAndCommaStepATickPausingFirst",
                             [] {
                                 playTo(20);
                                 press(0xBE);  // . : 21, paused
                                 EXPECT_TRUE(viewerPaused());
                                 press(0xBE);  // 22
                                 press(0xBC);  // , : 21
                                 press(0xBE);  // 22
                                 press(0xBE);  // 23
                             },
                             23},
                    PathCase{"EndFindsTheHeldEndWhenItIsNotYetKnown",
                             [] {
                                 playTo(10);
                                 press(0x23);
                                 EXPECT_TRUE(viewerPaused());
                                 EXPECT_EQ(viewerLastTick(), endingTick - 1);
                             },
                             endingTick - 1},
                    PathCase{"EndAgainOnceTheEndIsKnown",
                             [] {
                                 press(0x23);
                                 press(0x24);
                                 press(0x23);
                             },
                             endingTick - 1},
                    PathCase{"LoopPlaysAgainFromTheStartInsteadOfHolding",
                             [] {
                                 press('L');
                                 playTo(100);  // past the end: back to the start, playing
                                 EXPECT_FALSE(viewerPaused());
                                 EXPECT_TRUE(viewerLooping());
                                 playTo(5);
                             },
                             5},
                    PathCase{"MuteHelpAndFullscreenLeaveTheTickAlone",
                             [] {
                                 playTo(30);
                                 press('M');
                                 press('H');
                                 press(0xBF);  // ?
                                 press('F');
                                 press(0x7A);  // F11
                             },
                             30}),
    [](const testing::TestParamInfo<PathCase>& param) { return param.param.name; });

TEST_F(ViewerTest, HoldsTheLastTickInsteadOfEndingAndPlaysAgainFromTheStart) {
    playTo(100);
    EXPECT_EQ(viewerTick(), endingTick - 1);
    EXPECT_EQ(viewerLastTick(), endingTick - 1);
    EXPECT_EQ(chain, chainAfter(endingTick - 1));
    EXPECT_EQ(quitRequested, 0);
    EXPECT_TRUE(viewerPaused());
    EXPECT_TRUE(musicPaused);

    viewerSeekToTick(1000);
    EXPECT_EQ(viewerTick(), endingTick - 1);

    heard = 0;
    viewerSetPaused(false);
    EXPECT_EQ(viewerTick(), 0);
    EXPECT_EQ(chain, chainAfter(0));
    EXPECT_FALSE(musicPaused);
    EXPECT_EQ(musicAt, 0);
}

TEST_F(ViewerTest, PauseStopsTheTicksAndTheMusicAndResumesAtTheTickShown) {
    playTo(12);
    press(0x20);
    EXPECT_TRUE(viewerPaused());
    EXPECT_TRUE(musicPaused);
    playTo(30);  // the music clock moving on while paused changes nothing
    EXPECT_EQ(viewerTick(), 12);
    EXPECT_EQ(ticksRun, 12);

    press(0x20);
    EXPECT_FALSE(viewerPaused());
    EXPECT_FALSE(musicPaused);
    EXPECT_EQ(musicAt, 12 * tickPeriodNanoseconds);
}

TEST_F(ViewerTest, StartsPausedAtTheTickAskedFromTheFirstFrameOn) {
    startViewer(20);
    EXPECT_EQ(ticksRun, 0) << "nothing is composed before the show's first frame";
    playTo(5);
    EXPECT_TRUE(viewerPaused());
    EXPECT_TRUE(musicPaused);
    EXPECT_EQ(viewerTick(), 20);
    EXPECT_EQ(chain, chainAfter(20));
    EXPECT_EQ(musicAt, 20 * tickPeriodNanoseconds);

    playTo(40);
    EXPECT_EQ(viewerTick(), 20);
    // The start kept is the state before the first tick, not the one it started paused at.
    viewerSeekToTick(0);
    EXPECT_EQ(chain, chainAfter(0));
}

TEST_F(ViewerTest, LeavesOtherKeysToTheShow) {
    for (const WPARAM key : {WPARAM{0x1B}, WPARAM{'A'}, WPARAM{0x26}, WPARAM{0x0D}}) {
        EXPECT_FALSE(viewerTakesKey(WM_KEYDOWN, key)) << key;
        EXPECT_FALSE(viewerTakesKey(WM_KEYUP, key)) << key;
    }
    EXPECT_FALSE(viewerTakeScreenshotRequest());
    press('S');
    EXPECT_TRUE(viewerTakeScreenshotRequest());
    EXPECT_FALSE(viewerTakeScreenshotRequest());
}

TEST_F(ViewerTest, MuteSilencesTheMusicWhereItIsAndLoopAndHelpToggle) {
    playTo(12);
    press('M');
    EXPECT_TRUE(viewerMuted());
    EXPECT_TRUE(musicMuted);
    EXPECT_FALSE(musicPaused) << "muted music plays on";
    EXPECT_EQ(viewerPictureText(), "0.24 s, muted");
    EXPECT_EQ(viewerStatusText(), "0.24 s");
    press('M');
    EXPECT_FALSE(musicMuted);

    press('L');
    EXPECT_EQ(viewerPictureText(), "0.24 s, loop");
    press('L');
    EXPECT_FALSE(viewerLooping());

    press('H');
    EXPECT_TRUE(viewerHelpShown());
    press(0xBF);
    EXPECT_FALSE(viewerHelpShown());
}

TEST_F(ViewerTest, FullscreenIsAskedOncePerKeyAndEveryActionCounts) {
    const uint64_t before = viewerActions();
    EXPECT_FALSE(viewerTakeFullscreenRequest());
    press('F');
    EXPECT_TRUE(viewerTakeFullscreenRequest());
    EXPECT_FALSE(viewerTakeFullscreenRequest());
    press(0x7A);
    EXPECT_TRUE(viewerTakeFullscreenRequest());
    EXPECT_EQ(viewerActions(), before + 2);
    EXPECT_FALSE(viewerTakesKey(WM_KEYDOWN, 0x10));
    EXPECT_EQ(viewerActions(), before + 2) << "Shift alone is no action";
}

TEST(ViewerNamesTest, ShowTimeInWholeHundredths) {
    EXPECT_EQ(screenshotFileName(617), "davirize-12.34s.png");
    EXPECT_EQ(screenshotFileName(0), "davirize-0.00s.png");
    EXPECT_EQ(screenshotFileName(1318), "davirize-26.36s.png");
}

}  // namespace
