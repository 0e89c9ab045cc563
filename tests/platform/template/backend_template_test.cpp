// The backend template (platform/template/backend_template.cpp) beneath the stand-in core: it
// links as a whole list, a window made through the core behaves as the list asks, and the
// shell's start-up runs against it as far as a backend without OpenGL lets it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/show_facts.h"
#include "platform/win32.h"

namespace {

std::vector<UINT> sent;

LRESULT CALLBACK keepMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    sent.push_back(message);
    return 0;
}

TEST(BackendTemplateTest, WindowTellsItsSizeAndIsActiveOnceShown) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = keepMessage;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "template test";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "template test", "test", WS_POPUP, 0, 0, 320, 240, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    EXPECT_EQ(sent, std::vector<UINT>{WM_ACTIVATE});

    MSG size = {};
    ASSERT_TRUE(PeekMessageA(&size, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(size.message, UINT{WM_SIZE});
    EXPECT_EQ(LOWORD(size.lParam), 320);
    EXPECT_EQ(HIWORD(size.lParam), 240);
    EXPECT_FALSE(PeekMessageA(&size, nullptr, 0, 0, PM_REMOVE)) << "no input comes";
    HDC dc = GetDC(window);
    EXPECT_TRUE(SwapBuffers(dc));
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA("template test", windowClass.hInstance));
}

// The question is declined (nobody is there), the window is made, and the rendering context is
// where the template stops: the show reports it, takes the display down and ends with 1.
TEST(BackendTemplateTest, ShellStartsUpAsFarAsTheRenderingContext) {
    testing::internal::CaptureStderr();
    char commandLine[] = "";
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOW);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(exitCode, 1);
    const size_t question = said.find(startQuestionText);
    const size_t context = said.find("createContext: not implemented on target platform");
    const size_t report = said.find("ERROR: #4");
    ASSERT_NE(question, std::string::npos) << said;
    ASSERT_NE(context, std::string::npos) << said;
    ASSERT_NE(report, std::string::npos) << said;
    EXPECT_LT(question, context);
    EXPECT_LT(context, report);
    EXPECT_EQ(said.find("changeDisplayMode"), std::string::npos) << "the window was chosen";

    // Taken down before the report: the show's class can be registered again.
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = keepMessage;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OpenGL";
    EXPECT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_TRUE(UnregisterClassA("OpenGL", windowClass.hInstance));
}

}  // namespace
