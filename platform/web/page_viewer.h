// The viewer on the page (?viewer): the backend-neutral viewer (program/viewer/viewer.h) driven
// by the page's show time, the page's sound and the page's control bar, with screenshots as
// downloads. The page's program (main.cpp) starts it with the show's own keep and restore.
#pragma once

#include <cstdint>

#include "program/viewer/viewer.h"

// The hooks the page fills in: show time (timer.cpp) and the sound (page.js). The show's keep and
// restore are the program's to add.
ViewerHooks pageViewerHooks();

// Turns the viewer on before the show starts: the page runs on show time, the viewer takes the
// keys it knows, and the first frame shows the bar over ticks 0 to lastTick. A startTick of 0 or
// more starts paused at that tick; below 0 the show plays from its start.
void startPageViewer(const ViewerHooks& hooks, int64_t startTick, int64_t lastTick);
bool pageViewerOn();

// SwapBuffers with the viewer: saves the frame just drawn when a screenshot was asked for, lets
// the browser show it, then composes what the next frame shows. Yields.
void finishViewerFrame();
