// The clocks and samples that the tick keeps.
//
// Who writes and who reads: the tick (timerTick, on the timer's thread) is the only writer of
// every value here once the timer runs. animTime, levelLeft and levelRight are read by the frame on
// the main thread without a lock, so they are relaxed atomic words; the rest belong to the tick
// alone.
#pragma once

#include <cstdint>

#include "common/relaxed_atomic.h"

// What both clocks gain on every tick: a single-precision constant added to a single-precision
// sum, so after 50 ticks animTime is 9.999995, not 10.
constexpr float tickClockIncrement = 0.2f;

// Read by the scenes on the main thread.
extern RelaxedAtomic<float> animTime;       // +0.2 per tick from 0, never reset
extern RelaxedAtomic<uint32_t> levelLeft;   // 0..65535, low word of the level query
extern RelaxedAtomic<uint32_t> levelRight;  // 0..65535, high word of the level query

// Used by the tick alone once the timer runs.
extern float slideTimer;        // +0.2 per tick; reset by the part-two step
extern uint64_t musicPosition;  // bytes of decoded music, the latest position sample
