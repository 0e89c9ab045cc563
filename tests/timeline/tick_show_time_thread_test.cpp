// The tick under show time, as in a headless run: the main thread moves show time on after each
// frame and the ticks run on the tick thread, while another thread reads what the tick writes.
// Under ThreadSanitizer this must pass without a report.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bass.h"
#include "platform/music/music_stream.h"
#include "platform/show_time.h"
#include "timeline/star_burst.h"
#include "common/shared_state.h"
#include "tests/timeline/thread_reader.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"
#include "timeline/tick.h"

namespace {

TEST(TickShowTimeThreadTest, WholeShowEndsByItselfWithoutRaces) {
    enableShowTime();
    initStars();
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    std::vector<int16_t> sound(2 * 44100 * 28);
    for (size_t i = 0; i < sound.size(); ++i) {
        sound[i] = static_cast<int16_t>(i % 101 * 250);
    }
    musicStream = createMusicStream(sound);
    BASS_Start();
    startTimer();
    BASS_StreamPlay(musicStream, FALSE, 0);

    ThreadReader reader;
    int frames = 0;
    while (!quitRequested && frames < 60 * 30) {
        advanceShowTime(1.0 / 60.0);
        ++frames;
    }
    EXPECT_GT(reader.stop(), 0);
    EXPECT_EQ(quitRequested, 1);
    // The last position, 0x00470000 bytes, is passed at tick 1319: 26.38 s.
    EXPECT_NEAR(showTimeSeconds(), 26.38, 0.02);
}

}  // namespace
