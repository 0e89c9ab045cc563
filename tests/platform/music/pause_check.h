// The viewer's hold on a running output (platform/music_control.h), the same on every SDL
// driver: paused, the time heard stands still, where it was or at the moment moved to, and
// resumed it goes on from there. Only standing still and where it stands are checked, never a
// speed: the machine is shared.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/bass.h"
#include "platform/music_control.h"
#include "platform/music/music_stream.h"
#include "tests/platform/music/test_sound.h"

// With `playing` false no music is played: the clock that stands in for it must behave the same.
inline void expectPauseHoldsTheTimeHeard(bool playing = true) {
    using Clock = std::chrono::steady_clock;
    constexpr int64_t millisecond = 1000000;
    // Waits until the time heard passes `after`; every reading on the way must be at `floor` or
    // past.
    const auto heardPasses = [](int64_t after, int64_t floor) {
        const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
        int64_t heard = musicTimeHeard();
        while (heard <= after && Clock::now() < giveUp) {
            EXPECT_GE(heard, floor);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            heard = musicTimeHeard();
        }
        return heard > after;
    };

    if (playing) {
        const HSTREAM stream = createMusicStream(fullLeftHalfRight(3 * 44100));
        ASSERT_NE(stream, 0u);
        ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    }
    ASSERT_TRUE(heardPasses(100 * millisecond, 0)) << "the music never played";

    struct Case {
        const char* name;
        int64_t movedTo;  // -1: paused where it was
    };
    const Case cases[] = {
        {"paused where it was", -1},
        {"moved while paused", 500 * millisecond},
        {"moved back to the start", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pauseMusic(true);
        if (c.movedTo >= 0) {
            moveMusicTo(c.movedTo);
        }
        const int64_t held = musicTimeHeard();
        if (c.movedTo >= 0) {
            EXPECT_EQ(held, c.movedTo);
        }
        // Several buffers' worth: a device still running would have taken one meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(musicTimeHeard(), held);
        pauseMusic(false);
        EXPECT_TRUE(heardPasses(held, held)) << "no sound after resuming";
    }
    pauseMusic(true);
}
