// Implements admitCall and pollEvents of platform/backend.h in the browser: every call is
// admitted, and page events (keys, the page hidden or shown, the page left) come in as window
// messages through page_next_event. The message functions of platform/win32.h are the stand-in
// core's.
#include "platform/backend.h"
#include "platform/web/page.h"
#include "platform/web/web_display.h"
#include "platform/win32_standin/message_queue.h"

namespace {

void takePageEvents() {
    unsigned message = 0;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
    while (page_next_event(&message, &wParam, &lParam)) {
        const HWND window = pageWindow();
        if (window != nullptr) {
            postWindowMessage(window, message, wParam, static_cast<LPARAM>(lParam));
        }
    }
}

}  // namespace

// Nothing on the page refuses a call on demand.
bool backend::admitCall(const char* function, std::initializer_list<CallArgument> arguments) {
    return true;
}

// The loop spins without drawing while the page is hidden: each empty look lets the browser run
// a while, so the page's timer and audio go on and the tab stays responsive.
void backend::pollEvents() {
    takePageEvents();
    if (!windowMessagesQueued() && page_hidden()) {
        page_idle(20);
        takePageEvents();
    }
}
