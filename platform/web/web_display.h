// What the web platform's files share: the one window (the page's canvas), and show time as the
// page runs it for ?at=. The window's procedure and its messages are the stand-in core's
// (platform/win32_standin/message_queue.h).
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
