/*
 * Drives the headless display through the Win32 calls the program makes: a window, its messages,
 * an OpenGL context, buffer swaps, the screen mode and message boxes. Messages are watched at two
 * points, those delivered straight to the window procedure in `received` and those waiting in the
 * queue through drainQueue. Display, show time and queue are shared by the whole process, so the
 * suite sets the display up once and each test destroys its own window. The last test is apart
 * from this and checks the 4:3 fit by numbers alone.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "platform/headless/headless.h"
#include "platform/linux_display/display_window.h"
#include "platform/win32_standin/message_boxes.h"
#include "platform/show_time.h"
#include "platform/win32.h"

namespace {

// A window procedure is a plain function with no fixture to write to, so it records here; SetUp
// empties it before each test.
std::vector<MSG> received;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG copy = {};
    copy.hwnd = window;
    copy.message = message;
    copy.wParam = wParam;
    copy.lParam = lParam;
    received.push_back(copy);
    return 0;
}

struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    int count = 0;
};

// Runs during the swap and copies the pixels, four bytes each, so that the test can examine them
// once SwapBuffers has returned. `user` must be the Frame given to setFrameSink.
void keepFrame(const uint8_t* rgba, int width, int height, void* user) {
    Frame* frame = static_cast<Frame*>(user);
    frame->rgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    frame->width = width;
    frame->height = height;
    ++frame->count;
}

// One headless run per process, as in the program: the display is chosen once.
class HeadlessDisplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        enableShowTime();
        // 320 by 240 at 50 frames per second; the tests below expect exactly this size and a step
        // of 1/50 s per swap.
        useHeadlessDisplay(320, 240, 50);
    }

    void SetUp() override {
        received.clear();
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = recordingProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "HeadlessTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
    }
    void TearDown() override {
        EXPECT_TRUE(UnregisterClassA("HeadlessTest", GetModuleHandleA(nullptr)));
    }

    static HWND makeWindow() {
        // Asks for 640x480 on purpose: since the display was set to 320x240, the size reported
        // later shows which of the two counted.
        return CreateWindowExA(WS_EX_APPWINDOW, "HeadlessTest", "test", WS_POPUP, 0, 0, 640, 480,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }

    // Takes messages out without dispatching them, so what is returned here never reaches
    // recordingProc and the two records stay separate.
    static std::vector<MSG> drainQueue() {
        std::vector<MSG> taken;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back(message);
        }
        return taken;
    }
};

TEST_F(HeadlessDisplayTest, WindowReportsTheChosenSizeThroughTheQueueOnly) {
    HWND window = makeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(received.empty()) << "the size waits until the loop runs";
    ShowWindow(window, SW_SHOW);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, WM_ACTIVATE);
    // The high word of WM_ACTIVATE's wParam is nonzero for a minimised window; zero means it is
    // activated and open.
    EXPECT_EQ(HIWORD(received[0].wParam), 0);

    std::vector<MSG> queued = drainQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, WM_SIZE);
    EXPECT_EQ(LOWORD(queued[0].lParam), 320);
    EXPECT_EQ(HIWORD(queued[0].lParam), 240);
    EXPECT_EQ(queued[0].hwnd, window);
    EXPECT_TRUE(DestroyWindow(window));
}

// Creating the window queues a WM_SIZE, as the test above shows. Destroying it before the loop
// runs must take that message away too, or the loop would receive one for a window that is gone.
TEST_F(HeadlessDisplayTest, DestroyedWindowLeavesNothingInTheQueue) {
    HWND window = makeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(drainQueue().empty());
}

TEST_F(HeadlessDisplayTest, SwapHandsTheFrameOverAndMovesShowTimeOneFrameUnlessAViewerDoes) {
    HWND window = makeWindow();
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 32;
    const int format = ChoosePixelFormat(dc, &descriptor);
    ASSERT_EQ(format, 1);
    ASSERT_TRUE(SetPixelFormat(dc, format, &descriptor));
    EXPECT_FALSE(SetPixelFormat(dc, format, &descriptor)) << "set once per window";
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);

    Frame frame;
    setFrameSink(keepFrame, &frame);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const uint64_t swapsBefore = headlessFramesSwapped();
    const double timeBefore = showTimeSeconds();
    EXPECT_TRUE(SwapBuffers(dc));
    // The sink points at a local Frame, so it is taken off right after the swap; the second swap
    // below therefore leaves frame.count alone.
    setFrameSink(nullptr, nullptr);

    EXPECT_EQ(frame.count, 1);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 240);
    ASSERT_EQ(frame.rgba.size(), 320u * 240u * 4u);
    // The clear colour was pure green, so in the first RGBA pixel byte 1 is full and byte 0, red,
    // is empty.
    EXPECT_EQ(frame.rgba[1], 255);
    EXPECT_EQ(frame.rgba[0], 0);
    EXPECT_EQ(headlessFramesSwapped(), swapsBefore + 1);
    EXPECT_NEAR(showTimeSeconds() - timeBefore, 1.0 / 50.0, 1e-9);

    // A viewer moves show time itself: the swap then only hands the frame over.
    setSwapMovesShowTime(false);
    const double timeHeld = showTimeSeconds();
    EXPECT_TRUE(SwapBuffers(dc));
    // The setting outlives this test, so it is put back before anything is checked.
    setSwapMovesShowTime(true);
    EXPECT_EQ(headlessFramesSwapped(), swapsBefore + 2);
    // Compared exactly, unlike the step above: nothing may have been added to the time at all.
    EXPECT_EQ(showTimeSeconds(), timeHeld);

    // The context is released from the thread before it is deleted, and the window goes last
    // because the device context belongs to it.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(ReleaseDC(window, dc), 0) << "released twice";
    EXPECT_TRUE(DestroyWindow(window));
    drainQueue();
}

TEST_F(HeadlessDisplayTest, NoScreenModeAndNobodyToSayYes) {
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
    // With nobody there to answer, a yes/no question comes back as No; the next one gets Yes
    // because its answer was left beforehand under the same text.
    EXPECT_EQ(MessageBoxA(nullptr, "Nie ma fulskrina. W oknie?", "", MB_YESNO), IDNO);
    answerMessageBoxInAdvance("Masz monitor?", IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "Masz monitor?", "", MB_YESNO | MB_ICONQUESTION), IDYES);
}

TEST(FourByThreeTest, LargestFitInsideEverySize) {
    struct Case {
        int width, height, fitWidth, fitHeight;
    };
    // The tighter side decides: 1920x1080 is bound by its height, 1080 * 4 / 3 = 1440, and
    // 1080x1920 by its width, 1080 * 3 / 4 = 810. The last case shows that the result stays an
    // exact 4:3: 641x481 gives 640x480, not a width of 641.
    const Case cases[] = {{640, 480, 640, 480},    {1920, 1080, 1440, 1080},
                          {1080, 1920, 1080, 810}, {1000, 1000, 1000, 750},
                          {16, 16, 16, 12},        {641, 481, 641, 480}};
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        largestFourByThree(c.width, c.height, &width, &height);
        EXPECT_EQ(width, c.fitWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fitHeight) << c.width << "x" << c.height;
    }
}

}  // namespace
