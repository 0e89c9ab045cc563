// The SDL hints of the desktop display, set from main() before any other thread calls SDL: SDL2
// keeps its hints in a list without a lock.
#pragma once

void setDesktopDisplayHints();
