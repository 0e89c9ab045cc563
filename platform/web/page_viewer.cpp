// Implements platform/backend_viewer.h in the browser: the frame just drawn is the canvas's, read
// before the browser shows it and clears its drawing buffer; the viewer's status goes to the
// control bar under the canvas (page.js), which shows from the first status on.
#include "platform/backend_viewer.h"

#include "common/show_facts.h"
#include "platform/web/page.h"
#include "platform/web/web_display.h"

bool bindFrameForReading(HDC, int* width, int* height) {
    *width = showWidth;
    *height = showHeight;
    return pageWindow() != nullptr;
}

void showViewerStatus(HDC, int64_t tick, bool paused, const char* text) {
    page_viewer_status(static_cast<int>(tick), paused, text);
}
