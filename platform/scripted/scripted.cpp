// Implements platform/backend.h for tests, and platform/bass.h and timeSetEvent of
// platform/win32.h, each call recorded. The Win32 window, message, device-context and WGL
// functions are the stand-in core's (platform/win32_standin/), as on every other backend: it
// tells this backend of each call (admitCall), which records it, runs the test's hook and
// refuses it when the test asked for that call to fail. There is no window system: the windows
// and contexts are the core's records alone, unless a test asks for a real OpenGL context.
#include "platform/scripted/scripted.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

#include "platform/backend.h"
#include "platform/backend_viewer.h"
#include "platform/bass.h"
#include "platform/headless/offscreen_context.h"
#include "platform/music_control.h"
#include "platform/win32_standin/message_queue.h"
#include "platform/win32_standin/window_records.h"

namespace {

struct ScriptState {
    std::vector<ScriptedCall> calls;
    std::deque<int> answers;
    std::multiset<std::string> failures;
    std::function<void(const ScriptedCall&)> hook;
    WNDCLASSA windowClass = {};
    DEVMODEA displayMode = {};
    PIXELFORMATDESCRIPTOR pixelFormat = {};
    HWND lastWindow = nullptr;
    int clientWidth = 0;
    int clientHeight = 0;
    int swaps = 0;
    bool offscreen = false;
};

ScriptState state;
// The tick thread of a test may call in while the main thread does.
std::recursive_mutex stateMutex;

// Turns a Win32 string argument into something that can be recorded. Null has to be tested first,
// or it would come out as the resource number 0.
std::string text(LPCSTR value) {
    if (value == nullptr) {
        return "null";
    }
    // A resource number given as a name.
    if (reinterpret_cast<uintptr_t>(value) < 0x10000) {
        // Such a pointer holds the number itself and must not be read as text: the value 101 is
        // recorded as "#101".
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(value));
    }
    return value;
}

// 64 bits need at most "0x", 16 digits and the terminator, 19 characters, so the buffer cannot cut
// a value short. 274 gives "0x112".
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
    // The hook is copied under the lock and run after it is released. It may therefore call the
    // platform, wait for another thread that does, or replace itself through setScriptedCallHook
    // without destroying the function that is running.
    std::function<void(const ScriptedCall&)> hook;
    ScriptedCall call{function, std::move(arguments)};
    bool fail = false;
    {
        std::lock_guard<std::recursive_mutex> lock(stateMutex);
        // Stored before the failure is looked up, so a call made to fail is in the list as well.
        state.calls.push_back(call);
        auto failure = state.failures.find(function);
        if (failure != state.failures.end()) {
            // Erasing by iterator removes one entry; erasing by name would use up every failure
            // queued for this function.
            state.failures.erase(failure);
            fail = true;
        }
        hook = state.hook;
    }
    if (hook) {
        // Most callers act only after record returns, so the hook sees the state from before the
        // call's effect: a message posted while PeekMessageA is being recorded can be taken by
        // that same call. The failure is already decided here, so failNextCall from the hook meets
        // a later call. The hook gets the local copy because calls it makes may reallocate the
        // list.
        hook(call);
    }
    return fail;
}

// The structures a call reads are kept as the show handed them over, and shown as a record of
// the call always showed them: a class by its name, a display mode as "mode" or "null", a pixel
// format not at all.
void keepOrShow(const CallArgument& argument, std::vector<std::string>& shown) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    switch (argument.kind) {
        case CallArgument::Kind::text:
            shown.push_back(text(static_cast<LPCSTR>(argument.pointer)));
            break;
        case CallArgument::Kind::number:
            shown.push_back(number(argument.value));
            break;
        case CallArgument::Kind::flags:
            shown.push_back(hex(static_cast<uint64_t>(argument.value)));
            break;
        case CallArgument::Kind::handle:
            shown.push_back(handle(argument.pointer));
            break;
        case CallArgument::Kind::windowClass: {
            const auto* windowClass = static_cast<const WNDCLASSA*>(argument.pointer);
            if (windowClass != nullptr) {
                state.windowClass = *windowClass;
            }
            shown.push_back(text(windowClass == nullptr ? nullptr : windowClass->lpszClassName));
            break;
        }
        case CallArgument::Kind::displayMode:
            if (argument.pointer != nullptr) {
                state.displayMode = *static_cast<const DEVMODEA*>(argument.pointer);
            }
            shown.push_back(argument.pointer == nullptr ? "null" : "mode");
            break;
        case CallArgument::Kind::pixelFormat:
            if (argument.pointer != nullptr) {
                state.pixelFormat = *static_cast<const PIXELFORMATDESCRIPTOR*>(argument.pointer);
            }
            break;
    }
}

}  // namespace

// The list of platform/backend.h, as a script.

bool backend::admitCall(const char* function, std::initializer_list<CallArgument> arguments) {
    std::vector<std::string> shown;
    for (const CallArgument& argument : arguments) {
        keepOrShow(argument, shown);
    }
    return !record(function, std::move(shown));
}

int backend::messageBox(LPCSTR text, LPCSTR caption, UINT type) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    const bool yesNo = (type & 0xF) == MB_YESNO;
    if (state.answers.empty()) {
        return yesNo ? IDYES : IDOK;
    }
    const int answer = state.answers.front();
    state.answers.pop_front();
    return answer;
}

bool backend::changeDisplayMode(const DEVMODEA* mode) {
    return true;
}

// Like the window manager's frame around a captioned window: 3 pixels each side, 22 for the
// title bar, so a test sees whether the shell passes the widened rectangle on.
RECT backend::frameAround(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION ? RECT{3, 22, 3, 3} : RECT{};
}

bool backend::createWindow(HWND window, LPCSTR title, DWORD style, int width, int height) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.lastWindow = window;
    state.clientWidth = width;
    state.clientHeight = height;
    return true;
}

void backend::destroyWindow(HWND window) {}
void backend::showWindow(HWND window) {}
void backend::raiseWindow(HWND window) {}
void backend::showCursor(bool visible) {}

bool backend::present(HWND window) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (++state.swaps == scriptedRunawayFrames) {
        postWindowMessageFirst(nullptr, WM_QUIT, scriptedRunawayExitCode, 0);
    }
    return true;
}

bool backend::createContext(HGLRC context, HWND window) {
    return true;
}

bool backend::makeCurrent(HGLRC context, HWND window) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (!state.offscreen) {
        return true;
    }
    if (context == nullptr) {
        releaseOffscreenContext();
        return true;
    }
    return makeOffscreenContextCurrent(state.clientWidth, state.clientHeight);
}

bool backend::deleteContext(HGLRC context) {
    return true;
}

PROC backend::procAddress(LPCSTR name) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    return state.offscreen ? reinterpret_cast<PROC>(offscreenProcAddress(name)) : nullptr;
}

// The test posts its messages itself (postScriptedMessage).
void backend::pollEvents() {}

// What a test tells the script and asks of it.

void resetScriptedPlatform() {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    if (state.offscreen) {
        releaseOffscreenContext();
    }
    state = ScriptState();
    resetWin32Standin();
}

void answerMessageBoxes(std::vector<int> answers) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    // Replaces answers left over from an earlier call instead of adding to them.
    state.answers.assign(answers.begin(), answers.end());
}

void failNextCall(const std::string& function) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.failures.insert(function);
}

void postScriptedMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    const HWND window = state.lastWindow != nullptr ? state.lastWindow : nextWindowHandle();
    postWindowMessage(window, message, wParam, lParam);
}

void setScriptedCallHook(std::function<void(const ScriptedCall&)> hook) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    state.hook = std::move(hook);
}

void useOffscreenContextInScript(bool on) {
    std::lock_guard<std::recursive_mutex> lock(stateMutex);
    // Only sets the flag. The context itself is made by the next wglMakeCurrent, so a test turns
    // this on before the show gets that far.
    state.offscreen = on;
}

// Refers to the live list: a later call may move its elements and a reset empties it. Use
// scriptedCallNames for a copy that stays as it is.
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
            // Depends on the order in which MessageBoxA records its arguments: owner, text,
            // caption, type. The type was written by hex, and stoul in base 16 accepts the "0x"
            // prefix, so "0x24" reads back as 36.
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
    return cursorShowCount();
}

// winmm: the tick never runs in a scripted test.

MMRESULT WINAPI timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags) {
    record("timeSetEvent", {number(delay), number(resolution), hex(flags)});
    // A non-zero timer id, which tells the caller that the timer was set.
    return 1;
}

// The music library: no music.

BOOL BASS_Init(int device, DWORD frequency, DWORD flags, HWND window, const void* deviceId) {
    record("BASS_Init", {number(device), number(frequency), hex(flags)});
    return TRUE;
}

HSTREAM BASS_StreamCreateFile(BOOL fromMemory, const void* file, DWORD offset, DWORD length,
                              DWORD flags) {
    // From memory, the pointer leads to raw music data that must not be read as a string, so a
    // fixed word stands in its place.
    record("BASS_StreamCreateFile",
           {number(fromMemory), fromMemory ? "memory" : text(static_cast<const char*>(file))});
    // BASS returns 0 where it could not make a stream.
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
    // Not recorded, unlike the calls above, so asking for the position again and again does not
    // fill the list.
    return BASS_POSITION_ERROR;
}

DWORD BASS_ChannelGetLevel(DWORD channel) {
    return BASS_ERROR_VALUE;
}

// The viewer (platform/backend_viewer.h, platform/music_control.h): no scripted test runs it.

// The shell's tests run no viewer: no frame to read, no status to show.
bool backend::frameForReading(HWND window, int* width, int* height) {
    return false;
}

bool backend::showStatus(HWND window, int64_t tick, bool paused, const char* text) {
    return true;
}

bool backend::toggleFullscreen(HWND window) {
    return false;
}

void playMusicAloudUnderShowTime() {}

void moveMusicTo(int64_t nanoseconds) {}

void pauseMusic(bool paused) {}

void muteMusic(bool muted) {}

int64_t musicTimeHeard() {
    return 0;
}
