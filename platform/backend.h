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
// displays (platform/linux_display/linux_displays.h). Each entry: what the function must do,
// what the show relies on, and what may be left empty.
#define DAVIRIZE_BACKEND_FUNCTIONS                                                                 \
    /* Hears every Win32 call the core takes, by name and arguments, before the core acts on it;   \
       false refuses the call, which then fails as that function reports failure (one that         \
       cannot fail does nothing). Every real backend admits every call. A test backend records     \
       each one and refuses the one a test asks to fail, so that the shell's tests run its         \
       failure paths through the core's own code. */                                               \
    bool admitCall(const char* function, std::initializer_list<CallArgument> arguments);           \
                                                                                                   \
    /* Shows a message box nobody answered in advance, waits, and returns the button pressed:      \
       IDYES or IDNO for MB_YESNO, IDOK otherwise. The show asks its start-up question and         \
       reports its failures this way. With nobody there to press a button, the escape answer       \
       (IDNO, IDOK) after saying the text where someone may read it. */                            \
    int messageBox(LPCSTR text, LPCSTR caption, UINT type);                                        \
                                                                                                   \
    /* The show's fullscreen for the rest of the run (the mode names its width, height and         \
       depth: the core refuses any other request), or with null back to the screen as it was.      \
       False refuses: the show then asks whether to run in a window. A backend with no screen to   \
       change refuses every mode and takes null as done. */                                        \
    bool changeDisplayMode(const DEVMODEA* mode);                                                  \
                                                                                                   \
    /* The frame the window system draws around the client area of a window of this style, as      \
       margins (left, top, right, bottom): AdjustWindowRectEx widens by it, CreateWindowExA takes  \
       it off again. All 0 on every real backend, as a window manager draws its frame outside the  \
       client and a page draws none; a test backend gives one, so that a test sees the shell       \
       pass the widened rectangle on. */                                                           \
    RECT frameAround(DWORD style);                                                                 \
                                                                                                   \
    /* Makes the window the core calls `window`, not yet shown, with a client area of width x      \
       height (both positive) or the size this backend must draw at; a popup without a caption     \
       covers the screen while the display mode is changed. Where the client may differ from the   \
       size asked for, queues WM_SIZE with the real one: the show sets its viewport from it. False \
       when no window can be made. */                                                              \
    bool createWindow(HWND window, LPCSTR title, DWORD style, int width, int height);              \
                                                                                                   \
    /* Closes the window and lets go of what was kept for it; the core has already detached it,    \
       so nothing more reaches its procedure. */                                                   \
    void destroyWindow(HWND window);                                                               \
                                                                                                   \
    /* Shows the window and, as the system does, sends it WM_ACTIVATE (sendWindowMessage) before   \
       returning. The show starts active and draws while it is, so a backend without focus may     \
       send nothing. */                                                                            \
    void showWindow(HWND window);                                                                  \
                                                                                                   \
    /* Brings the window to the front, where the keys go. Empty with one window on the page or     \
       no window system. */                                                                        \
    void raiseWindow(HWND window);                                                                 \
                                                                                                   \
    /* Shows or hides the cursor over the show's window; the core keeps ShowCursor's count and     \
       says which. The show hides it in fullscreen. Empty without a cursor. */                     \
    void showCursor(bool visible);                                                                 \
                                                                                                   \
    /* Shows what was drawn into the window since the last call (SwapBuffers). The show draws its  \
       next frame at once, so a backend whose display does not hold it back paces here. Where      \
       nobody looks, the frame goes wherever the run sends it. TRUE once it is on its way. */      \
    bool present(HWND window);                                                                     \
                                                                                                   \
    /* Makes the rendering context the core calls `context`, for the window, whose pixel format    \
       is set: an OpenGL compatibility context with RGBA, depth and a double buffer. Not yet       \
       current. False when none can be made: the show says so and ends. */                         \
    bool createContext(HGLRC context, HWND window);                                                \
                                                                                                   \
    /* Makes the context current on this thread, drawing into the window; with both null, no       \
       context is current any more. The show's GL calls go to the current context. False when      \
       the window system refuses. */                                                               \
    bool makeCurrent(HGLRC context, HWND window);                                                  \
                                                                                                   \
    /* Deletes a context that is not current (the show lets go of it first). False when the        \
       window system refuses: the show reports it at its end. */                                   \
    bool deleteContext(HGLRC context);                                                             \
                                                                                                   \
    /* The address of an OpenGL function of the current context; null when it has none. The show   \
       resolves its extension entry points here and goes without those that are missing. */        \
    PROC procAddress(LPCSTR name);                                                                 \
                                                                                                   \
    /* Turns the input that came in since the last call (the close box, keys, focus, minimising,   \
       a new size) into window messages (postWindowMessage). PeekMessageA calls it before it       \
       looks at the queue, once a pass of the show's loop. Empty where no input comes. */          \
    void pollEvents();

namespace backend {
DAVIRIZE_BACKEND_FUNCTIONS
}
