// Implements platform/backend_viewer.h on Windows: the frame just drawn is in the window's back
// buffer, and the viewer's status goes after the show's title; no fullscreen of its own.
#include "platform/backend_viewer.h"

#include <string>

bool bindFrameForReading(HDC dc, int* width, int* height) {
    RECT client = {};
    if (!GetClientRect(WindowFromDC(dc), &client)) {
        return false;
    }
    *width = client.right - client.left;
    *height = client.bottom - client.top;
    glReadBuffer(GL_BACK);
    return true;
}

// The show's title, then the status (ANSI, so a plain dash).
bool showViewerStatus(HDC dc, int64_t, bool, const char* text) {
    const HWND window = WindowFromDC(dc);
    static std::string showTitle;
    if (showTitle.empty()) {
        char title[256] = {};
        GetWindowTextA(window, title, sizeof title);
        showTitle = title;
    }
    SetWindowTextA(window, (showTitle + " - " + text).c_str());
    // The show's fullscreen window is a popup, without a caption to show the title in.
    return (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

// Not on Windows: the show draws its viewport over the whole client there, so a window covering
// the monitor would stretch the picture; keeping it 4:3 needs a picture of its own between bars.
bool toggleFullscreen(HDC) {
    return false;
}
