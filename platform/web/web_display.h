// What the web platform's files share: the one window (the page's canvas), and the held moment of
// ?at=. The window's procedure and its messages are the stand-in core's
// (platform/win32_standin/message_queue.h).
#pragma once

#include <cstdint>

#include "platform/win32.h"

// The canvas's window while it exists, else null.
HWND pageWindow();

// ?at= without the viewer (program/web/main.cpp): the page runs on show time (platform/
// show_time.h), every frame advancing one 20 ms tick, up to the tick `holdTick`, where the show
// holds and the page's title announces `atText`. Call before WinMain.
void holdShowAt(int64_t holdTick, const char* atText);
bool holdingAMoment();
// Runs the ticks due up to the next frame's show time; true while show time still moves.
bool advanceShowTimeOneFrame();
// True once show time has reached the held moment.
bool showTimeHolds();
void holdAnnounced();
