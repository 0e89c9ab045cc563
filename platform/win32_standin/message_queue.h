// The thread's message queue and the windows it delivers to, as the backends feed it. The Win32
// side (PeekMessageA, DispatchMessageA, DefWindowProcA, PostQuitMessage) is window_messages.cpp.
// Only the thread that makes window calls touches it, except requestCloseFromSignal.
#pragma once

#include "platform/win32.h"

// Ties a new window to its procedure, so DispatchMessageA can run it.
void attachWindow(HWND window, WNDPROC procedure);
// Forgets the window and drops the messages still queued for it.
void detachWindow(HWND window);
// The procedure of an attached window; null for any other handle.
WNDPROC attachedWindowProcedure(HWND window);
// Runs the window's procedure now; 0 for a window that is not attached.
LRESULT sendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message, as the system does for input and size changes; PeekMessageA takes it.
void postWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message ahead of every other.
void postWindowMessageFirst(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool windowMessagesQueued();
// Copies the oldest message into *message, and takes it off the queue when `remove`; false when
// the queue is empty.
bool takeWindowMessage(MSG* message, bool remove);

// Asks every window to close, as its close box does: the next PeekMessageA queues WM_CLOSE for
// it. True when a window is there to take the request; with none, nothing will come back for it
// until one is made, and the caller decides whether to wait. Safe to call from a signal handler.
bool requestCloseFromSignal();
// Queues WM_CLOSE for every attached window if requestCloseFromSignal asked for it since the last
// time; a request made before any window exists waits for one.
void postRequestedClose();

// Forgets every window, every queued message and a pending close request.
void resetMessageQueue();
