// Implements platform/win32.h (user32, gdi32, WGL, winmm) and platform/bass.h for tests, each
// call recorded. The messages go through the stand-in core's queue
// (platform/win32_standin/message_queue.h), as on every other backend.
#include "platform/scripted/scripted.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <mutex>
#include <utility>

#include "platform/backend_viewer.h"
#include "platform/bass.h"
#include "platform/headless/offscreen_context.h"
#include "platform/music_control.h"
#include "platform/win32_standin/message_queue.h"

namespace {

struct ScriptState {
    std::vector<ScriptedCall> calls;
    std::deque<int> answers;
    std::multiset<std::string> failures;
    std::map<std::string, WNDPROC> classes;
    std::function<void(const ScriptedCall&)> hook;
    WNDCLASSA windowClass = {};
    DEVMODEA displayMode = {};
    PIXELFORMATDESCRIPTOR pixelFormat = {};
    bool windowExists = false;
    int clientWidth = 0;
    int clientHeight = 0;
    int cursorCount = 0;
    int swaps = 0;
    bool offscreen = false;
};

ScriptState state;
// The tick thread of a test may call in while the main thread does; the lock covers the message
// queue as well.
std::recursive_mutex stateMutex;

// Fake handles: distinct, non-null, never dereferenced.
HWND const scriptedWindow = reinterpret_cast<HWND>(0x1001);
HDC const scriptedDeviceContext = reinterpret_cast<HDC>(0x2001);
HGLRC const scriptedRenderingContext = reinterpret_cast<HGLRC>(0x3001);
HINSTANCE const scriptedModule = reinterpret_cast<HINSTANCE>(0x4001);
HICON const scriptedIcon = reinterpret_cast<HICON>(0x5001);
HCURSOR const scriptedCursor = reinterpret_cast<HCURSOR>(0x5002);

std::string text(LPCSTR value) {
    if (value == nullptr) {
        return "null";
    }
    // A resource number given as a name.
    if (reinterpret_cast<uintptr_t>(value) < 0x10000) {
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(value));
    }
    return value;
}

std::string hex(uint64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof(buffer), "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::string handle(const void* value) {
    return value == nullptr ? "null" : hex(reinterpret_cast<uintptr_t>(value));
}

std::string number(long long value) {
    return std::to_string(value);
}

// Records the call, runs the test's hook, and says whether the test wants this call to fail.
bool record(const char* function, std::vector<std::string> arguments) {
    std::function<void(const ScriptedCall&)> hook;
    ScriptedCall call{function, std::move(arguments)};
    bool fail = false;
    {
        std::lock_guard<std::recursive_mutex> lock(stateMutex);
        state.calls.push_back(call);
        auto failure = state.failures.find(function);
        if (failure != state.failures.end()) {
            state.failures.erase(failure);
            fail = true;
        }
        hook = state.hook;
    }
    if (hook) {
        hook(call);
    }
    return fail;
}

}  // namespace

void resetScriptedPlatform() {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (state.offscreen) {
        releaseOffscreenContext();
    }
    state = ScriptState();
    resetMessageQueue();
}

void answerMessageBoxes(std::vector<int> answers) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.answers.assign(answers.begin(), answers.end());
}

void failNextCall(const std::string& function) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.failures.insert(function);
}

void postScriptedMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    postWindowMessage(scriptedWindow, message, wParam, lParam);
}

void setScriptedCallHook(std::function<void(const ScriptedCall&)> hook) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.hook = std::move(hook);
}

void useOffscreenContextInScript(bool on) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.offscreen = on;
}

const std::vector<ScriptedCall>& scriptedCalls() {
    return state.calls;
}

std::vector<std::string> scriptedCallNames() {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    std::vector<std::string> names;
    for (const ScriptedCall& call : state.calls) {
        names.push_back(call.function);
    }
    return names;
}

std::vector<ScriptedMessageBox> scriptedMessageBoxes() {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    std::vector<ScriptedMessageBox> boxes;
    for (const ScriptedCall& call : state.calls) {
        if (call.function == "MessageBoxA") {
            boxes.push_back({call.arguments[1], call.arguments[2],
                             static_cast<UINT>(std::stoul(call.arguments[3], nullptr, 16))});
        }
    }
    return boxes;
}

int countScriptedCalls(const std::string& function) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    int count = 0;
    for (const ScriptedCall& call : state.calls) {
        count += call.function == function ? 1 : 0;
    }
    return count;
}

const WNDCLASSA& lastRegisteredClass() {
    return state.windowClass;
}
const DEVMODEA& lastDisplayModeRequest() {
    return state.displayMode;
}
const PIXELFORMATDESCRIPTOR& lastPixelFormatDescriptor() {
    return state.pixelFormat;
}
int scriptedCursorCount() {
    return state.cursorCount;
}

// user32

int WINAPI MessageBoxA(HWND owner, LPCSTR messageText, LPCSTR caption, UINT type) {
    record("MessageBoxA", {handle(owner), text(messageText), text(caption), hex(type)});
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    const bool yesNo = (type & 0xF) == MB_YESNO;
    if (state.answers.empty()) {
        return yesNo ? IDYES : IDOK;
    }
    const int answer = state.answers.front();
    state.answers.pop_front();
    return answer;
}

WORD WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (record("RegisterClassA", {text(windowClass->lpszClassName)})) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.windowClass = *windowClass;
    if (!state.classes.emplace(windowClass->lpszClassName, windowClass->lpfnWndProc).second) {
        return 0;
    }
    return 0xC001;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    if (record("UnregisterClassA", {text(className), handle(instance)})) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    return state.classes.erase(className) == 1 ? TRUE : FALSE;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    record("LoadIconA", {handle(instance), text(name)});
    return scriptedIcon;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    record("LoadCursorA", {handle(instance), text(name)});
    return scriptedCursor;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    record("GetModuleHandleA", {text(moduleName)});
    return scriptedModule;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (mode != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(stateMutex);
        state.displayMode = *mode;
    }
    if (record("ChangeDisplaySettingsA", {mode == nullptr ? "null" : "mode", hex(flags)})) {
        return DISP_CHANGE_FAILED;
    }
    return DISP_CHANGE_SUCCESSFUL;
}

// Like the window manager's frame around a captioned window: 3 pixels each side, 22 for the
// title bar, so a test sees whether the shell passes the widened rectangle on.
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    record("AdjustWindowRectEx", {number(rect->left), number(rect->top), number(rect->right),
                                  number(rect->bottom), hex(style), number(menu), hex(exStyle)});
    if ((style & WS_CAPTION) == WS_CAPTION) {
        rect->left -= 3;
        rect->right += 3;
        rect->top -= 22;
        rect->bottom += 3;
    }
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    if (record("CreateWindowExA",
               {hex(exStyle), text(className), text(title), hex(style), number(x), number(y),
                number(width), number(height), handle(parent), handle(menu), handle(instance),
                handle(param)})) {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    auto registered = state.classes.find(className == nullptr ? "" : className);
    if (registered == state.classes.end()) {
        return nullptr;
    }
    attachWindow(scriptedWindow, registered->second);
    state.windowExists = true;
    const bool framed = (style & WS_CAPTION) == WS_CAPTION;
    state.clientWidth = framed ? width - 6 : width;
    state.clientHeight = framed ? height - 25 : height;
    return scriptedWindow;
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (record("DestroyWindow", {handle(window)})) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (window != scriptedWindow || !state.windowExists) {
        return FALSE;
    }
    detachWindow(window);
    state.windowExists = false;
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int showCommand) {
    record("ShowWindow", {handle(window), number(showCommand)});
    return FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    record("SetForegroundWindow", {handle(window)});
    return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
    record("SetFocus", {handle(window)});
    return nullptr;
}

int WINAPI ShowCursor(BOOL show) {
    record("ShowCursor", {number(show)});
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.cursorCount += show ? 1 : -1;
    return state.cursorCount;
}

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    record("PeekMessageA", {handle(window), number(filterMin), number(filterMax), hex(remove)});
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    return takeWindowMessage(message, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    record("TranslateMessage", {hex(message->message)});
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    record("DispatchMessageA", {hex(message->message), hex(message->wParam),
                                hex(static_cast<uint64_t>(message->lParam))});
    WNDPROC procedure;
    {
        std::lock_guard<std::recursive_mutex> lock(stateMutex);
        procedure = attachedWindowProcedure(message->hwnd);
    }
    // Outside the lock: the procedure calls back into the platform.
    return procedure == nullptr
               ? 0
               : procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

// The close command turns into WM_CLOSE, as the system's default handling does.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    record("DefWindowProcA",
           {handle(window), hex(message), hex(wParam), hex(static_cast<uint64_t>(lParam))});
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        WNDPROC procedure;
        {
            std::lock_guard<std::recursive_mutex> lock(stateMutex);
            procedure = attachedWindowProcedure(window);
        }
        if (procedure != nullptr) {
            procedure(window, WM_CLOSE, 0, 0);
        }
    }
    return 0;
}

void WINAPI PostQuitMessage(int exitCode) {
    record("PostQuitMessage", {number(exitCode)});
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    postWindowMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

// gdi32

HDC WINAPI GetDC(HWND window) {
    if (record("GetDC", {handle(window)})) {
        return nullptr;
    }
    return window == scriptedWindow ? scriptedDeviceContext : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    if (record("ReleaseDC", {handle(window), handle(dc)})) {
        return 0;
    }
    return dc == scriptedDeviceContext ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    {
        std::lock_guard<std::recursive_mutex> lock(stateMutex);
        state.pixelFormat = *descriptor;
    }
    if (record("ChoosePixelFormat", {handle(dc)})) {
        return 0;
    }
    return 1;
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (record("SetPixelFormat", {handle(dc), number(format)})) {
        return FALSE;
    }
    return format == 1 ? TRUE : FALSE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    record("SwapBuffers", {handle(dc)});
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (++state.swaps == scriptedRunawayFrames) {
        postWindowMessageFirst(nullptr, WM_QUIT, scriptedRunawayExitCode, 0);
    }
    return TRUE;
}

// WGL

HGLRC WINAPI wglCreateContext(HDC dc) {
    if (record("wglCreateContext", {handle(dc)})) {
        return nullptr;
    }
    return scriptedRenderingContext;
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC context) {
    if (record("wglMakeCurrent", {handle(dc), handle(context)})) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (state.offscreen) {
        if (context == nullptr) {
            releaseOffscreenContext();
        } else if (!makeOffscreenContextCurrent(state.clientWidth, state.clientHeight)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC context) {
    if (record("wglDeleteContext", {handle(context)})) {
        return FALSE;
    }
    return context == scriptedRenderingContext ? TRUE : FALSE;
}

PROC WINAPI wglGetProcAddress(LPCSTR name) {
    record("wglGetProcAddress", {text(name)});
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (!state.offscreen) {
        return nullptr;
    }
    return reinterpret_cast<PROC>(offscreenProcAddress(name));
}

// winmm: the tick never runs in a scripted test.

MMRESULT WINAPI timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags) {
    record("timeSetEvent", {number(delay), number(resolution), hex(flags)});
    return 1;
}

// The music library: no music.

BOOL BASS_Init(int device, DWORD frequency, DWORD flags, HWND window, const void* deviceId) {
    record("BASS_Init", {number(device), number(frequency), hex(flags)});
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length,
                              DWORD flags) {
    record("BASS_StreamCreateFile",
           {number(fromMemory), fromMemory ? "memory" : text(static_cast<const char*>(file))});
    return 0;
}

BOOL BASS_Start() {
    record("BASS_Start", {});
    return TRUE;
}

BOOL BASS_StreamPlay(HSTREAM stream, BOOL flush, DWORD flags) {
    record("BASS_StreamPlay", {number(stream), number(flush), hex(flags)});
    return FALSE;
}

QWORD BASS_ChannelGetPosition(DWORD channel) {
    return BASS_POSITION_ERROR;
}

DWORD BASS_ChannelGetLevel(DWORD channel) {
    return BASS_ERROR_VALUE;
}

// The viewer (platform/backend_viewer.h, platform/music_control.h): no scripted test runs it.

bool bindFrameForReading(HDC dc, int* width, int* height) {
    return false;
}

void showViewerStatus(HDC dc, int64_t tick, bool paused, const char* text) {}

void playMusicAloudUnderShowTime() {}

void moveMusicTo(int64_t nanoseconds) {}

void pauseMusic(bool paused) {}

int64_t musicTimeHeard() {
    return 0;
}
