// What the tick (on the timer's thread) and the main loop share beyond the clocks and the
// schedule: the end of the show and the music's stream. Every layer may include this file.
#pragma once

#include <cstdint>

#include "common/relaxed_atomic.h"

// Set to 1 by the loop or by the tick at the end of the show, never cleared; the loop reads it
// again before every pass.
extern RelaxedAtomic<uint8_t> quitRequested;

// The music library's handle of the show's stream (an HSTREAM, a 32-bit word): written once by
// the start-up sequence before the timer starts, read by every tick after that.
extern uint32_t musicStream;
