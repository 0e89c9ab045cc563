// The SDL hints of the desktop display, set from main() before any other thread calls SDL: SDL2
// keeps its hints in a list without a lock.
#pragma once

void setDesktopDisplayHints();

// Opens the display the environment names (X11 or Wayland, never an invisible stand-in). False
// after one line naming the display that could not be opened and SDL's reason.
bool openDesktopDisplay();
