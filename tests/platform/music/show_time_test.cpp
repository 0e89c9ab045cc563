// Show time: ticks in lock-step with the frames, on the tick thread, and the music position and
// level that show time gives. The whole program runs under show time, as a headless run does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "platform/bass.h"
#include "platform/music/music_output.h"
#include "platform/music/music_stream.h"
#include "platform/show_time.h"
#include "platform/win32.h"

namespace {

struct TickRecord {
    int64_t showNanoseconds;
    std::thread::id thread;
    QWORD position;
    DWORD level;
};

HSTREAM stream = 0;
std::vector<TickRecord> ticks;

void CALLBACK recordTick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    ticks.push_back({showTimeNanoseconds(), std::this_thread::get_id(),
                     BASS_ChannelGetPosition(stream), BASS_ChannelGetLevel(stream)});
}

// Music whose 20 ms slice k (882 frames) peaks at level k on the left and k / 2 on the right.
std::vector<int16_t> risingSlices(int sliceCount) {
    std::vector<int16_t> samples;
    for (int slice = 0; slice < sliceCount; ++slice) {
        for (int frame = 0; frame < 882; ++frame) {
            samples.push_back(static_cast<int16_t>(frame == 400 ? 256 * (slice + 1) : 0));
            samples.push_back(static_cast<int16_t>(frame == 400 ? 128 * (slice + 1) : 0));
        }
    }
    return samples;
}

// The start-up of the show as the show makes it, then frames of 1/60 s for one second.
class ShowTimeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        enableShowTime();
        BASS_Init(1, 44100, 0, nullptr, nullptr);
        stream = createMusicStream(risingSlices(100));
        BASS_Start();
        timeSetEvent(20, 10, recordTick, 0, TIME_PERIODIC);
        BASS_StreamPlay(stream, FALSE, 0);
        for (int frame = 0; frame < 60; ++frame) {
            advanceShowTime(1.0 / 60.0);
        }
    }
};

TEST_F(ShowTimeTest, OpensNoSoundDevice) {
    EXPECT_EQ(musicOutputDriver(), nullptr);
}

TEST_F(ShowTimeTest, FiftyTicksASecondAtTheirOwnMoments) {
    ASSERT_EQ(ticks.size(), 50u);
    for (size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_EQ(ticks[k].showNanoseconds, static_cast<int64_t>(k + 1) * 20000000) << k;
    }
    EXPECT_NEAR(showTimeSeconds(), 1.0, 1e-6);
}

TEST_F(ShowTimeTest, TicksRunOnOneThreadThatIsNotTheRenderers) {
    ASSERT_FALSE(ticks.empty());
    for (const TickRecord& tick : ticks) {
        EXPECT_NE(tick.thread, std::this_thread::get_id());
        EXPECT_EQ(tick.thread, ticks[0].thread);
    }
}

TEST_F(ShowTimeTest, PositionIs3528BytesATickAndLevelComesFromThere) {
    ASSERT_EQ(ticks.size(), 50u);
    for (size_t k = 0; k < ticks.size(); ++k) {
        const QWORD slice = k + 1;
        EXPECT_EQ(ticks[k].position, slice * 3528) << k;
        // The window just before the position is slice k + 1 exactly.
        EXPECT_EQ(ticks[k].level, slice | (slice * 128 / 256) << 16) << k;
    }
}

TEST_F(ShowTimeTest, StepsThatAreNotPositiveChangeNothing) {
    const double before = showTimeSeconds();
    const size_t ticksBefore = ticks.size();
    for (double step : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        advanceShowTime(step);
    }
    EXPECT_EQ(showTimeSeconds(), before);
    EXPECT_EQ(ticks.size(), ticksBefore);
}

// A viewer going back: the same ticks again, at the same moments, with the same music.
TEST_F(ShowTimeTest, RewoundShowTimeRunsTheSameTicksAgain) {
    const std::vector<TickRecord> firstPass = ticks;
    ticks.clear();
    rewindShowTime();
    EXPECT_EQ(showTimeNanoseconds(), 0);
    advanceShowTimeTo(int64_t{1000000000});
    ASSERT_EQ(ticks.size(), firstPass.size());
    for (size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_EQ(ticks[k].showNanoseconds, firstPass[k].showNanoseconds) << k;
        EXPECT_EQ(ticks[k].position, firstPass[k].position) << k;
        EXPECT_EQ(ticks[k].level, firstPass[k].level) << k;
    }
    advanceShowTimeTo(int64_t{500000000});  // not after now: nothing
    EXPECT_EQ(ticks.size(), firstPass.size());
}

int oneShotTicks = 0;

void CALLBACK countOneShot(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    ++oneShotTicks;
}

// The multimedia timer's accepted delays, checked once for every target by the front
// (program/viewer/front.cpp): without a callback, or outside 1 ms to 1000 s, no timer is set.
// What is accepted is set on show time while it is on. (Last in this file: it moves show time.)
TEST(TimerRequestTest, OnlyADelayTheMultimediaTimerAcceptsSetsATimerOnShowTime) {
    enableShowTime();
    const struct {
        UINT delay;
        LPTIMECALLBACK callback;
        bool set;
    } cases[] = {{0, countOneShot, false},      {1, countOneShot, true},
                 {1000000, countOneShot, true}, {1000001, countOneShot, false},
                 {20, nullptr, false},          {UINT(-1), countOneShot, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(timeSetEvent(c.delay, 0, c.callback, 0, TIME_ONESHOT) != 0, c.set) << c.delay;
    }
    advanceShowTimeTo(showTimeNanoseconds() + 1000000);
    EXPECT_EQ(oneShotTicks, 1) << "the 1 ms timer, once, on show time";
}

}  // namespace
