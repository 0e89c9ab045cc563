// Implements platform/backend.h's list on the desktop with SDL2 (sdl_display:: of
// platform/linux_display/linux_displays.h): message boxes, windows with an OpenGL compatibility
// context, opened at the desktop's scale and resizable, the 4:3 picture drawn at the window's own
// pixels (into a framebuffer object and shown centred with black bars where the window, or the
// desktop fullscreen, is not 4:3), window events as Win32 messages, and a present that never
// runs faster than the display; for the viewer, the frame just drawn and the window's title as its
// status.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux_display/display_window.h"
#include "platform/linux_display/linux_displays.h"
#include "platform/linux_display/framebuffer_objects.h"
#include "platform/sdl/sdl_hints.h"
#include "platform/sdl/virtual_keys.h"
#include "platform/win32_standin/message_queue.h"

#if __has_include("resources/icon_rgba.h")
#include "resources/icon_rgba.h"
#define DAVIRIZE_HAS_ICON 1
#endif

namespace {

struct SdlWindow {
    HWND handle = nullptr;  // the core's
    SDL_Window* window = nullptr;
    std::string title;  // the show's, before the viewer's status
    bool fullscreenDesktop = false;
    // Framebuffer objects could not be made: the show draws straight into the window, told its
    // whole drawable, and the picture is stretched.
    bool framebufferRefused = false;
    bool minimised = false;
    int drawableWidth = 0;  // the window's pixels
    int drawableHeight = 0;
    int clientWidth = 0;  // as told to the show: the largest 4:3 size inside the drawable
    int clientHeight = 0;
    // Only where the drawable is not the client (a fullscreen, a window resized out of 4:3): the
    // show draws into it at the client's size, and SwapBuffers copies it to the middle of the
    // window between black bars. At 4:3 the show draws straight into the window.
    SizedFramebuffer target;
    std::chrono::steady_clock::time_point lastSwap;
};

struct SdlContext {
    SDL_GLContext context = nullptr;
    HWND window = nullptr;  // the one it was last made current with
};

const char windowDataKey[] = "davirize";
bool videoReady = false;
bool videoFailed = false;
bool desktopFullscreenRequested = false;
SdlWindow* fullscreenWindow = nullptr;
FramebufferFunctions fbo;
bool fboLoaded = false;
std::map<HWND, std::unique_ptr<SdlWindow>> windows;
std::map<HGLRC, SdlContext> contexts;

// Null for a window already destroyed.
SdlWindow* windowOf(HWND window) {
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.get();
}
HWND handleOf(SdlWindow* window) {
    return window->handle;
}

// The displays the environment names, as "DISPLAY=:0 or WAYLAND_DISPLAY=wayland-0".
std::string namedDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + value;
        }
    }
    return named.empty() ? "no display (DISPLAY and WAYLAND_DISPLAY are unset)" : named;
}

bool ensureVideo() {
    if (videoReady || videoFailed) {
        return videoReady;
    }
    setDesktopDisplayHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "davirize: cannot open the display %s: %s\n", namedDisplays().c_str(),
                     SDL_GetError());
        videoFailed = true;
        return false;
    }
    videoReady = true;
    return true;
}

void* lookUpGlFunction(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

void postClientSize(SdlWindow* window);

bool framebuffersAvailable() {
    if (!fboLoaded) {
        fboLoaded = loadFramebufferFunctions(&fbo, lookUpGlFunction);
    }
    return fboLoaded;
}

// The size the show draws at: the largest 4:3 part of the drawable (pixels, not points, so that
// dense screens stay sharp), or all of it where framebuffer objects were refused.
void measureClient(SdlWindow* window) {
    SDL_GL_GetDrawableSize(window->window, &window->drawableWidth, &window->drawableHeight);
    window->clientWidth = window->drawableWidth;
    window->clientHeight = window->drawableHeight;
    if (!window->framebufferRefused) {
        largestFourByThree(window->drawableWidth, window->drawableHeight, &window->clientWidth,
                           &window->clientHeight);
    }
}

// A fullscreen always goes through the framebuffer, as it always has; a window only while it
// needs bars, so that a 4:3 window draws exactly as it did before it could be resized.
bool needsFramebuffer(const SdlWindow* window) {
    return !window->framebufferRefused &&
           (window->fullscreenDesktop || window->clientWidth != window->drawableWidth ||
            window->clientHeight != window->drawableHeight);
}

void releaseFramebuffer(SdlWindow* window) {
    releaseSizedFramebuffer(fbo, &window->target);
}

// Needs the window's context current. Gives the framebuffer the client's size, or lets it go
// where the window is 4:3 again. Without framebuffer objects the show draws straight into the
// window, told the whole drawable.
void fitFramebuffer(SdlWindow* window) {
    if (!needsFramebuffer(window)) {
        releaseFramebuffer(window);
        return;
    }
    if (window->clientWidth <= 0 || window->clientHeight <= 0) {
        return;
    }
    if (framebuffersAvailable() &&
        bindSizedFramebuffer(fbo, &window->target, window->clientWidth, window->clientHeight)) {
        return;
    }
    releaseFramebuffer(window);
    window->framebufferRefused = true;
    measureClient(window);
    postClientSize(window);
}

// Black bars around the picture, the picture in the middle, then back to drawing into it.
void presentFramebuffer(SdlWindow* window) {
    const SizedFramebuffer& target = window->target;
    const int left = (window->drawableWidth - target.width) / 2;
    const int bottom = (window->drawableHeight - target.height) / 2;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    fbo.bindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    fbo.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    fbo.clearBufferfv(GL_COLOR, 0, black);
    fbo.blitFramebuffer(0, 0, target.width, target.height, left, bottom, left + target.width,
                        bottom + target.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(window->window);
    fbo.bindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
}

// Where the driver ignores or refuses vsync, sleeping keeps the loop from taking a whole core
// from the tick and the music on a two-core machine. The margin keeps a real vsync from being
// slowed down to every second refresh.
void paceToRefreshRate(SdlWindow* window) {
    SDL_DisplayMode mode;
    int refreshRate = 60;
    if (SDL_GetWindowDisplayMode(window->window, &mode) == 0 && mode.refresh_rate > 0) {
        refreshRate = mode.refresh_rate;
    }
    const auto shortest = std::chrono::microseconds(950000 / refreshRate);
    const auto elapsed = std::chrono::steady_clock::now() - window->lastSwap;
    if (elapsed < shortest) {
        std::this_thread::sleep_for(shortest - elapsed);
    }
}

// How many times its points the desktop wants a window drawn, in quarters (4 is 1:1). Only X11
// counts here: there SDL's window sizes are the screen's pixels, and the desktop leaves the scaling
// to each program, telling it through the environment it starts it in (GDK_SCALE to GTK,
// QT_SCALE_FACTOR to Qt) or through Xft.dpi, 96 for each unit of scale, which SDL's display DPI
// follows. On Wayland SDL's sizes are points already, and with SDL_WINDOW_ALLOW_HIGHDPI the
// drawable has the output's scale in it. A scale below 1 or not a number counts as none.
int desktopScaleInQuarters() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return 4;
    }
    for (const char* variable : {"GDK_SCALE", "QT_SCALE_FACTOR"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0') {
            continue;
        }
        char* end = nullptr;
        const double scale = std::strtod(value, &end);
        if (*end == '\0' && scale >= 1.0 && scale <= 16.0) {
            return static_cast<int>(std::floor(scale * 4.0));
        }
    }
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0.0f) {
        return std::max(4, static_cast<int>(std::lround(dpi / 96.0f * 4.0f)));
    }
    return 4;
}

// The client asked for, at the desktop's scale as far as the screen's usable area holds it, never
// smaller than asked. Whole quarters keep a 640 x 480 client exactly 4:3.
void scaleToDesktop(int* width, int* height) {
    int quarters = desktopScaleInQuarters();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        quarters = std::min({quarters, usable.w * 4 / *width, usable.h * 4 / *height});
    }
    if (quarters > 4) {
        *width = *width * quarters / 4;
        *height = *height * quarters / 4;
    }
}

void setProgramIcon(SDL_Window* window) {
#ifdef DAVIRIZE_HAS_ICON
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(iconRgba48), 48, 48, 32, 48 * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
#endif
}

SdlWindow* windowFromEvent(Uint32 windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) {
        return nullptr;
    }
    return static_cast<SdlWindow*>(SDL_GetWindowData(window, windowDataKey));
}

void postClientSize(SdlWindow* window) {
    postWindowMessage(handleOf(window), WM_SIZE, SIZE_RESTORED,
                      MAKELPARAM(window->clientWidth, window->clientHeight));
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    SdlWindow* window = windowFromEvent(event.windowID);
    if (window == nullptr) {
        return;
    }
    const HWND handle = handleOf(window);
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            // The close box is the system menu's close command.
            postWindowMessage(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            window->minimised = true;
            postWindowMessage(handle, WM_SIZE, SIZE_MINIMIZED, 0);
            postWindowMessage(handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (window->minimised) {
                window->minimised = false;
                postClientSize(window);
                postWindowMessage(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            postWindowMessage(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, window->minimised), 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            postWindowMessage(handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, window->minimised), 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const int oldWidth = window->clientWidth;
            const int oldHeight = window->clientHeight;
            measureClient(window);
            // Without the context current here, makeCurrent fits the framebuffer.
            if (SDL_GL_GetCurrentWindow() == window->window) {
                fitFramebuffer(window);
            }
            if (!window->minimised &&
                (window->clientWidth != oldWidth || window->clientHeight != oldHeight)) {
                postClientSize(window);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

namespace {

// Only the kinds of display the environment names: a Wayland attempt without WAYLAND_DISPLAY
// prints the library's own complaint and hides the reason the named X display failed.
const char* desktopVideoDrivers() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool x11Named = x11 != nullptr && x11[0] != '\0';
    const bool waylandNamed = wayland != nullptr && wayland[0] != '\0';
    return x11Named && !waylandNamed   ? "x11"
           : waylandNamed && !x11Named ? "wayland"
                                       : "x11,wayland";
}

}  // namespace

void setDesktopDisplayHints() {
    static bool set = false;
    if (!set) {
        // Closing the window is the show's business (WM_CLOSE), not a reason for SDL to quit.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // A window nobody can see is no window: without this list SDL falls back to its
        // offscreen and dummy drivers when the named display cannot be opened, and the show
        // plays to nobody. SDL_VIDEODRIVER, set by hand, still wins.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, desktopVideoDrivers());
        // The program's own handlers end a run on a signal (program/linux/run_ending.h).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        set = true;
    }
}

bool openDesktopDisplay() {
    return ensureVideo();
}

// Every call is admitted: nothing here refuses on demand.
bool sdl_display::admitCall(const char* function, std::initializer_list<CallArgument> arguments) {
    return true;
}

int sdl_display::messageBox(LPCSTR text, LPCSTR caption, UINT type) {
    const bool yesNo = (type & 0xF) == MB_YESNO;
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONSTOP) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if ((type & 0xF0) == MB_ICONEXCLAMATION) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    const SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
         "OK"},
    };
    SDL_MessageBoxData box = {};
    box.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption == nullptr ? "" : caption;
    box.message = text == nullptr ? "" : text;
    box.numbuttons = yesNo ? 2 : 1;
    box.buttons = yesNo ? yesNoButtons : okButton;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // SDL draws its X11 box in a child process, whose reason dies with it; what is left is
        // the zenity fallback's failure. The box's own need is the X core fonts.
        const std::string error = SDL_GetError();
        const std::string reason =
            error.find("zenity") == std::string::npos
                ? error
                : "SDL's X11 box could not be drawn (it needs the X core fonts, Debian's "
                  "xfonts-base) and its zenity fallback failed: " +
                      error;
        std::fprintf(stderr, "davirize: %s%s%s (no message box: %s; the answer is %s)\n", box.title,
                     box.title[0] != '\0' ? ": " : "", box.message, reason.c_str(),
                     yesNo ? "No" : "OK");
    }
    // A box closed without a button gives the escape answer.
    if (pressed < 0) {
        return yesNo ? IDNO : IDOK;
    }
    return pressed;
}

// No exclusive mode switch: a fullscreen request becomes a desktop-fullscreen window, possible
// wherever SDL can see a display. Going back hides the fullscreen window, uncovering the desktop
// as it was.
bool sdl_display::changeDisplayMode(const DEVMODEA* mode) {
    if (mode == nullptr) {
        desktopFullscreenRequested = false;
        if (fullscreenWindow != nullptr) {
            SDL_HideWindow(fullscreenWindow->window);
        }
        return true;
    }
    SDL_DisplayMode desktop;
    if (!ensureVideo() || SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return false;
    }
    desktopFullscreenRequested = true;
    return true;
}

// The window manager draws the frame outside the client area.
RECT sdl_display::frameAround(DWORD style) {
    return RECT{};
}

bool sdl_display::createWindow(HWND handle, LPCSTR title, DWORD style, int width, int height) {
    if (!ensureVideo()) {
        return false;
    }
    // The visual is chosen with the window, so the one offered pixel format is fixed here.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    auto made = std::make_unique<SdlWindow>();
    SdlWindow* window = made.get();
    window->handle = handle;
    window->fullscreenDesktop = desktopFullscreenRequested && (style & WS_CAPTION) != WS_CAPTION;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    const bool captioned = (style & WS_CAPTION) == WS_CAPTION;
    if (!captioned) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    int left = 0;
    int top = 0;
    SDL_Rect screen;
    if (window->fullscreenDesktop && SDL_GetDisplayBounds(0, &screen) == 0) {
        // Made as large as the screen, so that it covers it even where no window manager turns
        // the fullscreen request into a fullscreen window.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        left = screen.x;
        top = screen.y;
        width = screen.w;
        height = screen.h;
    } else {
        window->fullscreenDesktop = false;
    }
    const int askedWidth = width;
    const int askedHeight = height;
    if (captioned) {
        flags |= SDL_WINDOW_RESIZABLE;
        scaleToDesktop(&width, &height);
    }
    window->window = SDL_CreateWindow(title, left, top, width, height, flags);
    if (window->window == nullptr) {
        std::fprintf(stderr, "davirize: no window: %s\n", SDL_GetError());
        return false;
    }
    if (captioned) {
        // Small enough for a corner of the screen, large enough to see the picture in.
        SDL_SetWindowMinimumSize(window->window, askedWidth / 4, askedHeight / 4);
    }
    SDL_SetWindowData(window->window, windowDataKey, window);
    window->title = title;
    if (window->fullscreenDesktop) {
        fullscreenWindow = window;
    }
    setProgramIcon(window->window);
    measureClient(window);
    windows[handle] = std::move(made);
    postClientSize(window);
    return true;
}

void sdl_display::destroyWindow(HWND handle) {
    SdlWindow* window = windowOf(handle);
    if (fullscreenWindow == window) {
        fullscreenWindow = nullptr;
    }
    SDL_DestroyWindow(window->window);
    windows.erase(handle);
}

void sdl_display::showWindow(HWND handle) {
    SDL_ShowWindow(windowOf(handle)->window);
    sendWindowMessage(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
}

void sdl_display::raiseWindow(HWND handle) {
    SDL_RaiseWindow(windowOf(handle)->window);
}

void sdl_display::showCursor(bool visible) {
    if (videoReady) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool sdl_display::present(HWND handle) {
    SdlWindow* window = windowOf(handle);
    paceToRefreshRate(window);
    if (window->target.framebuffer != 0) {
        presentFramebuffer(window);
    } else {
        SDL_GL_SwapWindow(window->window);
    }
    window->lastSwap = std::chrono::steady_clock::now();
    return true;
}

// The picture the show has just drawn, before it is presented: the framebuffer the show draws
// into where there are bars (bound since wglMakeCurrent or the last resize), without them; else
// the window's back buffer.
bool sdl_display::frameForReading(HWND handle, int* width, int* height) {
    const SdlWindow* window = windowOf(handle);
    *width = window->target.width;
    *height = window->target.height;
    if (window->target.framebuffer == 0) {
        SDL_GL_GetDrawableSize(window->window, width, height);
    }
    return true;
}

// SDL turns the title into X11's UTF-8 property through Xlib's conversion, which follows the
// character set of the program's locale: in the "C" locale every program starts in, a title
// beyond ASCII (the dash) is dropped from the property a window manager shows. So the character
// set is UTF-8 while the title is set, and put back at once: nothing else in the program reads
// it meanwhile, and text elsewhere stays as the C locale treats it.
bool sdl_display::showStatus(HWND handle, int64_t, bool, const char* text) {
    const SdlWindow* window = windowOf(handle);
    const std::string title = window->title + " \u2014 " + text;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_SetWindowTitle(window->window, title.c_str());
    std::setlocale(LC_CTYPE, previous.c_str());
    // A fullscreen window shows no title.
    return (SDL_GetWindowFlags(window->window) & SDL_WINDOW_FULLSCREEN) == 0;
}

// Desktop fullscreen as a fullscreen run has it, the 4:3 picture in a framebuffer between black
// bars, and back to the window; needs the window's context current, as the front's calls have it.
// The size the window system settles on comes again with SDL_WINDOWEVENT_SIZE_CHANGED.
bool sdl_display::toggleFullscreen(HWND handle) {
    SdlWindow* window = windowOf(handle);
    const bool toFullscreen = !window->fullscreenDesktop;
    if (SDL_SetWindowFullscreen(window->window, toFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0) {
        return false;
    }
    window->fullscreenDesktop = toFullscreen;
    measureClient(window);
    fitFramebuffer(window);
    postClientSize(window);
    return true;
}

bool sdl_display::createContext(HGLRC handle, HWND window) {
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(windowOf(window)->window);
    if (context == nullptr) {
        std::fprintf(stderr, "davirize: no OpenGL context: %s\n", SDL_GetError());
        return false;
    }
    // Vsync where the driver allows it; SwapBuffers paces itself where it does not.
    SDL_GL_SetSwapInterval(1);
    // SDL makes a new context current; making it current is wglMakeCurrent's step.
    SDL_GL_MakeCurrent(previousWindow, previousContext);
    contexts[handle].context = context;
    return true;
}

bool sdl_display::makeCurrent(HGLRC handle, HWND window) {
    if (handle == nullptr) {
        return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    }
    SdlContext& context = contexts[handle];
    if (SDL_GL_MakeCurrent(windowOf(window)->window, context.context) != 0) {
        return false;
    }
    context.window = window;
    fitFramebuffer(windowOf(window));
    return true;
}

// The framebuffer belongs to the context: it goes with it.
bool sdl_display::deleteContext(HGLRC handle) {
    const SdlContext context = contexts[handle];
    contexts.erase(handle);
    SdlWindow* window = windowOf(context.window);
    if (window != nullptr && window->target.framebuffer != 0 &&
        SDL_GL_MakeCurrent(window->window, context.context) == 0) {
        releaseFramebuffer(window);
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
    SDL_GL_DeleteContext(context.context);
    return true;
}

PROC sdl_display::procAddress(LPCSTR name) {
    return reinterpret_cast<PROC>(SDL_GL_GetProcAddress(name));
}

// Runs once per pass of the show's loop, so also before every frame.
void sdl_display::pollEvents() {
    if (!videoReady) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: {
                // The system asks the program to quit: close the window as its close box would.
                // (Signals do not come this way: SDL_HINT_NO_SIGNAL_HANDLERS.)
                SDL_Window* current = SDL_GL_GetCurrentWindow();
                auto* known =
                    current == nullptr
                        ? nullptr
                        : static_cast<SdlWindow*>(SDL_GetWindowData(current, windowDataKey));
                if (known != nullptr) {
                    postWindowMessage(handleOf(known), WM_CLOSE, 0, 0);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                translateWindowEvent(event.window);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SdlWindow* window = windowFromEvent(event.key.windowID);
                const int virtualKey = virtualKeyOf(event.key.keysym.sym);
                if (window != nullptr && virtualKey != 0) {
                    postWindowMessage(handleOf(window),
                                      event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP,
                                      static_cast<WPARAM>(virtualKey), 1);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN: {
                SdlWindow* window = windowFromEvent(event.button.windowID);
                if (window != nullptr && event.button.button == SDL_BUTTON_LEFT) {
                    postWindowMessage(handleOf(window), WM_LBUTTONDOWN, 0,
                                      MAKELPARAM(event.button.x, event.button.y));
                }
                break;
            }
            default:
                break;
        }
    }
}
