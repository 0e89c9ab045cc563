// The clock of the music heard under show time on Windows (the viewer's, and that of smooth
// frames in a window): it runs at the real rate from the moment it was last moved to and stands
// still while paused, whether or not a device sounds the music and also past the music's end, so
// the frames keep time on a machine without sound.
// Positions and moments are nanoseconds; `now` comes from any steady clock.
#pragma once

#include <cstdint>

class SoundClock {
public:
    // Starts paused at 0.
    int64_t at(int64_t now) const { return paused ? position : position + (now - since); }

    void moveTo(int64_t newPosition, int64_t now) {
        position = newPosition;
        since = now;
    }

    void pause(bool pause, int64_t now) {
        if (pause != paused) {
            moveTo(at(now), now);
            paused = pause;
        }
    }

private:
    int64_t position = 0;  // where it was when last moved, paused or resumed
    int64_t since = 0;     // the moment of that
    bool paused = true;
};
