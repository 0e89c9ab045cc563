// Time to frames of the show's music format, as every clock of the music back-ends counts them
// (the show-time position, SDL's dummy driver, the output's anchor, waveOut's silent clock).
#pragma once

#include <cstdint>

#include "platform/music/mpeg_audio.h"

// Whole frames played in `nanoseconds`; none for a span that is not positive. Whole seconds and
// the rest are scaled apart, so no span that fits 64 bits overflows.
inline uint64_t musicFramesIn(int64_t nanoseconds) {
    if (nanoseconds <= 0) {
        return 0;
    }
    const uint64_t span = static_cast<uint64_t>(nanoseconds);
    const uint64_t perSecond = 1000000000u;
    return span / perSecond * musicSampleRate + span % perSecond * musicSampleRate / perSecond;
}
