// What a backend provides: the one list. The Win32 stand-in core (platform/win32_standin/)
// implements the window, message, device-context and WGL part of platform/win32.h once, for
// every target but Windows itself: the window classes and records, the handles, the one pixel
// format on offer, the ShowCursor count, the queue, the message boxes answered in advance, the
// checks of every argument and the failure values. Where targets differ it calls the functions
// below, and nothing else of a backend.
//
// A program links exactly one implementation of the list, in namespace backend (CMake chooses
// it): platform/linux_display/ on Linux, which forwards each function to the display main()
// chose (platform/sdl/ or platform/headless/); platform/web/ in the browser; platform/scripted/
// in the shell's tests. platform/template/backend_template.cpp is the form a new one starts from.
//
// The handles are the core's. A backend is told the handle of each window and rendering context
// it makes and keeps what it needs under it; it is called only with handles the core knows, on
// the thread that makes window calls. It talks back through the core's queue
// (platform/win32_standin/message_queue.h: postWindowMessage, sendWindowMessage).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/win32.h"

// One argument of a Win32 call as the core tells a backend of it (admitCall): what kind of value
// it is, so that a record can show it, and the value.
struct CallArgument {
    enum class Kind {
        text,         // a name, a resource number given as a name (below 0x10000), or null
        number,       // a count, a size, a command
        flags,        // bits, a message number, a message's parameters
        handle,       // a handle or a pointer the call only passes on
        windowClass,  // the structures the call reads: value is null or points to one
        displayMode,
        pixelFormat,
    };
    Kind kind;
    const void* pointer;  // text, handle and the structures
    int64_t value;        // number and flags
};

inline CallArgument textArgument(LPCSTR text) {
    return {CallArgument::Kind::text, text, 0};
}
inline CallArgument numberArgument(int64_t number) {
    return {CallArgument::Kind::number, nullptr, number};
}
inline CallArgument flagsArgument(uint64_t flags) {
    return {CallArgument::Kind::flags, nullptr, static_cast<int64_t>(flags)};
}
inline CallArgument handleArgument(const void* handle) {
    return {CallArgument::Kind::handle, handle, 0};
}
inline CallArgument structureArgument(const WNDCLASSA* windowClass) {
    return {CallArgument::Kind::windowClass, windowClass, 0};
}
inline CallArgument structureArgument(const DEVMODEA* mode) {
    return {CallArgument::Kind::displayMode, mode, 0};
}
inline CallArgument structureArgument(const PIXELFORMATDESCRIPTOR* descriptor) {
    return {CallArgument::Kind::pixelFormat, descriptor, 0};
}

// The list, written once as a macro so that Linux can declare it again for each of its two
// displays (platform/linux_display/linux_displays.h). Each entry says what the function must do,
// what the show relies on, and what may be left empty.
#define DAVIRIZE_BACKEND_FUNCTIONS                                                              \
    /* Told of every Win32 call the core takes, by name and arguments, before the core acts:    \
       false refuses it, and the call fails as its function reports failure (one that cannot    \
       fail does nothing). Real backends admit every call; a test backend records each one and  \
       refuses the one a test names, so that the shell's failure paths run through the core's   \
       own code. */                                                                             \
    bool admitCall(const char* function, std::initializer_list<CallArgument> arguments);        \
                                                                                                \
    /* Shows a box nobody answered in advance and returns the button pressed: IDYES or IDNO for \
       MB_YESNO, IDOK otherwise. The show asks its start-up question and reports its failures   \
       this way, and waits. With nobody to ask: the text where it can be read, and the escape   \
       answer (IDNO, IDOK). */                                                                  \
    int messageBox(LPCSTR text, LPCSTR caption, UINT type);                                     \
                                                                                                \
    /* Shows the rest of the run in fullscreen at the mode's size (the core passes on only a    \
       mode for the run that names its width and height), or with null goes back to the screen  \
       as it was. False refuses, and the show offers its window instead. No screen to change:   \
       refuse every mode, take null as done. */                                                 \
    bool changeDisplayMode(const DEVMODEA* mode);                                               \
                                                                                                \
    /* The frame the window system draws around the client area of a window of this style, as   \
       margins (left, top, right, bottom): AdjustWindowRectEx adds them, CreateWindowExA takes  \
       them off again, so the show gets the client it asked for. All 0 on a real backend (a     \
       window manager draws outside the client, the page draws nothing); a test backend gives   \
       one, so that a test sees the shell pass the widened rectangle on. */                     \
    RECT frameAround(DWORD style);                                                              \
                                                                                                \
    /* Makes the window the core calls `window`, hidden, with a client of width x height (both  \
       positive); a popup without a caption made while the display mode is changed covers the   \
       screen. Where the client is not the size asked for (a fullscreen, a recording's size),   \
       queues WM_SIZE with the real one (postWindowMessage): the show sets its viewport from    \
       it. False when no window can be made. */                                                 \
    bool createWindow(HWND window, LPCSTR title, DWORD style, int width, int height);           \
                                                                                                \
    /* Closes the window and forgets what was kept for it. The core has detached it already, so \
       nothing more reaches its procedure. */                                                   \
    void destroyWindow(HWND window);                                                            \
                                                                                                \
    /* Shows the window and, as the system does, sends it WM_ACTIVATE (sendWindowMessage)       \
       before returning. The show starts active and draws while it is, so a backend that knows  \
       nothing of focus may send nothing. */                                                    \
    void showWindow(HWND window);                                                               \
                                                                                                \
    /* Brings the window to the front, where the keys go. Empty where it is the only window     \
       (the page) or nothing is shown. */                                                       \
    void raiseWindow(HWND window);                                                              \
                                                                                                \
    /* Shows or hides the pointer over the show's windows: the core keeps ShowCursor's count    \
       and says which. The show hides it in fullscreen. Empty without a pointer. */             \
    void showCursor(bool visible);                                                              \
                                                                                                \
    /* Shows what was drawn into the window since the last call (SwapBuffers). The show starts  \
       its next frame at once, so a backend whose display does not hold it back paces here;     \
       where nobody looks, the frame goes wherever the run sends it. True once the frame is on  \
       its way. */                                                                              \
    bool present(HWND window);                                                                  \
                                                                                                \
    /* The frame just drawn into the window and not yet presented, for the viewer's screenshot: \
       binds the buffer that holds it for reading and gives its size, so that glReadPixels(0,   \
       0, width, height, ...) reads the whole picture the show drew, bottom row first (in       \
       fullscreen the picture without its bars). False when no frame can be read. */            \
    bool frameForReading(HWND window, int* width, int* height);                                 \
                                                                                                \
    /* Shows the viewer's status, `text` ("12.34 s, paused") of `tick`, where people see it     \
       beside the picture: the window's title after the show's own, the page's control bar.     \
       False where nobody sees it there (fullscreen hides the title; headless has no window     \
       system): the viewer then puts it on the picture. */                                      \
    bool showStatus(HWND window, int64_t tick, bool paused, const char* text);                  \
                                                                                                \
    /* Takes the window to fullscreen, or back to the window it was, for the viewer: the        \
       picture stays the largest 4:3 part of the screen, between black bars, and the new        \
       client size goes to the show as WM_SIZE (postWindowMessage). False where the window      \
       cannot go fullscreen (nobody sees it, or the window system refuses). */                  \
    bool toggleFullscreen(HWND window);                                                         \
                                                                                                \
    /* Makes the rendering context the core calls `context` for the window, whose pixel format  \
       is set (the one the core offers: RGBA, depth, a double buffer), as an OpenGL             \
       compatibility context, and leaves the current context as it was. False when none can be  \
       made: the show reports it and ends. */                                                   \
    bool createContext(HGLRC context, HWND window);                                             \
                                                                                                \
    /* Makes the context current on this thread, drawing into the window; with both null, none  \
       is current. The show's GL calls go to it. False when the window system refuses. */       \
    bool makeCurrent(HGLRC context, HWND window);                                               \
                                                                                                \
    /* Deletes a context that is no longer current (the show lets go of it first). False when   \
       the window system refuses: the show reports it at its end. */                            \
    bool deleteContext(HGLRC context);                                                          \
                                                                                                \
    /* The address of an OpenGL function of the current context, null when it has none: the     \
       show resolves its extension entry points here and goes without the missing ones. */      \
    PROC procAddress(LPCSTR name);                                                              \
                                                                                                \
    /* Turns the input since the last call (the close box, keys, focus, minimising, a new size) \
       into window messages (postWindowMessage). PeekMessageA calls it before each look at the  \
       queue, once a pass of the show's loop. Empty where no input comes. */                    \
    void pollEvents();

namespace backend {
DAVIRIZE_BACKEND_FUNCTIONS
}
