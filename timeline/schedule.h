// The schedule's state. The tick is the only writer; the frame reads without a lock.
#pragma once

#include <cstdint>

#include "shell/relaxed_atomic.h"

extern RelaxedAtomic<int32_t> currentPart;  // 1, 2 or 3
extern RelaxedAtomic<int32_t> slideIndex;   // slide of the current part, 0 = none yet
extern RelaxedAtomic<int32_t> fadeLevel;    // the overlay takes its low 8 bits as alpha
extern RelaxedAtomic<uint8_t> starsActive;  // 1 while the star burst is updated
