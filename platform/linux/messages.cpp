// Implements the message part of platform/win32.h for both Linux displays: PeekMessageA,
// TranslateMessage, DispatchMessageA, DefWindowProcA, PostQuitMessage.
#include <algorithm>
#include <atomic>
#include <deque>
#include <map>

#include "platform/linux/windowing.h"
#include "platform/linux/display_backends.h"

namespace {

// Only the main thread makes window calls, so neither table needs a lock.
std::deque<MSG> messageQueue;
std::map<HWND, WNDPROC> windowProcedures;

// Set by a signal handler, which may take no lock and touch no container: PeekMessageA turns it
// into WM_CLOSE once a window is there to take it.
std::atomic<bool> closeRequested(false);
static_assert(std::atomic<bool>::is_always_lock_free,
              "a signal handler may only set lock-free flags");

void postRequestedClose() {
    if (windowProcedures.empty() || !closeRequested.exchange(false)) {
        return;
    }
    for (const auto& window : windowProcedures) {
        postWindowMessage(window.first, WM_CLOSE, 0, 0);
    }
}

}  // namespace

void attachWindow(HWND window, WNDPROC procedure) {
    windowProcedures[window] = procedure;
}

void detachWindow(HWND window) {
    windowProcedures.erase(window);
    messageQueue.erase(
        std::remove_if(messageQueue.begin(), messageQueue.end(),
                       [window](const MSG& queued) { return queued.hwnd == window; }),
        messageQueue.end());
}

void postWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG queued = {};
    queued.hwnd = window;
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    messageQueue.push_back(queued);
}

void requestCloseFromSignal() {
    closeRequested = true;
}

LRESULT sendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = windowProcedures.find(window);
    if (found == windowProcedures.end()) {
        return 0;
    }
    return found->second(window, message, wParam, lParam);
}

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (headlessDisplayInUse()) {
        headless_display::pollEvents();
    } else {
        sdl_display::pollEvents();
    }
    postRequestedClose();
    if (message == nullptr || messageQueue.empty()) {
        return FALSE;
    }
    *message = messageQueue.front();
    if (remove & PM_REMOVE) {
        messageQueue.pop_front();
    }
    return TRUE;
}

// Key messages need no translation: the show reads no characters.
BOOL WINAPI TranslateMessage(const MSG* message) {
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    return sendWindowMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

// The close command of the window's frame becomes WM_CLOSE, as the system's default handling
// does; everything else needs nothing from this platform.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        sendWindowMessage(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

void WINAPI PostQuitMessage(int exitCode) {
    postWindowMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}
