// Implements the message part of platform/win32.h for every backend built on the stand-in core:
// PeekMessageA, TranslateMessage, DispatchMessageA, DefWindowProcA, PostQuitMessage. The
// backend's input reaches the queue through its pollEvents (platform/backend.h).
#include "platform/backend.h"
#include "platform/backend_viewer.h"
#include "platform/win32_standin/message_queue.h"

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (!backend::admitCall("PeekMessageA", {handleArgument(window), numberArgument(filterMin),
                                             numberArgument(filterMax), flagsArgument(remove)})) {
        return FALSE;
    }
    backend::pollEvents();
    postRequestedClose();
    return takeWindowMessage(message, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Key messages need no translation: the show reads no characters.
BOOL WINAPI TranslateMessage(const MSG* message) {
    backend::admitCall("TranslateMessage",
                       {flagsArgument(message == nullptr ? 0 : message->message)});
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    const MSG none = {};
    const MSG& given = message != nullptr ? *message : none;
    if (!backend::admitCall("DispatchMessageA",
                            {flagsArgument(given.message), flagsArgument(given.wParam),
                             flagsArgument(static_cast<uint64_t>(given.lParam))}) ||
        message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    return sendWindowMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

// The close command of the window's frame becomes WM_CLOSE, as the system's default handling
// does; everything else needs nothing from this platform.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!backend::admitCall("DefWindowProcA",
                            {handleArgument(window), flagsArgument(message), flagsArgument(wParam),
                             flagsArgument(static_cast<uint64_t>(lParam))})) {
        return 0;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        sendWindowMessage(window, WM_CLOSE, 0, 0);
    }
    return 0;
}

void WINAPI PostQuitMessage(int exitCode) {
    if (!backend::admitCall("PostQuitMessage", {numberArgument(exitCode)})) {
        return;
    }
    postWindowMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}
