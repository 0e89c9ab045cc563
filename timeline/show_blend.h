// The show between two ticks: what a frame drawn at a moment between them shows, so that motion
// is as smooth as the screen that shows it and no frame repeats the one before.
//
// What blends (the clocks, the music position, the levels, the fade, the stars) moves in
// proportion; what switches (the slide, the burst, the end) stays the earlier tick's until the
// later tick's moment has come, and so does a value that starts again rather than moving on (a
// fade that starts again, a clock set back to 0, the stars of a burst that starts or ends). A pair
// of ticks in two parts, or on both sides of the end, shows the earlier tick whole until then: a
// frame never shows a mixture of two parts.
#pragma once

#include "timeline/show_state.h"

// `fraction` is where the moment lies from the earlier tick (0) to the later one (1); at or below
// 0 (or not a number) the earlier state, at or above 1 the later one, exactly.
ShowState blendShowStates(const ShowState& earlier, const ShowState& later, float fraction);

// Puts `shown` in the tick's globals for drawing, keeping the tick's own state aside, which
// putTickStateBack restores; putting another state in place keeps the one kept aside. Called on
// the thread that runs the show's loop, while no tick runs, and back before the next tick.
void putShownStateInPlace(const ShowState& shown);
void putTickStateBack();
bool shownStateInPlace();
