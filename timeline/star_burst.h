// The star burst of slide 6: set up at start-up, moved by the tick (drawn by scenes/stars.h).
#pragma once

#include <cstdint>

#include "common/relaxed_atomic.h"

struct Star {
    RelaxedAtomic<float> x;      // written by the tick, read by the frame
    RelaxedAtomic<float> y;      // written by the tick, read by the frame
    float z;                     // always 0, never read
    float speed;                 // set once at start-up
    RelaxedAtomic<float> alpha;  // written by the tick, read by the frame
};

constexpr int starCount = 200;
extern Star stars[starCount];
extern float starClock;  // the tick's alone

// Places every star at the centre, fully opaque, with its speed from the burst's own generator.
void initStars();
// One tick of the burst: moves every star along its spiral and fades them all; clears
// starsActive once they are transparent.
void updateStars();
