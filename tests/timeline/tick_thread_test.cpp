// The tick on its own timer thread, sampling music that plays on SDL's dummy output, while
// another thread reads what the tick writes: under ThreadSanitizer this must pass without a
// report. The music jumps the schedule through every part so that every global changes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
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

    // Each phase lasts until the tick has done what it is there for, within a minute (the thread
    // sanitizer is slow, the machine may be busy).
    const auto waitUntil = [](const std::function<bool()>& condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!condition() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    };
    std::atomic<int> ticks{0};
    const auto tick = [&ticks] {
        timerTick(0, 0, 0, 0, 0);
        ++ticks;
    };

    ThreadReader reader;
    {
        // Twenty ticks over the playing music, with its levels heard.
        PeriodicTimer timer(20 * 1000000, true, tick);
        BASS_StreamPlay(musicStream, FALSE, 0);
        EXPECT_TRUE(waitUntil([&ticks] { return ticks >= 20 && levelLeft > 0 && levelRight > 0; }))
            << ticks << " ticks, levels " << levelLeft << " and " << levelRight;
    }
    // Then a stream that cannot play: its error position carries the schedule through parts two
    // and three to the end, a tick each. (The show sets musicStream once, before its timer
    // starts; so does this test.)
    musicStream = 0;
    {
        PeriodicTimer timer(20 * 1000000, true, tick);
        EXPECT_TRUE(waitUntil([] { return quitRequested == 1; })) << "part " << currentPart;
    }
    EXPECT_GT(reader.stop(), 0);
    EXPECT_GT(animTime, 0.0f);
    EXPECT_EQ(currentPart, 3);
    EXPECT_EQ(quitRequested, 1);
}

}  // namespace
