// Implements platform/backend_viewer.h on Windows: the frame just drawn is in the window's back
// buffer, and the viewer's status goes after the show's title. Fullscreen is the show's own: the
// screen switched to the picture's 640 x 480, so the viewport covering the client stays 4:3.
#include "platform/backend_viewer.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int pictureWidth = 640;
constexpr int pictureHeight = 480;
constexpr DWORD captionStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD captionExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

// The window before the viewer made it fullscreen; a window the show made fullscreen itself has
// none, and goes back to a captioned one at the top left.
struct WindowPlace {
    bool kept = false;
    LONG style = 0;
    LONG exStyle = 0;
    RECT rect = {};
};
WindowPlace windowed;
bool modeSwitched = false;

bool isFullscreen(HWND window) {
    return (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION;
}

// The mode is the program's while it runs (CDS_FULLSCREEN); an end while fullscreen gives the
// desktop back as the show's own end does.
void restoreModeAtExit() {
    if (modeSwitched) {
        ChangeDisplaySettingsA(nullptr, 0);
    }
}

bool enterFullscreen(HWND window) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = pictureWidth;
    mode.dmPelsHeight = pictureHeight;
    if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
        return false;
    }
    static bool exitHookSet = false;
    if (!exitHookSet) {
        std::atexit(restoreModeAtExit);
        exitHookSet = true;
    }
    modeSwitched = true;
    windowed.kept = true;
    windowed.style = GetWindowLongA(window, GWL_STYLE);
    windowed.exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    GetWindowRect(window, &windowed.rect);
    SetWindowLongA(window, GWL_STYLE, (windowed.style & ~captionStyle) | WS_POPUP);
    SetWindowLongA(window, GWL_EXSTYLE, WS_EX_APPWINDOW);
    SetWindowPos(window, HWND_TOP, 0, 0, pictureWidth, pictureHeight,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    ShowCursor(FALSE);
    return true;
}

void leaveFullscreen(HWND window) {
    ChangeDisplaySettingsA(nullptr, 0);
    modeSwitched = false;
    if (!windowed.kept) {
        windowed.style =
            static_cast<LONG>((GetWindowLongA(window, GWL_STYLE) & ~WS_POPUP) | captionStyle);
        windowed.exStyle = captionExStyle;
        RECT rect = {0, 0, pictureWidth, pictureHeight};
        AdjustWindowRectEx(&rect, static_cast<DWORD>(windowed.style), FALSE,
                           static_cast<DWORD>(windowed.exStyle));
        OffsetRect(&rect, -rect.left, -rect.top);
        windowed.rect = rect;
    }
    SetWindowLongA(window, GWL_STYLE, windowed.style);
    SetWindowLongA(window, GWL_EXSTYLE, windowed.exStyle);
    SetWindowPos(window, HWND_TOP, windowed.rect.left, windowed.rect.top,
                 windowed.rect.right - windowed.rect.left, windowed.rect.bottom - windowed.rect.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    windowed.kept = false;
    ShowCursor(TRUE);
}

}  // namespace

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
    // A fullscreen window is a popup, without a caption to show the title in.
    return !isFullscreen(window);
}

bool toggleFullscreen(HDC dc) {
    const HWND window = WindowFromDC(dc);
    if (window == nullptr) {
        return false;
    }
    if (isFullscreen(window)) {
        leaveFullscreen(window);
        return true;
    }
    return enterFullscreen(window);
}
