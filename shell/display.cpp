#include "shell/display.h"

#include <cstring>

#include "shell/main_loop.h"
#include "shell/render_state.h"

HINSTANCE moduleHandle = nullptr;
HWND windowHandle = nullptr;
HDC deviceContext = nullptr;
HGLRC renderingContext = nullptr;

namespace {

const char windowClassName[] = "OpenGL";
// The icon group of the executable's resources (IDI_ICON1).
const WORD iconResourceNumber = 101;

PIXELFORMATDESCRIPTOR pixelFormatDescriptor;

WNDCLASSA makeWindowClass() {
    WNDCLASSA windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = windowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = moduleHandle;
    windowClass.hIcon = LoadIconA(moduleHandle, MAKEINTRESOURCEA(iconResourceNumber));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = windowClassName;
    return windowClass;
}

LONG switchToFullscreenMode(int width, int height, int colourDepth) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof(mode));
    // The record as the show knows it: the published fields up to dmReserved2.
    mode.dmSize = 148;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = static_cast<DWORD>(colourDepth);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    // CDS_FULLSCREEN: the mode lasts while the show runs and is never stored as the desktop's;
    // destroyDisplay goes back to the stored mode.
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
}

void fillPixelFormatDescriptor(int colourDepth) {
    std::memset(&pixelFormatDescriptor, 0, sizeof(pixelFormatDescriptor));
    pixelFormatDescriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pixelFormatDescriptor.nVersion = 1;
    pixelFormatDescriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pixelFormatDescriptor.iPixelType = PFD_TYPE_RGBA;
    pixelFormatDescriptor.cColorBits = static_cast<BYTE>(colourDepth);
    pixelFormatDescriptor.cDepthBits = 32;
    pixelFormatDescriptor.iLayerType = PFD_MAIN_PLANE;
}

// A failure after the class exists: tear down first, so the message appears on the restored
// desktop, then report.
bool failDisplay(const char* text, const char* caption) {
    destroyDisplay();
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void reportShutdownError(const char* text) {
    MessageBoxA(nullptr, text, "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

bool createDisplay(const char* title, int width, int height, int colourDepth,
                   bool fullscreenRequested) {
    fullscreen = fullscreenRequested;
    moduleHandle = GetModuleHandleA(nullptr);

    const WNDCLASSA windowClass = makeWindowClass();
    if (RegisterClassA(&windowClass) == 0) {
        MessageBoxA(nullptr, "Failed To Register The Window Class.", "ERROR",
                    MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    if (fullscreen) {
        if (switchToFullscreenMode(width, height, colourDepth) != DISP_CHANGE_SUCCESSFUL) {
            if (MessageBoxA(nullptr, "Nie ma fulskrina. W oknie?", "",
                            MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
                fullscreen = false;
            } else {
                // Only the class exists, and it stays registered until the process ends.
                MessageBoxA(nullptr, "To ja znikam.", "", MB_OK | MB_ICONSTOP);
                return false;
            }
        }
    }
    DWORD exStyle;
    DWORD style;
    if (fullscreen) {
        exStyle = WS_EX_APPWINDOW;
        style = WS_POPUP;
        ShowCursor(FALSE);
    } else {
        exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    }

    // Widened by the frame, so that the client area is exactly width x height.
    RECT windowRect = {0, 0, width, height};
    AdjustWindowRectEx(&windowRect, style, FALSE, exStyle);

    windowHandle = CreateWindowExA(
        exStyle, windowClassName, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
        windowRect.right - windowRect.left, windowRect.bottom - windowRect.top, nullptr, nullptr,
        moduleHandle, nullptr);
    if (windowHandle == nullptr) {
        return failDisplay("Blad utworzenia okna.", "Buond");
    }

    fillPixelFormatDescriptor(colourDepth);
    deviceContext = GetDC(windowHandle);
    if (deviceContext == nullptr) {
        return failDisplay("#1", "ERROR");
    }
    const int pixelFormat = ChoosePixelFormat(deviceContext, &pixelFormatDescriptor);
    if (pixelFormat == 0) {
        return failDisplay("#2", "ERROR");
    }
    if (!SetPixelFormat(deviceContext, pixelFormat, &pixelFormatDescriptor)) {
        return failDisplay("#3", "ERROR");
    }
    renderingContext = wglCreateContext(deviceContext);
    if (renderingContext == nullptr) {
        return failDisplay("#4", "ERROR");
    }
    if (!wglMakeCurrent(deviceContext, renderingContext)) {
        return failDisplay("#5", "ERROR");
    }

    ShowWindow(windowHandle, SW_SHOW);
    SetForegroundWindow(windowHandle);
    SetFocus(windowHandle);

    // Size messages sent while the window was made came before any current context; this sets
    // viewport and projection for real.
    resizeViewport(width, height);
    if (!initRenderState()) {
        return failDisplay("Blad inicjalizacji.", "Buond");
    }
    return true;
}

void destroyDisplay() {
    // The screen mode first, so that every message below appears on the restored desktop.
    if (fullscreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }
    if (renderingContext != nullptr) {
        if (!wglMakeCurrent(nullptr, nullptr)) {
            reportShutdownError("Release Of DC And RC Failed.");
        }
        if (!wglDeleteContext(renderingContext)) {
            reportShutdownError("Release Rendering Context Failed.");
        }
        renderingContext = nullptr;
    }
    if (deviceContext != nullptr) {
        if (ReleaseDC(windowHandle, deviceContext) == 0) {
            reportShutdownError("Release Device Context Failed.");
        }
        deviceContext = nullptr;
    }
    if (windowHandle != nullptr) {
        if (!DestroyWindow(windowHandle)) {
            reportShutdownError("Could Not Release hWnd.");
        }
        windowHandle = nullptr;
    }
    if (!UnregisterClassA(windowClassName, moduleHandle)) {
        reportShutdownError("Could Not Unregister Class.");
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            resizeViewport(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_ACTIVATE:
            // The high word is non-zero while minimised; a window merely deactivated keeps
            // drawing.
            windowActive = HIWORD(wParam) == 0;
            return 0;
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
            // Virtual-key codes are below 256; anything else is not a key the show knows.
            if (wParam < sizeof(keyDown)) {
                keyDown[wParam] = 1;
                keyPressed[wParam] = 1;
            }
            return 0;
        case WM_KEYUP:
            if (wParam < sizeof(keyDown)) {
                keyDown[wParam] = 0;
            }
            return 0;
        case WM_SYSCOMMAND:
            // No screen saver and no monitor power-down while the show runs.
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
