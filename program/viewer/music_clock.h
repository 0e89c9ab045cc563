// Show time that follows the sound heard: a smooth run in real time (a window, the page) runs its
// ticks on show time, each at its own moment and with the music position of that moment, up to a
// tick past the moment heard, so that each frame shows the moment heard between the two ticks
// around it (program/viewer/smooth_frames.h). The viewer has a clock of its own; a recording and
// the page's ?at= move show time with their frames.
#pragma once

// Turns show time on with the music heard; call before WinMain (on Windows the front does, at the
// show's first routed call, before any tick).
void followMusicWithShowTime();
bool showTimeFollowsMusic();

// Before each frame's moment is put in place: runs the ticks the sound will have reached when the
// frame drawn next is presented, and the tick ahead. How long drawing and presenting take is
// learnt from the frames before (musicFramePresented), at most a tick, so that the picture and
// the sound meet on the screen, not where drawing begins. On the thread that runs the show's
// loop.
void catchUpWithMusic();

// After each present.
void musicFramePresented();
