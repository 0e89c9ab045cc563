// Implements the window, display-mode, device-context, pixel-format and WGL part of
// platform/win32.h in the browser: one window, the page's canvas; its WebGL context as the
// rendering context; message boxes as page overlays; fullscreen as the browser's fullscreen on
// the canvas's frame, the 4:3 picture centred between black bars; and createBackendWindow and
// showUnansweredMessageBox of platform/win32_standin/backend_hooks.h. Window classes, the checks
// of CreateWindowExA, messages and the answers given in advance are the stand-in core's
// (platform/win32_standin/).
#include <emscripten/html5_webgl.h>

#include "platform/backend_viewer.h"
#include "platform/web/fixed_function.h"
#include "platform/web/page.h"
#include "platform/web/web_display.h"
#include "platform/win32_standin/backend_hooks.h"
#include "platform/win32_standin/message_queue.h"

namespace {

// The handles only need to be distinct and non-null.
char windowToken;
char deviceContextToken;
const HWND canvasWindow = reinterpret_cast<HWND>(&windowToken);
const HDC canvasDeviceContext = reinterpret_cast<HDC>(&deviceContextToken);

bool windowExists = false;
bool pixelFormatSet = false;
bool fixedFunctionStarted = false;
bool fullscreenNow = false;

HGLRC contextHandle(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) {
    return reinterpret_cast<HGLRC>(static_cast<uintptr_t>(context));
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webglContext(HGLRC context) {
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<uintptr_t>(context));
}

}  // namespace

HWND pageWindow() {
    return windowExists ? canvasWindow : nullptr;
}

int showUnansweredMessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    return page_ask(text == nullptr ? "" : text, caption == nullptr ? "" : caption, type);
}

// The screen itself cannot change mode in a page: fullscreen shows the 640 x 480 canvas as large
// as the screen allows, at 4:3. A browser that refuses (no click to allow it) reports a failure,
// which the show answers with its own question.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (mode == nullptr) {
        if (fullscreenNow) {
            page_set_fullscreen(false);
            fullscreenNow = false;
        }
        return DISP_CHANGE_SUCCESSFUL;
    }
    const DWORD needed = DM_PELSWIDTH | DM_PELSHEIGHT;
    if ((mode->dmFields & needed) != needed || !(flags & CDS_FULLSCREEN) ||
        !page_set_fullscreen(true)) {
        return DISP_CHANGE_FAILED;
    }
    fullscreenNow = true;
    return DISP_CHANGE_SUCCESSFUL;
}

// One window: the canvas.
HWND createBackendWindow(LPCSTR title, DWORD style, int width, int height, WNDPROC procedure) {
    if (windowExists) {
        return nullptr;
    }
    windowExists = true;
    attachWindow(canvasWindow, procedure);
    page_show_canvas(title, width, height);
    return canvasWindow;
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (window != canvasWindow || !windowExists) {
        return FALSE;
    }
    detachWindow(window);
    windowExists = false;
    pixelFormatSet = false;
    page_hide_canvas();
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    return window == canvasWindow && windowExists;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    return window == canvasWindow && windowExists;
}

int WINAPI ShowCursor(BOOL show) {
    page_show_cursor(show != FALSE);
    return show ? 0 : -1;
}

HDC WINAPI GetDC(HWND window) {
    return window == canvasWindow && windowExists ? canvasDeviceContext : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    return dc == canvasDeviceContext ? 1 : 0;
}

// One format on offer: RGBA, double-buffered, with a depth buffer (WebGL gives 24 bits or more).
int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (dc != canvasDeviceContext || descriptor == nullptr ||
        descriptor->nSize != sizeof(PIXELFORMATDESCRIPTOR) ||
        descriptor->iPixelType != PFD_TYPE_RGBA) {
        return 0;
    }
    const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    return (descriptor->dwFlags & needed) == needed ? 1 : 0;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (format != 1 || ChoosePixelFormat(dc, descriptor) != 1) {
        return FALSE;
    }
    pixelFormatSet = true;
    return TRUE;
}

// WebGL 2 where the browser has it (textures of any size repeat), else WebGL 1. No alpha in the
// canvas (the page shows the picture opaque), no multisampling, as the pixel format asks. The page
// makes this context ahead while the start-up question is read (prepareShowContext in page.js),
// with these attributes: the two stay alike.
HGLRC WINAPI wglCreateContext(HDC dc) {
    if (dc != canvasDeviceContext || !pixelFormatSet) {
        return nullptr;
    }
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
    return context > 0 ? contextHandle(context) : nullptr;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    if (context == nullptr) {
        return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
    }
    if (dc != canvasDeviceContext ||
        emscripten_webgl_make_context_current(webglContext(context)) != EMSCRIPTEN_RESULT_SUCCESS) {
        return FALSE;
    }
    if (!fixedFunctionStarted) {
        fixedFunctionStarted = startFixedFunction();
        return fixedFunctionStarted ? TRUE : FALSE;
    }
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    if (context == nullptr) {
        return FALSE;
    }
    fixedFunctionStarted = false;
    return emscripten_webgl_destroy_context(webglContext(context)) == EMSCRIPTEN_RESULT_SUCCESS;
}

PROC WINAPI wglGetProcAddress(LPCSTR name) {
    return name == nullptr ? nullptr : fixedFunctionEntryPoint(name);
}

// The browser shows the canvas when the page's script returns to it: the frame yields until the
// next animation frame. On the way to a held moment it yields only for as long as the browser
// needs to run what waits, and once the show holds it shows the held frame at a gentle rate.
BOOL WINAPI SwapBuffers(HDC dc) {
    if (dc != canvasDeviceContext) {
        return FALSE;
    }
    if (!holdingAMoment()) {
        page_wait_frame();
        page_frame_shown();
        return TRUE;
    }
    if (advanceShowTimeOneFrame()) {
        // Only the held frame is shown: the ones before it are composed, not rasterised.
        discardDrawing(!showTimeHolds());
        page_idle(0);
        return TRUE;
    }
    page_wait_frame();
    page_frame_shown();
    holdAnnounced();
    page_idle(40);
    return TRUE;
}
