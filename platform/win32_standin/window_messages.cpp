// Implements the message part of platform/win32.h for every backend built on the stand-in core:
// PeekMessageA, TranslateMessage, DispatchMessageA, DefWindowProcA, PostQuitMessage. The
// backend's input reaches the queue through its takeBackendEvents (backend_hooks.h).
#include "platform/backend_viewer.h"
#include "platform/win32_standin/backend_hooks.h"
#include "platform/win32_standin/message_queue.h"

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    takeBackendEvents();
    postRequestedClose();
    return takeWindowMessage(message, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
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
