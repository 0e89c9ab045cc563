#include "shell/main_loop.h"

#include "common/shared_state.h"
#include "platform/win32.h"
#include "scenes/frame.h"
#include "shell/display.h"
#include "shell/startup.h"

bool fullscreen = false;
bool windowActive = true;
uint8_t keyDown[256] = {};

namespace {

const int escapeKey = 27;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    // Stays as it is when the loop ends before taking any message (only the end of the show can
    // do that): the exit code is then 0.
    MSG message = {};

    fullscreen = MessageBoxA(nullptr, "Masz monitor?", "Pytanie od ktorego wiele zalezy!",
                             MB_YESNO | MB_ICONQUESTION) != IDNO;
    if (!createDisplay(".: Pelikanus (& Gwizdol) Rule Da Davirize! :.", 640, 480, 32, fullscreen)) {
        return 0;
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
            if (keyDown[escapeKey]) {
                quitRequested = 1;
                break;
            }
            renderFrame();
            SwapBuffers(deviceContext);
        }
    }

    destroyDisplay();
    return static_cast<int>(message.wParam);
}
