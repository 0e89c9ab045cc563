// Implements the message part of platform/win32.h in the browser: PeekMessageA,
// TranslateMessage, DispatchMessageA, DefWindowProcA, PostQuitMessage. Page events (keys, the
// page hidden or shown, the page left) come in as window messages through page_next_event.
#include <deque>

#include "platform/web/page.h"
#include "platform/web/web_display.h"

namespace {

std::deque<MSG> messageQueue;

void queueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG queued = {};
    queued.hwnd = window;
    queued.message = message;
    queued.wParam = wParam;
    queued.lParam = lParam;
    messageQueue.push_back(queued);
}

void takePageEvents() {
    unsigned message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    while (page_next_event(&message, &wParam, &lParam)) {
        const HWND window = pageWindow();
        if (window != nullptr) {
            queueMessage(window, message, wParam, static_cast<LPARAM>(lParam));
        }
    }
}

}  // namespace

// The loop spins without drawing while the page is hidden: each empty look lets the browser run
// a while, so the page's timer and audio go on and the tab stays responsive.
BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    takePageEvents();
    if (messageQueue.empty() && page_hidden()) {
        page_idle(20);
        takePageEvents();
    }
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
    return sendPageWindowMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        sendPageWindowMessage(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

void WINAPI PostQuitMessage(int exitCode) {
    queueMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

void dropWindowMessages(HWND window) {
    std::deque<MSG> kept;
    for (const MSG& queued : messageQueue) {
        if (queued.hwnd != window) {
            kept.push_back(queued);
        }
    }
    messageQueue.swap(kept);
}
