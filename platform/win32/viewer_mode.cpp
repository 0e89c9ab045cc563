// Implements platform/win32/viewer_mode.h.
#include "platform/win32/viewer_mode.h"

#include <windows.h>

#include "platform/show_time.h"
#include "platform/win32/command_line.h"

namespace {

bool decideViewerMode() {
    const bool asked = commandLineAsksForViewer(GetCommandLineA());
    if (asked) {
        enableShowTime();
    }
    return asked;
}

}  // namespace

bool viewerMode() {
    // The static's initialiser runs once, so later calls return the stored answer without reading
    // the command line or enabling show time again.
    static const bool mode = decideViewerMode();
    return mode;
}
