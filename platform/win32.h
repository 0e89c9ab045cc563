// The Win32, WGL and multimedia-timer subset that the show calls: the platform contract.
//
// On Windows this is <windows.h> itself, three of its calls routed through the front first (at
// the end of this file). Elsewhere the types and constants below carry the published values, and
// the functions are ours. The stand-in core (platform/win32_standin/) implements the window,
// message, device-context and WGL calls once, over the backend the program links
// (platform/backend.h): platform/sdl/ or platform/headless/ on Linux (platform/linux_display/
// forwards to the one main() chose), platform/web/ in the browser, platform/scripted/ in tests.
// timeSetEvent is platform/timer/'s (platform/scripted/ in tests). Each line says what the show
// relies on; nothing beyond that is promised.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
#include <GL/gl.h>
#include <GL/glu.h>
#else
#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdint>

#define WINAPI
#define CALLBACK
#ifndef APIENTRY
#define APIENTRY
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef long LONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef uintptr_t DWORD_PTR;
typedef char CHAR;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef int (*PROC)();

// Handles are opaque pointers to distinct incomplete types, so mixing them up fails to compile.
#define DAVIRIZE_HANDLE(name) \
    struct name##__;          \
    typedef struct name##__* name
DAVIRIZE_HANDLE(HWND);
DAVIRIZE_HANDLE(HDC);
DAVIRIZE_HANDLE(HGLRC);
DAVIRIZE_HANDLE(HINSTANCE);
DAVIRIZE_HANDLE(HICON);
DAVIRIZE_HANDLE(HBRUSH);
DAVIRIZE_HANDLE(HMENU);
#undef DAVIRIZE_HANDLE
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define MAKEINTRESOURCEA(i) ((LPSTR)((uintptr_t)((WORD)(i))))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))

// Message boxes.
#define MB_OK 0x00000000u
#define MB_YESNO 0x00000004u
#define MB_ICONSTOP 0x00000010u
#define MB_ICONHAND MB_ICONSTOP
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDYES 6
#define IDNO 7

// Window class and window styles.
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_OWNDC 0x0020u
#define WS_POPUP 0x80000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_APPWINDOW 0x00040000u
#define SW_SHOW 5
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

// Messages.
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_SYSCOMMAND 0x0112u
#define WM_LBUTTONDOWN 0x0201u
#define SC_CLOSE 0xF060u
#define SC_SCREENSAVE 0xF140u
#define SC_MONITORPOWER 0xF170u
#define PM_REMOVE 0x0001u
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define VK_ESCAPE 0x1B

// Display modes.
#define CDS_FULLSCREEN 0x00000004u
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u

// Pixel formats.
#define PFD_DOUBLEBUFFER 0x00000001u
#define PFD_DRAW_TO_WINDOW 0x00000004u
#define PFD_SUPPORT_OPENGL 0x00000020u
#define PFD_TYPE_RGBA 0
#define PFD_MAIN_PLANE 0

// Multimedia timer.
#define TIME_ONESHOT 0x0000u
#define TIME_PERIODIC 0x0001u
#define TIMERR_NOERROR 0

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* LPTIMECALLBACK)(UINT timerId, UINT message, DWORD_PTR user,
                                       DWORD_PTR reserved1, DWORD_PTR reserved2);
typedef UINT MMRESULT;

struct POINT {
    LONG x, y;
};

struct RECT {
    LONG left, top, right, bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// The display-mode request as the show fills it: 148 bytes, the layout of the published record
// up to and including dmReserved2.
struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    int32_t dmPositionX, dmPositionY;  // the display branch of the published union
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor, dmDuplex, dmYResolution, dmTTOption, dmCollate;
    BYTE dmFormName[32];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod, dmICMIntent, dmMediaType, dmDitherType, dmReserved1, dmReserved2;
};
static_assert(sizeof(DEVMODEA) == 148, "DEVMODEA must keep its published size");

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift;
    BYTE cAlphaBits, cAlphaShift;
    BYTE cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR must be 40 bytes");

// user32: message boxes. Ownerless; returns IDYES / IDNO for MB_YESNO, IDOK otherwise.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// user32: window class. Zero from RegisterClassA, or FALSE from UnregisterClassA, is a failure.
WORD WINAPI RegisterClassA(const WNDCLASSA* windowClass);
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);

// user32: display mode. A null mode with no flags restores the mode stored before.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);

// user32: the window. The client area of a window made from an AdjustWindowRectEx rectangle is
// the rectangle passed in.
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI ShowWindow(HWND window, int showCommand);
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI SetFocus(HWND window);
int WINAPI ShowCursor(BOOL show);

// user32: messages. PeekMessageA with a null window and no range takes any message of the thread;
// DispatchMessageA runs the class's window procedure on this thread.
BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL WINAPI TranslateMessage(const MSG* message);
LRESULT WINAPI DispatchMessageA(const MSG* message);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);

// gdi32: device context, pixel format and presentation.
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI SwapBuffers(HDC dc);

// opengl32: WGL. wglGetProcAddress answers for the context current on the calling thread, null
// when the implementation lacks the name.
HGLRC WINAPI wglCreateContext(HDC dc);
BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context);
BOOL WINAPI wglDeleteContext(HGLRC context);
PROC WINAPI wglGetProcAddress(LPCSTR name);

// winmm: the periodic timer. The callback runs on a thread of its own, never overlapping itself.
MMRESULT WINAPI timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags);

// The program entry point: on Linux, main() calls it after reading the options.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
#endif

// Four calls go through the front first (program/viewer/front.cpp), on every target, for the
// features above the backends: the viewer runs the timer on show time, takes its keys before the
// window sees them and works after each frame; show time takes the timer of a headless run, and
// follows the sound of a smooth run before each pass of the loop. Without them each one is the
// backend's own call (on Windows the system's) at once. Only the front and the backends beneath
// it name the calls themselves (platform/backend_viewer.h).
#define timeSetEvent davirizeTimeSetEvent
#define PeekMessageA davirizePeekMessageA
#define DispatchMessageA davirizeDispatchMessageA
#define SwapBuffers davirizeSwapBuffers
MMRESULT WINAPI davirizeTimeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback,
                                     DWORD_PTR user, UINT flags);
BOOL WINAPI davirizePeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax,
                                 UINT remove);
LRESULT WINAPI davirizeDispatchMessageA(const MSG* message);
BOOL WINAPI davirizeSwapBuffers(HDC deviceContext);
