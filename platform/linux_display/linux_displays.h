// The two displays of the Linux program, each an implementation of platform/backend.h's list:
// platform/sdl/ (a desktop window) and platform/headless/ (EGL, no window system).
// platform/linux_display/linux_backend.cpp forwards the list to the one main() chose.
#pragma once

#include "platform/backend.h"

namespace sdl_display {
DAVIRIZE_BACKEND_FUNCTIONS
}

namespace headless_display {
DAVIRIZE_BACKEND_FUNCTIONS
}

// True once main() has chosen the headless display (useHeadlessDisplay, platform/headless/
// headless.h), before WinMain; without it the run is on the desktop. Kept by the headless
// display, read by linux_backend.cpp alone.
bool headlessDisplayInUse();
