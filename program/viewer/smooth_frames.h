// Frames as smooth as the screen (--smooth, ?smooth): each frame shows the show at its own
// moment, blended between the two ticks around it (timeline/show_blend.h), instead of the state
// of the last tick, which a screen faster than the tick shows twice now and then.
//
// Under show time only (a recording, the viewer, the page's ?at=), where ticks run only when the
// program moves show time, so that nothing ticks while a blended state is drawn. The frame drawn
// at show time T shows the moment T - 1 tick, the last moment whose two ticks around it have both
// run: the picture is one tick behind the sound, and at 50 frames per second frame k shows the
// tick that plain frame k - 1 shows. Off, nothing here changes anything. On the thread that runs
// the show's loop, apart from smoothTickRan.
#pragma once

void enableSmoothFrames();
bool smoothFramesEnabled();

// After each tick under show time, on the thread the tick runs on, at the tick's own moment.
void smoothTickRan();

// Before the frame just drawn is presented and before a message is dispatched: the tick's own
// state is put back, for the ticks and the viewer.
void smoothFrameDone();

// After the present and after a message: the state of the next frame's moment is put in place
// for its drawing, unless the show is paused or has ended.
void smoothFrameNext(bool paused);
