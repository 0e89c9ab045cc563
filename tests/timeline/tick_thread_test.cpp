// The tick on its own timer thread, sampling music that plays on SDL's dummy output, while
// another thread reads what the tick writes: under ThreadSanitizer this must pass without a
// report. The music jumps the schedule through every part so that every global changes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/bass.h"
#include "platform/music/music_stream.h"
#include "platform/timer/periodic_timer.h"
#include "timeline/star_burst.h"
#include "common/shared_state.h"
#include "tests/timeline/thread_reader.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"
#include "timeline/tick.h"

namespace {

TEST(TickThreadTest, TickAndReaderShareTheGlobalsWithoutRaces) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    initStars();
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    // Loud sound, so the levels change too.
    std::vector<int16_t> sound(2 * 44100 * 2);
    for (size_t i = 0; i < sound.size(); ++i) {
        sound[i] = static_cast<int16_t>(i % 97 * 300);
    }
    musicStream = createMusicStream(sound);
    BASS_Start();

    ThreadReader reader;
    {
        PeriodicTimer timer(20 * 1000000, true, [] { timerTick(0, 0, 0, 0, 0); });
        BASS_StreamPlay(musicStream, FALSE, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    // Then a stream that cannot play: its error position carries the schedule through parts two
    // and three. (The show sets musicStream once, before its timer starts; so does this test.)
    musicStream = 0;
    {
        PeriodicTimer timer(20 * 1000000, true, [] { timerTick(0, 0, 0, 0, 0); });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_GT(reader.stop(), 0);
    EXPECT_GT(animTime, 0.0f);
    EXPECT_EQ(currentPart, 3);
    EXPECT_EQ(quitRequested, 1);
}

}  // namespace
