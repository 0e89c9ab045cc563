// Frames as smooth as the screen (--smooth, ?smooth): each frame shows the show at its own
// moment, blended between the two ticks around it (timeline/show_blend.h), instead of the state
// of the last tick, which a screen faster than the tick shows twice now and then.
//
// The ticks run on show time, so that none runs while a blended state is drawn, and one tick
// ahead of the frames (setShowTimeTicksAhead): the frame at a moment has the tick after it, and
// shows that moment, with the sound of that moment. A frame on a tick is that tick's own, so at 50
// frames per second a smooth recording is the plain one. Show time moves with the frames in a
// recording and on the page's ?at=, with the sound heard in a window and on the page
// (program/viewer/music_clock.h), and with the viewer's play, pauses and seeks; a paused frame is
// the tick's own. Off, nothing here changes anything. On the thread that runs the show's loop,
// apart from smoothTickRan.
#pragma once

#include <cstdint>

// Turns smooth frames on and has show time run the ticks a tick ahead; call before WinMain (on
// Windows the front does, at the show's first routed call).
void enableSmoothFrames();
bool smoothFramesEnabled();

// Before and after each tick under show time, on the thread the tick runs on, at the tick's own
// moment. Before the first, the state the show starts in stands for the moment a period earlier
// (the show's start), so that the frames before the first tick are between two ticks too.
void smoothTickDue(int64_t periodNanoseconds);
void smoothTickRan();

// Before the frame just drawn is presented and before a message is dispatched: the tick's own
// state is put back, for the ticks and the viewer.
void smoothFrameDone();

// After the present and after a message: the state of the next frame's moment is put in place,
// for its drawing and for the loop, which ends once the moment of the show's end has come.
void smoothFrameNext();
