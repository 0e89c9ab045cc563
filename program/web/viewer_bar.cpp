// The viewer's control bar on the page (page.js): each control acts as the viewer's key would
// (program/viewer/viewer.h); the bar follows at the next frame, which comes while paused too. The
// bar shows from the first frame on, once the show has started up.
#include <emscripten/emscripten.h>

#include "program/viewer/viewer.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE void davirizeViewerTogglePause() {
    viewerTogglePause();
}

EMSCRIPTEN_KEEPALIVE void davirizeViewerSeekToTick(int tick) {
    viewerSeekToTick(tick);
}

EMSCRIPTEN_KEEPALIVE void davirizeViewerStep(int ticks) {
    viewerStep(ticks);
}

EMSCRIPTEN_KEEPALIVE void davirizeViewerScreenshot() {
    viewerRequestScreenshot();
}
}
