// The shell's globals, kept by the main loop and the window procedure.
#pragma once

#include <cstdint>

#include "shell/relaxed_atomic.h"

extern bool fullscreen;       // written by WinMain and createDisplay, read by destroyDisplay
extern bool windowActive;     // written by windowProc, read by the loop
extern uint8_t keyDown[256];  // by virtual-key code; written by windowProc, read by the loop
// By virtual-key code: set by windowProc on a key-down, cleared by the loop once it has looked.
extern uint8_t keyPressed[256];
// Set to 1 by the loop or by the tick at the end of the show, never cleared; the loop reads it
// again before every pass.
extern RelaxedAtomic<uint8_t> quitRequested;
