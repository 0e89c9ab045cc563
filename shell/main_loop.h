// The shell's globals, kept by the main loop and the window procedure.
#pragma once

#include <cstdint>

extern bool fullscreen;       // written by WinMain and createDisplay, read by destroyDisplay
extern bool windowActive;     // written by windowProc, read by the loop
extern uint8_t keyDown[256];  // by virtual-key code; written by windowProc, read by the loop
// By virtual-key code: set by windowProc on a key-down, cleared by the loop once it has looked.
extern uint8_t keyPressed[256];
