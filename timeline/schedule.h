// The schedule's state and the three steps that the tick runs.
//
// Who writes and who reads: the tick is the only writer of currentPart, slideIndex, fadeLevel
// and starsActive; quitRequested (common/shared_state.h) is set to 1 by the tick or by the main
// loop, never cleared. The frame composer, the scenes and the main loop read them on the main
// thread without a lock, whole words at a time, and need no consistent snapshot of several of them.
#pragma once

#include <cstdint>

#include "common/relaxed_atomic.h"

extern RelaxedAtomic<int32_t> currentPart;  // 1, 2 or 3
extern RelaxedAtomic<int32_t> slideIndex;   // slide of the current part, 0 = none yet
extern RelaxedAtomic<int32_t> fadeLevel;    // the overlay takes its low 8 bits as alpha
extern RelaxedAtomic<uint8_t> starsActive;  // 1 while the star burst is updated

// The one test every schedule position goes through: the music has passed `threshold` when the
// 64-bit position is strictly greater, so any position with a non-zero high word passes them all.
inline bool positionPassed(uint64_t position, uint32_t threshold) {
    const uint32_t highWord = static_cast<uint32_t>(position >> 32);
    const uint32_t lowWord = static_cast<uint32_t>(position);
    return highWord != 0 || lowWord > threshold;
}

// Tick step 3, run only on ticks that began in part two: alternates the two slides on
// slideTimer and moves on to part three once the previous tick's position passed the switch.
void partTwoStep();

// Tick step 4, run on every tick: lowers the white fade by 5 until it reaches 0.
void fadeStep();

// Tick step 7, run on every tick after the new position sample: the slide changes of part one
// or part three, by the part that holds now.
void positionStep();
