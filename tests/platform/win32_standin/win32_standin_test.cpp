// The Win32 stand-in core on its own, with this file as its backend (platform/backend.h): the
// queue every non-Windows backend shares (post, peek, drop a window's messages, quit, a close
// asked for by a signal), the message boxes answered in advance, the windows, device contexts
// and rendering contexts it keeps by handle, and which timer ticks fall due as show time moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The core's own DispatchMessageA, beneath the front.
#include "platform/backend.h"
#include "platform/backend_viewer.h"
#include "platform/win32_standin/message_boxes.h"
#include "platform/win32_standin/message_queue.h"
#include "platform/win32_standin/window_records.h"

namespace {

// What this test backend saw and does.
struct BackendWindow {
    // The handle is chosen by the core and handed to the backend, which just notes it here.
    HWND window;
    // The client size, with the frame already taken off by the core.
    int width;
    int height;
};
// Input a test leaves for the next pollEvents, which posts it to the core and empties the list.
std::vector<MSG> pendingInput;
int eventPolls = 0;
std::vector<std::string> boxesShown;
// Messages that reached recordingProcedure, in order of arrival.
std::vector<MSG> received;
// The name of the function admitCall turns down; while it is cleared, calls are let through.
std::string refusedCall;
// Set to false to make createWindow fail after the call itself was admitted.
bool windowsCanBeMade = true;
std::vector<BackendWindow> backendWindows;
int windowsDestroyed = 0;
std::vector<DWORD> modesAsked;  // the width asked for, 0 for back to the desktop's
std::vector<bool> cursorShown;
std::vector<HWND> presented;
// The pairs makeCurrent was given; two nulls stand for letting go of the current context.
std::vector<std::pair<HGLRC, HWND>> currentContexts;

// Time and cursor position are left at zero; the tests compare just the other fields.
MSG message(HWND window, UINT id, WPARAM wParam = 0, LPARAM lParam = 0) {
    return MSG{window, id, wParam, lParam, 0, {}};
}

// Returns 7 so that a result passed on from here differs from the 0 that DispatchMessageA gives
// when no procedure ran.
LRESULT CALLBACK recordingProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    received.push_back(message(window, id, wParam, lParam));
    return 7;
}

// PM_NOREMOVE, which the show itself never passes.
constexpr UINT peekOnly = 0;

// Distinct, non-null, never dereferenced.
HWND const firstWindow = reinterpret_cast<HWND>(0x100);
HWND const secondWindow = reinterpret_cast<HWND>(0x200);

}  // namespace

// This backend's list: it keeps what it was told, and does what the test sets up.

bool backend::admitCall(const char* function, std::initializer_list<CallArgument> arguments) {
    // refusedCall is a std::string, so this compares the text of the names and not the pointers.
    return refusedCall != function;
}

// IDOK is no possible answer to a yes/no box, so a test can tell this reply from one given in
// advance.
int backend::messageBox(LPCSTR text, LPCSTR caption, UINT type) {
    boxesShown.push_back(text);
    return IDOK;
}

// A null mode asks for the desktop's own mode back and is noted as width 0.
bool backend::changeDisplayMode(const DEVMODEA* mode) {
    modesAsked.push_back(mode == nullptr ? 0 : mode->dmPelsWidth);
    return true;
}

// WS_CAPTION is made of two bits, hence the comparison with the whole mask: a style with one of
// them gets no frame. The RECT holds thicknesses, left 1, top 20, right 2, bottom 3, so a 640x480
// client needs a 643x503 window.
RECT backend::frameAround(DWORD style) {
    return (style & WS_CAPTION) == WS_CAPTION ? RECT{1, 20, 2, 3} : RECT{};
}

// A window that could not be made is not noted, so the size of backendWindows counts successes.
bool backend::createWindow(HWND window, LPCSTR title, DWORD style, int width, int height) {
    if (!windowsCanBeMade) {
        return false;
    }
    backendWindows.push_back({window, width, height});
    return true;
}

void backend::destroyWindow(HWND window) {
    ++windowsDestroyed;
}

void backend::showWindow(HWND window) {}
void backend::raiseWindow(HWND window) {}

void backend::showCursor(bool visible) {
    cursorShown.push_back(visible);
}

bool backend::present(HWND window) {
    presented.push_back(window);
    return true;
}

bool backend::createContext(HGLRC context, HWND window) {
    return true;
}

bool backend::makeCurrent(HGLRC context, HWND window) {
    currentContexts.push_back({context, window});
    return true;
}

bool backend::deleteContext(HGLRC context) {
    return true;
}

PROC backend::procAddress(LPCSTR name) {
    return nullptr;
}

bool backend::frameForReading(HWND window, int* width, int* height) {
    *width = 2;
    *height = 1;
    return true;
}

bool backend::showStatus(HWND window, int64_t tick, bool paused, const char* text) {
    return true;
}

bool backend::toggleFullscreen(HWND window) {
    return false;
}

// Input goes in through postWindowMessage, the same way a real backend hands over its events, and
// the list is emptied so that a second poll does not deliver it twice.
void backend::pollEvents() {
    ++eventPolls;
    for (const MSG& input : pendingInput) {
        postWindowMessage(input.hwnd, input.message, input.wParam, input.lParam);
    }
    pendingInput.clear();
}

namespace {

// The core's state and the variables above are shared by the whole test program, so they are
// cleared both before and after each test.
class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override { forgetEverything(); }
    void TearDown() override { forgetEverything(); }

    static void forgetEverything() {
        // Comes first, so that anything this backend might note while the core resets is wiped by
        // the lines below.
        resetWin32Standin();
        pendingInput.clear();
        eventPolls = 0;
        boxesShown.clear();
        received.clear();
        refusedCall.clear();
        windowsCanBeMade = true;
        backendWindows.clear();
        windowsDestroyed = 0;
        modesAsked.clear();
        cursorShown.clear();
        presented.clear();
        currentContexts.clear();
    }

    // Takes messages until none is left and returns their ids in order. Each peek may also fetch
    // backend input, so pendingInput would show up here too.
    static std::vector<UINT> drainedIds() {
        std::vector<UINT> ids;
        MSG taken;
        while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
            ids.push_back(taken.message);
        }
        return ids;
    }
};

// Two messages are queued so that a peek which wrongly removed one would be noticed: the second
// peek would then return WM_KEYUP instead of WM_KEYDOWN.
TEST_F(MessageQueueTest, PeekWithoutRemoveLeavesTheMessageForTheNextPeek) {
    attachWindow(firstWindow, recordingProcedure);
    postWindowMessage(firstWindow, WM_KEYDOWN, VK_ESCAPE, 1);
    postWindowMessage(firstWindow, WM_KEYUP, VK_ESCAPE, 1);

    MSG looked = {};
    ASSERT_TRUE(PeekMessageA(&looked, nullptr, 0, 0, peekOnly));
    EXPECT_EQ(looked.message, UINT{WM_KEYDOWN});
    MSG taken = {};
    ASSERT_TRUE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.message, UINT{WM_KEYDOWN});
    EXPECT_EQ(taken.hwnd, firstWindow);
    EXPECT_EQ(taken.wParam, WPARAM{VK_ESCAPE});
    EXPECT_EQ(drainedIds(), std::vector<UINT>{WM_KEYUP});
    EXPECT_FALSE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
}

// PeekMessageA has to poll the backend before it gives up on an empty queue; otherwise input would
// arrive one peek late. It polls once for the call.
TEST_F(MessageQueueTest, BackendInputArrivesInTheSamePeek) {
    attachWindow(firstWindow, recordingProcedure);
    pendingInput.push_back(message(firstWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)));

    MSG taken = {};
    ASSERT_TRUE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.message, UINT{WM_SIZE});
    EXPECT_EQ(eventPolls, 1);
}

// Messages for the two windows and a quit are mixed on purpose. Detaching the first window must
// take out the messages before and after the others, and leave the quit, which belongs to no
// window, in its place.
TEST_F(MessageQueueTest, DestroyedWindowsMessagesAreDroppedAndOthersKept) {
    attachWindow(firstWindow, recordingProcedure);
    attachWindow(secondWindow, recordingProcedure);
    postWindowMessage(firstWindow, WM_KEYDOWN, 'A', 1);
    postWindowMessage(secondWindow, WM_KEYDOWN, 'B', 1);
    PostQuitMessage(0);
    postWindowMessage(firstWindow, WM_KEYUP, 'A', 1);

    detachWindow(firstWindow);

    MSG taken = {};
    ASSERT_TRUE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.hwnd, secondWindow);
    EXPECT_EQ(drainedIds(), std::vector<UINT>{WM_QUIT});
    // The 7 comes from recordingProcedure, which proves that the second window's procedure is
    // still attached.
    EXPECT_EQ(DispatchMessageA(&taken), 7);
    // Built by hand, since the queue no longer holds a message for this window: it stands for one
    // that was taken out before the window went away.
    const MSG toDetached = message(firstWindow, WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(DispatchMessageA(&toDetached), 0) << "a destroyed window's procedure never runs";
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].hwnd, secondWindow);
}

// The exit code travels in wParam. With no window to go to, the message may be dispatched without
// harm: the result is 0 and no procedure runs.
TEST_F(MessageQueueTest, QuitCarriesTheExitCodeAndNoWindow) {
    PostQuitMessage(3);
    MSG taken = {};
    ASSERT_TRUE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.message, UINT{WM_QUIT});
    EXPECT_EQ(taken.wParam, WPARAM{3});
    EXPECT_EQ(taken.hwnd, nullptr);
    EXPECT_EQ(DispatchMessageA(&taken), 0);
    EXPECT_TRUE(received.empty());
}

// No window is attached here: queueing a message does not depend on its window being known to the
// core.
TEST_F(MessageQueueTest, MessageQueuedFirstOvertakesTheQueue) {
    postWindowMessage(firstWindow, WM_KEYDOWN, 'A', 1);
    postWindowMessageFirst(nullptr, WM_QUIT, 99, 0);
    EXPECT_EQ(drainedIds(), (std::vector<UINT>{WM_QUIT, WM_KEYDOWN}));
}

// The request is turned into messages when the queue is peeked, one for each attached window, and
// is used up by that. The order of the windows is left open, so just their number is checked.
TEST_F(MessageQueueTest, CloseFromSignalBecomesOneCloseForEachWindow) {
    attachWindow(firstWindow, recordingProcedure);
    attachWindow(secondWindow, recordingProcedure);
    EXPECT_TRUE(requestCloseFromSignal()) << "two windows are there to take it";

    std::vector<HWND> closed;
    MSG taken;
    while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(taken.message, UINT{WM_CLOSE});
        closed.push_back(taken.hwnd);
    }
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_FALSE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) << "one request, one close";
}

// The false result tells the caller that nobody can take the close yet, but the request is kept.
// The peek in between finds no window and must not use it up, so the window attached afterwards
// still gets its WM_CLOSE.
TEST_F(MessageQueueTest, CloseFromSignalBeforeAnyWindowWaitsForOne) {
    EXPECT_FALSE(requestCloseFromSignal()) << "no window is there to take it";
    MSG taken;
    EXPECT_FALSE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));

    attachWindow(firstWindow, recordingProcedure);
    ASSERT_TRUE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.message, UINT{WM_CLOSE});
    EXPECT_EQ(taken.hwnd, firstWindow);
}

// Once the last window is gone, a signal's close has nobody to reach: the caller must not wait
// for the loop to end by it.
TEST_F(MessageQueueTest, CloseFromSignalAfterTheLastWindowSaysNobodyTakesIt) {
    attachWindow(firstWindow, recordingProcedure);
    attachWindow(secondWindow, recordingProcedure);
    detachWindow(firstWindow);
    // One window is still attached, so the result is true; it depends on the windows there at the
    // moment of the call.
    EXPECT_TRUE(requestCloseFromSignal());
    detachWindow(secondWindow);
    EXPECT_FALSE(requestCloseFromSignal());
}

// Nothing is peeked or dispatched here, so DefWindowProcA itself has to call the window's
// procedure with WM_CLOSE. The key press shows that other messages are not passed back, which
// could otherwise loop between the two.
TEST_F(MessageQueueTest, CloseCommandReachesTheProcedureAsClose) {
    attachWindow(firstWindow, recordingProcedure);
    EXPECT_EQ(DefWindowProcA(firstWindow, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_EQ(DefWindowProcA(firstWindow, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, UINT{WM_CLOSE});
}

// The answer is tied to the text of the box. A box with another text goes to the backend, whose
// IDOK shows which way the reply came.
TEST_F(MessageQueueTest, BoxAnsweredInAdvanceIsNeverShown) {
    answerMessageBoxInAdvance("answered in advance?", IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "answered in advance?", "test", MB_YESNO), IDNO);
    EXPECT_TRUE(boxesShown.empty());
    EXPECT_EQ(MessageBoxA(nullptr, "not answered?", "test", MB_YESNO), IDOK);
    EXPECT_EQ(boxesShown, std::vector<std::string>{"not answered?"});
}

// The window, device-context and WGL functions over this file's backend, from a class of
// their own.
class CoreWindowTest : public MessageQueueTest {
protected:
    // The base class clears the core first; the window class is then registered anew for each
    // test, as nothing here unregisters it.
    void SetUp() override {
        MessageQueueTest::SetUp();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "core test";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }

public:
    // Public, like the two helpers below, because the captureless lambdas of the RefusedCall table
    // call it from outside the fixture. The width and height are those of the whole window, frame
    // included.
    static HWND makeWindow(DWORD style = WS_POPUP, int width = 640, int height = 480) {
        return CreateWindowExA(0, "core test", "test", style, 0, 0, width, height, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }

    // A descriptor the core accepts; tests spoil a single field of a fresh copy to see it turned
    // down.
    static PIXELFORMATDESCRIPTOR showsDescriptor() {
        PIXELFORMATDESCRIPTOR descriptor = {};
        descriptor.nSize = sizeof(descriptor);
        descriptor.nVersion = 1;
        descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        descriptor.iPixelType = PFD_TYPE_RGBA;
        descriptor.cColorBits = 32;
        descriptor.cDepthBits = 32;
        return descriptor;
    }

    // A window with its device context taken and the pixel format set, as the show makes it.
    static HDC readyDeviceContext(HWND window) {
        // The order matters: the format needs a device context, and wglCreateContext returns null
        // until the format is set.
        HDC dc = GetDC(window);
        const PIXELFORMATDESCRIPTOR descriptor = showsDescriptor();
        EXPECT_EQ(SetPixelFormat(dc, ChoosePixelFormat(dc, &descriptor), &descriptor), TRUE);
        return dc;
    }
};

// The shell widens its client rectangle by the frame and passes the result on; the backend must
// be asked for the client the shell meant, whichever style has a frame.
TEST_F(CoreWindowTest, WindowFromAWidenedRectangleHasTheClientAskedFor) {
    // With a caption the rectangle grows to (-1, -20, 642, 483), so CreateWindowExA is given
    // 643x503 and must take the same frame off again to reach 640x480. The plain popup has no
    // frame and passes through unchanged.
    for (const DWORD style : {DWORD{WS_POPUP}, DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU}}) {
        RECT rect = {0, 0, 640, 480};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, style, FALSE, 0));
        ASSERT_NE(makeWindow(style, rect.right - rect.left, rect.bottom - rect.top), nullptr);
        ASSERT_FALSE(backendWindows.empty());
        EXPECT_EQ(backendWindows.back().width, 640) << std::hex << style;
        EXPECT_EQ(backendWindows.back().height, 480) << std::hex << style;
    }
    EXPECT_EQ(backendWindows[1].height + 23, 503) << "the test's frame: 20 above, 3 below";
    // The frame takes 1 + 2 = 3 of the width, which leaves a client 0 wide; the core turns that
    // down before asking the backend, as the count below shows.
    EXPECT_EQ(makeWindow(WS_POPUP | WS_CAPTION, 3, 100), nullptr) << "no client left inside";
    EXPECT_EQ(backendWindows.size(), 2u);
}

// Handles are numbers the core looks up: a window that is gone, another window's device
// context or a handle of the wrong kind is refused, and the backend never hears of it.
TEST_F(CoreWindowTest, HandlesOfNoWindowAreRefused) {
    HWND first = makeWindow();
    HWND second = makeWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    HDC firstDc = GetDC(first);
    HDC secondDc = GetDC(second);
    EXPECT_NE(firstDc, secondDc);
    EXPECT_EQ(ReleaseDC(first, secondDc), 0) << "another window's device context";
    // The cast passes a valid window handle where a device context is expected, so the core must
    // check the kind of a handle as well as its number.
    EXPECT_EQ(SwapBuffers(reinterpret_cast<HDC>(first)), FALSE) << "a window is no device context";
    EXPECT_EQ(ReleaseDC(first, firstDc), 1);
    EXPECT_EQ(ReleaseDC(first, firstDc), 0) << "released twice";

    EXPECT_TRUE(DestroyWindow(first));
    EXPECT_EQ(windowsDestroyed, 1);
    // The backend's count stays at 1: a second destroy is stopped in the core.
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_EQ(windowsDestroyed, 1);
    EXPECT_EQ(GetDC(first), nullptr);
    EXPECT_FALSE(ShowWindow(first, SW_SHOW));
    EXPECT_FALSE(SetForegroundWindow(first));
    // This device context was released and its window destroyed, so neither a swap nor a new
    // context may go through it.
    EXPECT_FALSE(SwapBuffers(firstDc));
    EXPECT_EQ(wglCreateContext(firstDc), nullptr);
    EXPECT_TRUE(SwapBuffers(secondDc));
    // Just the swap on the living window got through; the two refused ones left no entry.
    EXPECT_EQ(presented, std::vector<HWND>{second});
    EXPECT_TRUE(requestCloseFromSignal()) << "the second window still takes a close";
    EXPECT_TRUE(DestroyWindow(second));
    EXPECT_FALSE(requestCloseFromSignal());
}

// The core must undo whatever it set up for the window when the backend fails. A leftover would
// make requestCloseFromSignal claim that somebody can take the close. The second attempt shows
// that the failure does not block later windows.
TEST_F(CoreWindowTest, WindowTheBackendCannotMakeLeavesNothingBehind) {
    windowsCanBeMade = false;
    EXPECT_EQ(makeWindow(), nullptr);
    EXPECT_FALSE(requestCloseFromSignal()) << "no window was left attached";
    windowsCanBeMade = true;
    EXPECT_NE(makeWindow(), nullptr);
}

// The result is the earlier visibility and not success, so FALSE on the first call is no error.
TEST_F(CoreWindowTest, ShowWindowSaysWhetherTheWindowWasShownBefore) {
    HWND window = makeWindow();
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));
}

// The one format on offer is RGBA drawn to a window with OpenGL; a descriptor asking for less
// than that, or of another size, gets none.
TEST_F(CoreWindowTest, OnlyTheOfferedPixelFormatIsChosenAndItIsSetOnce) {
    HWND window = makeWindow();
    HDC dc = GetDC(window);
    struct Case {
        const char* what;
        // Changes one field of a good descriptor, so each refusal has a single cause.
        void (*spoil)(PIXELFORMATDESCRIPTOR*);
        // The format number expected from ChoosePixelFormat; 0 means that none fits.
        int format;
    };
    const Case cases[] = {
        {"as the show asks", [](PIXELFORMATDESCRIPTOR*) {}, 1},
        {"without OpenGL", [](PIXELFORMATDESCRIPTOR* d) { d->dwFlags &= ~PFD_SUPPORT_OPENGL; }, 0},
        {"not to a window", [](PIXELFORMATDESCRIPTOR* d) { d->dwFlags &= ~PFD_DRAW_TO_WINDOW; }, 0},
        {"colour index", [](PIXELFORMATDESCRIPTOR* d) { d->iPixelType = 1; }, 0},
        {"of another size", [](PIXELFORMATDESCRIPTOR* d) { d->nSize = 36; }, 0},
    };
    for (const Case& c : cases) {
        PIXELFORMATDESCRIPTOR descriptor = showsDescriptor();
        c.spoil(&descriptor);
        EXPECT_EQ(ChoosePixelFormat(dc, &descriptor), c.format) << c.what;
        // Format 1 exists, yet a descriptor that does not fit it is refused here as well. These
        // failed attempts must not use up the one time the format may be set, which succeeds
        // further down.
        if (c.format == 0) {
            EXPECT_FALSE(SetPixelFormat(dc, 1, &descriptor)) << c.what;
        }
    }
    EXPECT_EQ(ChoosePixelFormat(dc, nullptr), 0);
    const PIXELFORMATDESCRIPTOR descriptor = showsDescriptor();
    // Has to be tried before the format is set below, as the same call succeeds afterwards.
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no context before the pixel format";
    EXPECT_FALSE(SetPixelFormat(dc, 2, &descriptor)) << "no format 2 on offer";
    EXPECT_TRUE(SetPixelFormat(dc, 1, &descriptor));
    EXPECT_FALSE(SetPixelFormat(dc, 1, &descriptor)) << "set once per window";
    EXPECT_NE(wglCreateContext(dc), nullptr);
}

// The backend is told the window and not the device context, so the core has to look up one from
// the other.
TEST_F(CoreWindowTest, ContextIsMadeCurrentWithTheWindowOfTheDeviceContextGiven) {
    HWND window = makeWindow();
    HDC dc = readyDeviceContext(window);
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);

    EXPECT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_FALSE(wglMakeCurrent(nullptr, context)) << "a context draws into a window";
    // Both null is the valid way to let go of the context, and it does reach the backend.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // Two entries for three calls: the one with a context but no device context was stopped in the
    // core.
    const std::vector<std::pair<HGLRC, HWND>> told = {{context, window}, {nullptr, nullptr}};
    EXPECT_EQ(currentContexts, told);

    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_FALSE(wglDeleteContext(context)) << "deleted twice";
    EXPECT_FALSE(wglMakeCurrent(dc, context));
    EXPECT_EQ(currentContexts, told) << "a deleted context never reaches the backend";
}

// As the system keeps it: hidden only while the count is below 0, so two hides need two shows.
TEST_F(CoreWindowTest, CursorShowsWhileTheCountIsZeroOrMore) {
    // Each call returns the new count, which starts at 0. Two hides and two shows give -1, -2, -1,
    // 0, and the backend is told the resulting visibility each time, even when it has not changed.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(cursorShown, (std::vector<bool>{false, false, false, true}));
}

// CDS_FULLSCREEN marks a change that lasts for the run alone; without it a mode is refused. A null
// mode needs no flag, as it brings the desktop's mode back.
TEST_F(CoreWindowTest, OnlyAModeForTheRunThatNamesItsSizeReachesTheBackend) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, 0), DISP_CHANGE_FAILED) << "a lasting change";
    // The copy still holds 640 and 480, but dmFields no longer declares them valid, so the core
    // must go by the flags and not by the numbers.
    DEVMODEA sizeless = mode;
    sizeless.dmFields = DM_BITSPERPEL;
    EXPECT_EQ(ChangeDisplaySettingsA(&sizeless, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(modesAsked, (std::vector<DWORD>{640, 0}));
}

// A call the backend refuses fails as that function reports failure, and goes no further: the
// backend does nothing for it and the show's state stays as it was.
struct RefusedCall {
    // Compared with the name the core passes to admitCall, and also used as the test's name, so it
    // must be spelled exactly like the function.
    const char* function;
    // True when the call reported failure in its own way and left no trace. A plain function
    // pointer, so the lambdas cannot capture and get the window and device context as arguments.
    bool (*failsAndGoesNoFurther)(HWND window, HDC dc);
};

// CoreWindowTest is already a test fixture, so just the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class RefusedCallTest : public CoreWindowTest, public testing::WithParamInterface<RefusedCall> {};

TEST_P(RefusedCallTest, FailsAsTheFunctionReportsFailure) {
    HWND window = makeWindow();
    HDC dc = readyDeviceContext(window);
    // Set after the window and its device context are made, since those calls go through admitCall
    // too and could be the ones refused.
    refusedCall = GetParam().function;
    EXPECT_TRUE(GetParam().failsAndGoesNoFurther(window, dc));
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfFailure, RefusedCallTest,
    testing::Values(RefusedCall{"MessageBoxA",
                                [](HWND, HDC) {
                                    // 0 is how MessageBoxA reports failure; had the box reached
                                    // the backend, the result would be IDOK.
                                    return MessageBoxA(nullptr, "?", "", MB_YESNO) == 0 &&
                                           boxesShown.empty();
                                }},
                    RefusedCall{"CreateWindowExA",
                                [](HWND, HDC) {
                                    // The test body has already made one window, so the count is
                                    // compared with its earlier value and not with 0.
                                    const size_t made = backendWindows.size();
                                    return CoreWindowTest::makeWindow() == nullptr &&
                                           backendWindows.size() == made;
                                }},
                    RefusedCall{"DestroyWindow",
                                [](HWND window, HDC) {
                                    // Getting a device context again shows that the core still
                                    // knows the window.
                                    return !DestroyWindow(window) && windowsDestroyed == 0 &&
                                           GetDC(window) != nullptr;
                                }},
                    RefusedCall{"GetDC", [](HWND window, HDC) { return GetDC(window) == nullptr; }},
                    RefusedCall{"SwapBuffers",
                                [](HWND, HDC dc) { return !SwapBuffers(dc) && presented.empty(); }},
                    RefusedCall{"wglCreateContext",
                                [](HWND, HDC dc) { return wglCreateContext(dc) == nullptr; }},
                    RefusedCall{"PeekMessageA",
                                [](HWND window, HDC) {
                                    // Gives the peek something to find, so the failure comes from
                                    // the refusal and not from an empty queue. The message must
                                    // still be queued afterwards, and the backend must not have
                                    // been polled.
                                    postWindowMessage(window, WM_KEYDOWN, 'A', 1);
                                    MSG taken;
                                    return !PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE) &&
                                           eventPolls == 0 && windowMessagesQueued();
                                }},
                    RefusedCall{
                        "ShowCursor",
                        [](HWND, HDC) { return ShowCursor(FALSE) == 0 && cursorShown.empty(); }},
                    RefusedCall{"PostQuitMessage",
                                [](HWND, HDC) {
                                    // PostQuitMessage returns nothing, so an empty queue is the
                                    // sole sign that it was refused.
                                    PostQuitMessage(0);
                                    return !windowMessagesQueued();
                                }},
                    RefusedCall{"DispatchMessageA",
                                [](HWND window, HDC) {
                                    // The window is attached, so without the refusal its procedure
                                    // would run and the result would be 7.
                                    const MSG close = message(window, WM_CLOSE);
                                    return DispatchMessageA(&close) == 0 && received.empty();
                                }}),
    [](const testing::TestParamInfo<RefusedCall>& param) { return param.param.function; });

}  // namespace
