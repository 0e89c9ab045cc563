// Implements platform/backend.h in the browser, but for admitCall and pollEvents
// (messages.cpp): one window, the page's canvas; its WebGL context as the rendering context;
// message boxes as page overlays; fullscreen as the browser's fullscreen on the canvas's frame,
// the 4:3 picture centred between black bars. The Win32 functions over them (classes, windows,
// device contexts, the pixel format, messages, the answers given in advance) are the stand-in
// core's (platform/win32_standin/).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <map>

#include "common/show_facts.h"
#include "platform/backend.h"
#include "platform/web/fixed_function.h"
#include "platform/web/page.h"
#include "platform/web/web_display.h"

namespace {

// The core's handle of the canvas while it is the show's window; the page has one canvas.
HWND canvasWindow = nullptr;
std::map<HGLRC, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE> webglContexts;
bool fixedFunctionStarted = false;
bool fullscreenNow = false;
bool contextLost = false;

}  // namespace

HWND pageWindow() {
    return canvasWindow;
}

int backend::messageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return page_ask(text == nullptr ? "" : text, caption == nullptr ? "" : caption, type);
}

// The screen itself cannot change mode in a page: fullscreen shows the 640 x 480 canvas as large
// as the screen allows, at 4:3. A browser that refuses (no click to allow it) reports a failure,
// which the show answers with its own question.
bool backend::changeDisplayMode(const DEVMODEA* mode) {
    if (mode == nullptr) {
        if (fullscreenNow) {
            page_set_fullscreen(false);
            fullscreenNow = false;
        }
        return true;
    }
    if (!page_set_fullscreen(true)) {
        return false;
    }
    fullscreenNow = true;
    return true;
}

// The page draws no frame around the canvas.
RECT backend::frameAround(DWORD style) {
    return RECT{};
}

// One window: the canvas.
bool backend::createWindow(HWND window, LPCSTR title, DWORD style, int width, int height) {
    if (canvasWindow != nullptr) {
        return false;
    }
    canvasWindow = window;
    page_show_canvas(title, width, height);
    return true;
}

void backend::destroyWindow(HWND window) {
    canvasWindow = nullptr;
    page_hide_canvas();
}

// The canvas shows as it is made, and is the page's one window: it has the keys while the page
// has them.
void backend::showWindow(HWND window) {}
void backend::raiseWindow(HWND window) {}

void backend::showCursor(bool visible) {
    page_show_cursor(visible);
}

// WebGL 2 where the browser has it (textures of any size repeat), else WebGL 1. No alpha in the
// canvas (the page shows the picture opaque), no multisampling, as the pixel format asks. The page
// makes this context ahead while the start-up question is read (prepareShowContext in page.js),
// with these attributes: the two stay alike.
bool backend::createContext(HGLRC handle, HWND window) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 2;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        attributes.majorVersion = 1;
        context = emscripten_webgl_create_context("#canvas", &attributes);
    }
    if (context <= 0) {
        return false;
    }
    webglContexts[handle] = context;
    return true;
}

bool backend::makeCurrent(HGLRC context, HWND window) {
    if (context == nullptr) {
        return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
    }
    if (emscripten_webgl_make_context_current(webglContexts[context]) !=
        EMSCRIPTEN_RESULT_SUCCESS) {
        return false;
    }
    if (!fixedFunctionStarted) {
        fixedFunctionStarted = startFixedFunction();
        return fixedFunctionStarted;
    }
    return true;
}

bool backend::deleteContext(HGLRC context) {
    fixedFunctionStarted = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = webglContexts[context];
    webglContexts.erase(context);
    return emscripten_webgl_destroy_context(webgl) == EMSCRIPTEN_RESULT_SUCCESS;
}

PROC backend::procAddress(LPCSTR name) {
    return fixedFunctionEntryPoint(name);
}

// The browser shows the canvas when the page's script returns to it: the frame yields until the
// next animation frame, or, on a hidden page, which shows none, for a short idle. On the way to a
// held moment it yields only for as long as the browser needs to run what waits, and once the
// show holds it shows the held frame at a gentle rate.
bool backend::present(HWND window) {
    endFrameReading();
    if (!holdingAMoment()) {
        if (page_wait_frame()) {
            page_frame_shown();
            page_frame_in_play();
        }
        return true;
    }
    if (advanceShowTimeOneFrame()) {
        // Only the held frame is shown: the ones before it are composed, not rasterised.
        discardDrawing(!showTimeHolds());
        page_idle(0);
        return true;
    }
    if (page_wait_frame()) {
        page_frame_shown();
    }
    holdAnnounced();
    page_idle(40);
    return true;
}

// The frame just drawn is the canvas's, read before the browser shows it and clears its drawing
// buffer. A screenshot keeps the show's 640 x 480 on a larger buffer (a dense screen): the frame
// scaled down by the GPU, or where WebGL 1 cannot, the buffer as it is. The viewer's status goes
// to the control bar under the canvas (page.js), which shows from the first status on.
bool backend::frameForReading(HWND window, int* width, int* height) {
    if (contextLost) {
        return false;
    }
    int bufferWidth = showWidth;
    int bufferHeight = showHeight;
    emscripten_get_canvas_element_size("#canvas", &bufferWidth, &bufferHeight);
    if (bindFrameForReadingAt(showWidth, showHeight, bufferWidth, bufferHeight)) {
        *width = showWidth;
        *height = showHeight;
    } else {
        *width = bufferWidth;
        *height = bufferHeight;
    }
    return true;
}

// The bar shows it, in fullscreen too when the pointer moves.
bool backend::showStatus(HWND window, int64_t tick, bool paused, const char* text) {
    page_viewer_status(static_cast<int>(tick), paused, text);
    return true;
}

// The browser shows the 640 x 480 canvas as large as the screen allows, at 4:3 (as the show's own
// fullscreen does): the show's client stays as it was.
bool backend::toggleFullscreen(HWND window) {
    return page_viewer_toggle_fullscreen();
}

// The page's word that the browser took the canvas's context away, and gave it back (page.js);
// the second answers whether the picture could be rebuilt on it.
extern "C" {

EMSCRIPTEN_KEEPALIVE void davirizeContextLost() {
    contextLost = true;
    if (fixedFunctionStarted) {
        loseFixedFunctionContext();
    }
}

EMSCRIPTEN_KEEPALIVE int davirizeContextRestored() {
    contextLost = false;
    return !fixedFunctionStarted || restoreFixedFunctionContext() ? 1 : 0;
}
}
