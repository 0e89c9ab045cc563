// Show time with a start moment, as a recording of a range uses it: the first step goes on to the
// start in whole steps, running every tick before it at its own moment on the tick thread, with
// the music position a whole run has there; the steps after it are ordinary ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/bass.h"
#include "platform/music/music_stream.h"
#include "platform/show_time.h"
#include "platform/win32.h"

namespace {

struct TickRecord {
    int64_t showNanoseconds;
    std::thread::id thread;
    QWORD position;
};

HSTREAM stream = 0;
std::vector<TickRecord> ticks;

void CALLBACK recordTick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    ticks.push_back(
        {showTimeNanoseconds(), std::this_thread::get_id(), BASS_ChannelGetPosition(stream)});
}

// Frames of 1/60 s, whose steps (16666667 ns) never land on the start itself.
TEST(ShowTimeStartTest, FirstStepRunsEveryTickUpToTheStartThenStepsAsUsual) {
    constexpr int64_t step = 16666667;
    constexpr int64_t start = 1000000000;
    enableShowTime();
    setShowTimeStart(start);
    // The show's start-up, as the show makes it.
    stream = createMusicStream(std::vector<int16_t>(2 * 44100 * 2));
    timeSetEvent(20, 10, recordTick, 0, TIME_PERIODIC);
    BASS_StreamPlay(stream, FALSE, 0);

    advanceShowTime(1.0 / 60.0);
    // The frame after the start where a whole run at 60 frames per second draws it: its 60th.
    EXPECT_EQ(showTimeNanoseconds(), 60 * step);
    ASSERT_EQ(ticks.size(), 50u);
    for (size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_EQ(ticks[k].showNanoseconds, static_cast<int64_t>(k + 1) * 20000000) << k;
        EXPECT_EQ(ticks[k].position, (k + 1) * 3528) << k;
        EXPECT_NE(ticks[k].thread, std::this_thread::get_id()) << k;
    }

    advanceShowTime(1.0 / 60.0);
    EXPECT_EQ(showTimeNanoseconds(), 61 * step);
    EXPECT_EQ(ticks.size(), 50u);
}

}  // namespace
