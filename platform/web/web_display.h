// What the web platform's files share: the one window (the page's canvas), its procedure, and
// show time as the page runs it for ?at=.
#pragma once

#include <cstdint>

#include "platform/win32.h"

// The canvas's window while it exists, else null.
HWND pageWindow();
// Runs the window's procedure now.
LRESULT sendPageWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Forgets the messages still queued for a window that is going away.
void dropWindowMessages(HWND window);

// The answer MessageBoxA gives to a box with this exact text instead of showing it.
void answerMessageBoxInAdvance(const char* text, int answer);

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
