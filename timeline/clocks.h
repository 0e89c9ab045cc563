// The clocks and samples that the tick keeps. The tick is the only writer of all of them.
#pragma once

#include <cstdint>

#include "platform/bass.h"
#include "shell/relaxed_atomic.h"

// Read by the scenes on the main thread.
extern RelaxedAtomic<float> animTime;        // +0.2 per tick from 0, never reset
extern RelaxedAtomic<uint32_t> levelLeft;    // 0..65535, low word of the level query
extern RelaxedAtomic<uint32_t> levelRight;   // 0..65535, high word of the level query

// Used by the tick alone once the timer runs.
extern float slideTimer;       // +0.2 per tick; reset by the part-two step
extern uint64_t musicPosition; // bytes of decoded music, the latest position sample
extern HSTREAM musicStream;    // set once at start-up, before the timer starts
