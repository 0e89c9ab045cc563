#include "shell/main_loop.h"

#include "common/shared_state.h"
#include "common/show_facts.h"
#include "platform/win32.h"
#include "scenes/frame.h"
#include "shell/display.h"
#include "shell/startup.h"

bool fullscreen = false;
bool windowActive = true;
uint8_t keyDown[256] = {};
uint8_t keyPressed[256] = {};

namespace {

// A script needs to tell a normal end from a failure, which the wParam of whatever message came
// last (27 after Escape, 0 when the display was never made) cannot do.
const int exitShowEnded = 0;
const int exitDisplayFailed = 1;

// A press is remembered until the loop has looked at it, so that a tap whose key-down and key-up
// both arrive between two frames still counts; a held key counts through keyDown as before.
bool escapeWanted() {
    const bool wanted = keyDown[VK_ESCAPE] != 0 || keyPressed[VK_ESCAPE] != 0;
    keyPressed[VK_ESCAPE] = 0;
    return wanted;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    MSG message = {};

    fullscreen = MessageBoxA(nullptr, startQuestionText, startQuestionTitle,
                             MB_YESNO | MB_ICONQUESTION) != IDNO;
    if (!createDisplay(".: Pelikanus (& Gwizdol) Rule Da Davirize! :.", showWidth, showHeight, 32,
                       fullscreen)) {
        return exitDisplayFailed;
    }
    demoStartup();

    // One message or one frame per pass; the tick thread may set quitRequested at any time.
    while (!quitRequested) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quitRequested = 1;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else if (windowActive) {
            if (escapeWanted()) {
                quitRequested = 1;
                break;
            }
            renderFrame();
            SwapBuffers(deviceContext);
        }
    }

    // The show's end, Escape and the closed window are all normal ends.
    destroyDisplay();
    return exitShowEnded;
}
