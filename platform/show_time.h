// Show time: the virtual clock of headless runs. When it is on, the 20 ms ticks and the music
// position follow the frames instead of the wall clock, so a headless run is the same on every run
// and every machine. It is off unless main() turns it on.
#pragma once

#include <cstdint>

// Turns show time on; call before WinMain.
void enableShowTime();
bool showTimeEnabled();

// Where a headless recording of a range starts: the first step of show time goes on, in whole
// steps, to the first moment at or past `nanoseconds`. The ticks before it run as every tick
// does, one after another on the tick thread at their own moments, and no frame is drawn between
// them. The show's start-up draws nothing, so that first step comes after its timer and its
// music have started, as in a whole run. Call before WinMain; 0 (the default) starts nowhere else.
void setShowTimeStart(int64_t nanoseconds);

// Called by the headless SwapBuffers after each finished frame: moves show time forward and runs
// every tick that falls due up to the new time, one after another on the tick thread, and returns
// when they are done. Each tick sees show time at its own due moment. A step that is not a
// positive, finite number of seconds changes nothing.
void advanceShowTime(double seconds);

// Moves show time forward to `nanoseconds`, running every tick due on the way as advanceShowTime
// does; a moment not after now changes nothing.
void advanceShowTimeTo(int64_t nanoseconds);

// Takes show time back to 0, with every timer due again as when it was set, for a viewer that
// composes the show again from its start. The ticks' own state is the show's to put back.
void rewindShowTime();

// Seconds of show time since the program started.
double showTimeSeconds();

// The same, in whole nanoseconds: what the music position under show time is computed from.
int64_t showTimeNanoseconds();
