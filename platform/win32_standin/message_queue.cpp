// The thread's message queue and the windows it delivers to (message_queue.h), shared by every
// backend built on the stand-in core.
#include "platform/win32_standin/message_queue.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>

namespace {

// Only the thread that makes window calls touches these, so neither needs a lock.
std::deque<MSG> messageQueue;
std::map<HWND, WNDPROC> windowProcedures;

// Set by a signal handler, which may take no lock and touch no container: PeekMessageA turns it
// into WM_CLOSE once a window is there to take it.
std::atomic<bool> closeRequested(false);
static_assert(std::atomic<bool>::is_always_lock_free,
              "a signal handler may only set lock-free flags");
// How many windows the map holds, for a signal handler that may not look into the map.
std::atomic<int> attachedWindowCount(0);
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may only read lock-free counts");

MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG made = {};
    made.hwnd = window;
    made.message = message;
    made.wParam = wParam;
    made.lParam = lParam;
    return made;
}

}  // namespace

void attachWindow(HWND window, WNDPROC procedure) {
    windowProcedures[window] = procedure;
    attachedWindowCount = static_cast<int>(windowProcedures.size());
}

void detachWindow(HWND window) {
    windowProcedures.erase(window);
    attachedWindowCount = static_cast<int>(windowProcedures.size());
    messageQueue.erase(
        std::remove_if(messageQueue.begin(), messageQueue.end(),
                       [window](const MSG& queued) { return queued.hwnd == window; }),
        messageQueue.end());
}

WNDPROC attachedWindowProcedure(HWND window) {
    auto found = windowProcedures.find(window);
    return found == windowProcedures.end() ? nullptr : found->second;
}

LRESULT sendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC procedure = attachedWindowProcedure(window);
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

void postWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    messageQueue.push_back(makeMessage(window, message, wParam, lParam));
}

void postWindowMessageFirst(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    messageQueue.push_front(makeMessage(window, message, wParam, lParam));
}

bool windowMessagesQueued() {
    return !messageQueue.empty();
}

bool takeWindowMessage(MSG* message, bool remove) {
    if (message == nullptr || messageQueue.empty()) {
        return false;
    }
    *message = messageQueue.front();
    if (remove) {
        messageQueue.pop_front();
    }
    return true;
}

bool requestCloseFromSignal() {
    closeRequested = true;
    return attachedWindowCount > 0;
}

void postRequestedClose() {
    if (windowProcedures.empty() || !closeRequested.exchange(false)) {
        return;
    }
    for (const auto& window : windowProcedures) {
        postWindowMessage(window.first, WM_CLOSE, 0, 0);
    }
}

void resetMessageQueue() {
    messageQueue.clear();
    windowProcedures.clear();
    attachedWindowCount = 0;
    closeRequested = false;
}
