// Show time: the virtual clock of headless runs, the viewer and the page's ?at=. When it is on,
// the 20 ms ticks and the music position follow show time instead of the wall clock, so a run on
// it is the same on every run and every machine. It is off unless the program turns it on.
//
// One module on every target (platform/timer/show_time.cpp) keeps the moment and the timers set
// on it, and moves it on or back. Where the ticks that fall due run is its one seam: on a tick
// thread of their own where the program has a second thread (Linux, Windows), inline on the page,
// which has none (platform/timer/tick_runner.h). Show time is moved, and timers are set on it, by
// the thread that runs the show's loop; each move returns once its ticks have run.
#pragma once

#include <cstdint>
#include <functional>

// Turns show time on; call before WinMain (on Windows, before the show's timer is set).
void enableShowTime();
bool showTimeEnabled();

// timeSetEvent under show time (the front, program/viewer/front.cpp): `call` runs each time show
// time passes the next multiple of the period after now (once, when not periodic), each call at
// its own due moment.
void addShowTimeTimer(int64_t periodNanoseconds, bool periodic, std::function<void()> call);

// Where a headless recording of a range starts: the first step of show time goes on, in whole
// steps, to the first moment at or past `nanoseconds`. The ticks before it run as every tick
// does, one after another at their own moments, and no frame is drawn between them. The show's
// start-up draws nothing, so that first step comes after its timer and its music have started,
// as in a whole run. Call before WinMain; 0 (the default) starts nowhere else.
void setShowTimeStart(int64_t nanoseconds);

// Called after each finished frame where frames move show time (a headless recording, the
// page's ?at=): moves show time forward and runs every tick that falls due up to the new time.
// Each tick sees show time at its own due moment. A step that is not a positive, finite number
// of seconds changes nothing.
void advanceShowTime(double seconds);

// Moves show time forward to `nanoseconds`, running every tick due on the way as advanceShowTime
// does; a moment not after now changes nothing.
void advanceShowTimeTo(int64_t nanoseconds);

// A smooth frame shows the moment between the two ticks around it, so it needs the tick after its
// moment: once set, each move of show time also runs the ticks due up to `nanoseconds` past its
// end, each at its own due moment, while show time itself stands at the moment the frames show.
// 0, the default, runs none ahead.
void setShowTimeTicksAhead(int64_t nanoseconds);

// advanceShowTimeTo without the ticks ahead: exactly the ticks due by `nanoseconds`, for a viewer
// that composes whole ticks and keeps the state of each.
void advanceShowTimeExactlyTo(int64_t nanoseconds);

// Takes show time back to 0, with every timer due again as when it was set, for a viewer that
// composes the show again from its start. The ticks' own state is the show's to put back.
void rewindShowTime();

// Seconds of show time since the program started.
double showTimeSeconds();

// The same, in whole nanoseconds: what the music position under show time is computed from.
int64_t showTimeNanoseconds();
