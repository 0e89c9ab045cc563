// What the web platform's files share: the one window (the page's canvas), and show time as the
// page runs it for ?at= and for the viewer. The window's procedure and its messages are the
// stand-in core's (platform/win32_standin/message_queue.h).
#pragma once

#include <cstdint>

#include "platform/win32.h"

// The canvas's window while it exists, else null.
HWND pageWindow();

// Show time for ?at=: every frame advances one 20 ms tick, up to the tick `holdTick`, where the
// show holds and the page's title announces `atText`.
void runOnShowTime(int64_t holdTick, const char* atText);
bool onShowTime();
// Nanoseconds of show time since the program started.
int64_t showTimeNow();
// Runs the ticks due up to the next frame's show time; true while show time still moves.
bool advanceShowTimeOneFrame();
// True once show time has reached the held moment.
bool showTimeHolds();
void holdAnnounced();

// Show time for the viewer: it moves only when the viewer moves it, to a moment (running every
// tick due on the way, each at its own moment) or back to 0 (every timer due again as when set).
void runOnViewerShowTime();
void advancePageShowTimeTo(int64_t nanoseconds);
void rewindPageShowTime();

// The music is heard under show time too (music.cpp): the viewer moves and pauses the sound while
// the ticks sample the music at show time.
void hearMusicOnShowTime();
