/*
 * Runs the whole show against a scripted platform and checks how the display is made, how it is
 * taken down and what the user is told when a step fails. Each test first queues answers, failures
 * or a closing message, because runShow returns only when the show is over; then it compares the
 * recorded calls, their arguments and the message boxes. The first answer picks the mode: IDYES
 * asks for fullscreen, IDNO for a window. Teardown undoes only what creation achieved, and it goes
 * on when one of its own steps fails.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/shell/shell_fixture.h"

namespace {

using Calls = std::vector<std::string>;

// Expected as the window name among the arguments of CreateWindowExA.
const char* const title = ".: Pelikanus (& Gwizdol) Rule Da Davirize! :.";

// One creation step that fails, the box that reports it, and the calls that must run between the
// two.
struct CreationFailure {
    const char* failingCall;
    const char* text;
    const char* caption;
    Calls teardownBeforeMessage;
};

class DisplayFailureTest : public ShellTest, public testing::WithParamInterface<CreationFailure> {};

TEST_P(DisplayFailureTest, TearsDownThenReportsAndEndsWithExitCodeOne) {
    const CreationFailure& failure = GetParam();
    // Answers the opening question with a window. That question is box 0, so the failure report is
    // box 1 below.
    answerMessageBoxes({IDNO});
    failNextCall(failure.failingCall);

    EXPECT_EQ(runShow(), 1);

    EXPECT_EQ(callsBetween(failure.failingCall, "MessageBoxA"), failure.teardownBeforeMessage);
    std::vector<ScriptedMessageBox> boxes = scriptedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, failure.text);
    EXPECT_EQ(boxes[1].caption, failure.caption);
    EXPECT_EQ(boxes[1].type, 0x30u);
    // The report comes last: everything has been released by the time the user sees it.
    EXPECT_EQ(scriptedCallNames().back(), "MessageBoxA");
    // Neither start-up nor the loop ran: no music, no messages taken.
    EXPECT_EQ(countScriptedCalls("BASS_Init"), 0);
    EXPECT_EQ(countScriptedCalls("PeekMessageA"), 0);
    // The handles must be null again, including those that creation had already filled before the
    // failing step.
    EXPECT_EQ(windowHandle, nullptr);
    EXPECT_EQ(deviceContext, nullptr);
    EXPECT_EQ(renderingContext, nullptr);
}

// Shared by the three steps that fail while there is a device context but no rendering context
// yet.
const Calls releaseAfterDeviceContext = {"ReleaseDC", "DestroyWindow", "UnregisterClassA"};

// The expected teardown grows with what exists. A failed GetDC leaves no device context, so
// ReleaseDC is missing there. When wglMakeCurrent fails the context already exists, so it is
// released by a second wglMakeCurrent and then deleted.
INSTANTIATE_TEST_SUITE_P(
    EachCreationStep, DisplayFailureTest,
    testing::Values(
        CreationFailure{"RegisterClassA", "Failed To Register The Window Class.", "ERROR", {}},
        CreationFailure{"CreateWindowExA", "Blad utworzenia okna.", "Buond", {"UnregisterClassA"}},
        CreationFailure{"GetDC", "#1", "ERROR", {"DestroyWindow", "UnregisterClassA"}},
        CreationFailure{"ChoosePixelFormat", "#2", "ERROR", releaseAfterDeviceContext},
        CreationFailure{"SetPixelFormat", "#3", "ERROR", releaseAfterDeviceContext},
        CreationFailure{"wglCreateContext", "#4", "ERROR", releaseAfterDeviceContext},
        CreationFailure{"wglMakeCurrent",
                        "#5",
                        "ERROR",
                        {"wglMakeCurrent", "wglDeleteContext", "ReleaseDC", "DestroyWindow",
                         "UnregisterClassA"}}),
    [](const testing::TestParamInfo<CreationFailure>& testCase) {
        return testCase.param.failingCall;
    });

TEST_F(ShellTest, FailureInFullscreenRestoresModeAndCursorBeforeTheMessage) {
    answerMessageBoxes({IDYES});
    failNextCall("GetDC");

    EXPECT_EQ(runShow(), 1);

    // The mode and the cursor come back before the window goes. ReleaseDC is absent because GetDC
    // is the call that failed.
    EXPECT_EQ(callsBetween("GetDC", "MessageBoxA"),
              (Calls{"ChangeDisplaySettingsA", "ShowCursor", "DestroyWindow", "UnregisterClassA"}));
    // The count is back at its start, so hiding and showing the cursor were paired.
    EXPECT_EQ(scriptedCursorCount(), 0);
}

TEST_F(ShellTest, RefusedFullscreenAnsweredNoEndsWithOnlyTheClassMade) {
    // The first answer asks for fullscreen, the second turns down the window offered instead.
    answerMessageBoxes({IDYES, IDNO});
    failNextCall("ChangeDisplaySettingsA");

    // Declining the window leaves no display: a failure like any other.
    EXPECT_EQ(runShow(), 1);

    std::vector<ScriptedMessageBox> boxes = scriptedMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].text, "Nie ma fulskrina. W oknie?");
    EXPECT_EQ(boxes[1].caption, "");
    EXPECT_EQ(boxes[1].type, 0x34u);
    EXPECT_EQ(boxes[2].text, "To ja znikam.");
    EXPECT_EQ(boxes[2].caption, "");
    EXPECT_EQ(boxes[2].type, 0x10u);
    // No call is named "none", so the slice runs to the end of the record. After the refused mode
    // there are just the two boxes and no attempt at a window.
    EXPECT_EQ(callsBetween("ChangeDisplaySettingsA", "none"),
              (Calls{"MessageBoxA", "MessageBoxA"}));
}

TEST_F(ShellTest, RefusedFullscreenAnsweredYesGivesTheWindowAndLeavesTheModeAlone) {
    answerMessageBoxes({IDYES, IDYES});
    failNextCall("ChangeDisplaySettingsA");
    // The close is posted when the first frame is shown, so the loop draws exactly one frame, as
    // the last check counts.
    setScriptedCallHook([](const ScriptedCall& call) {
        if (call.function == "SwapBuffers") {
            postScriptedMessage(WM_CLOSE);
        }
    });

    EXPECT_EQ(runShow(), 0);

    // The flag has to drop to false, since the user asked for fullscreen but got a window. The two
    // styles checked below are the same as in a run that was windowed from the start.
    EXPECT_FALSE(fullscreen);
    const ScriptedCall* create = firstCall("CreateWindowExA");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->arguments[0], "0x40100");
    EXPECT_EQ(create->arguments[3], "0x86c80000");
    // Teardown neither restores a mode nor shows a cursor that was never hidden.
    EXPECT_EQ(countScriptedCalls("ChangeDisplaySettingsA"), 1);
    EXPECT_EQ(countScriptedCalls("ShowCursor"), 0);
    EXPECT_EQ(countScriptedCalls("SwapBuffers"), 1);
}

TEST_F(ShellTest, WindowedRunMakesAndUnmakesTheDisplayInOrder) {
    answerMessageBoxes({IDNO});
    // Posted before the show starts, the close waits in the queue until the loop first looks, so
    // creation and start-up run in full.
    postScriptedMessage(WM_CLOSE);

    EXPECT_EQ(runShow(), 0);

    const Calls creation = {
        "GetModuleHandleA",    "LoadIconA",        "LoadCursorA",    "RegisterClassA",
        "AdjustWindowRectEx",  "CreateWindowExA",  "GetDC",          "ChoosePixelFormat",
        "SetPixelFormat",      "wglCreateContext", "wglMakeCurrent", "ShowWindow",
        "SetForegroundWindow", "SetFocus"};
    EXPECT_EQ(callsBetween("MessageBoxA", "BASS_Init"), creation) << "then start-up";
    // One more peek takes the quit message, then teardown undoes creation in reverse: context,
    // device context, window, class.
    EXPECT_EQ(callsBetween("PostQuitMessage", "none"),
              (Calls{"PeekMessageA", "wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                     "DestroyWindow", "UnregisterClassA"}));

    const ScriptedCall* question = firstCall("MessageBoxA");
    EXPECT_EQ(question->arguments,
              (Calls{"null", "Masz monitor?", "Pytanie od ktorego wiele zalezy!", "0x24"}));
    EXPECT_EQ(firstCall("GetModuleHandleA")->arguments, Calls{"null"});
    // 0x4001 is the module handle from the scripted platform. It has to be passed on to the icon,
    // the window, the class and finally the unregistering.
    EXPECT_EQ(firstCall("LoadIconA")->arguments, (Calls{"0x4001", "#101"}));
    EXPECT_EQ(firstCall("LoadCursorA")->arguments, (Calls{"null", "#32512"}));
    EXPECT_EQ(firstCall("AdjustWindowRectEx")->arguments,
              (Calls{"0", "0", "640", "480", "0x80c80000", "0", "0x40100"}));
    // The scripted frame widens 640 x 480 by 3 + 3 and 22 + 3.
    EXPECT_EQ(firstCall("CreateWindowExA")->arguments,
              (Calls{"0x40100", "OpenGL", title, "0x86c80000", "0", "0", "646", "505", "null",
                     "null", "0x4001", "null"}));
    EXPECT_EQ(firstCall("ShowWindow")->arguments, (Calls{"0x1001", "5"}));
    EXPECT_EQ(firstCall("UnregisterClassA")->arguments, (Calls{"OpenGL", "0x4001"}));

    const WNDCLASSA& windowClass = lastRegisteredClass();
    EXPECT_EQ(windowClass.style, 0x23u);
    EXPECT_EQ(windowClass.lpfnWndProc, &windowProc);
    EXPECT_EQ(windowClass.cbClsExtra, 0);
    EXPECT_EQ(windowClass.cbWndExtra, 0);
    EXPECT_EQ(windowClass.hInstance, reinterpret_cast<HINSTANCE>(0x4001));
    // The icon and cursor handles must be the ones the scripted load calls returned, so this ties
    // the class to those calls.
    EXPECT_EQ(windowClass.hIcon, reinterpret_cast<HICON>(0x5001));
    EXPECT_EQ(windowClass.hCursor, reinterpret_cast<HCURSOR>(0x5002));
    EXPECT_EQ(windowClass.hbrBackground, nullptr);
    EXPECT_EQ(windowClass.lpszMenuName, nullptr);
    EXPECT_STREQ(windowClass.lpszClassName, "OpenGL");
}

TEST_F(ShellTest, PixelFormatDescriptorAsksForDoubleBufferedRgbaWithDepthOnly) {
    answerMessageBoxes({IDNO});
    postScriptedMessage(WM_CLOSE);
    runShow();

    const PIXELFORMATDESCRIPTOR& descriptor = lastPixelFormatDescriptor();
    PIXELFORMATDESCRIPTOR expected = {};
    expected.nSize = 40;
    expected.nVersion = 1;
    expected.dwFlags = 0x25;
    expected.iPixelType = PFD_TYPE_RGBA;
    expected.cColorBits = 32;
    expected.cDepthBits = 32;
    expected.iLayerType = PFD_MAIN_PLANE;
    // Compares all 40 bytes, so each field not set above has to be zero in the show's descriptor
    // as well.
    EXPECT_EQ(std::memcmp(&descriptor, &expected, sizeof(expected)), 0);
    EXPECT_EQ(firstCall("SetPixelFormat")->arguments, (Calls{"0x2001", "1"}));
}

TEST_F(ShellTest, FullscreenRunRequestsTheModeHidesTheCursorAndRestoresBoth) {
    answerMessageBoxes({IDYES});
    postScriptedMessage(WM_CLOSE);

    EXPECT_EQ(runShow(), 0);

    DEVMODEA expected;
    // The whole structure is compared as raw bytes, so it is cleared with memset, which also
    // covers any padding.
    std::memset(&expected, 0, sizeof(expected));
    expected.dmSize = 148;
    expected.dmFields = 0x001C0000;
    expected.dmBitsPerPel = 32;
    expected.dmPelsWidth = 640;
    expected.dmPelsHeight = 480;
    EXPECT_EQ(std::memcmp(&lastDisplayModeRequest(), &expected, sizeof(expected)), 0);

    const ScriptedCall* create = firstCall("CreateWindowExA");
    EXPECT_EQ(create->arguments[0], "0x40000");
    EXPECT_EQ(create->arguments[3], "0x86000000");
    // In fullscreen the window is exactly as large as the mode, without the 6 and 25 pixels a
    // frame adds to the windowed size.
    EXPECT_EQ(create->arguments[6], "640");
    EXPECT_EQ(create->arguments[7], "480");
    // The slice ends at the first wglMakeCurrent of teardown, which shows that mode and cursor are
    // restored before the context is released.
    EXPECT_EQ(callsBetween("PostQuitMessage", "wglMakeCurrent"),
              (Calls{"PeekMessageA", "ChangeDisplaySettingsA", "ShowCursor"}));
    std::vector<ScriptedCall> modeChanges;
    for (const ScriptedCall& call : scriptedCalls()) {
        if (call.function == "ChangeDisplaySettingsA") {
            modeChanges.push_back(call);
        }
    }
    // The first change asks for the show's mode. The second passes null, with which Windows
    // returns to the mode stored in its settings.
    ASSERT_EQ(modeChanges.size(), 2u);
    EXPECT_EQ(modeChanges[0].arguments, (Calls{"mode", "0x4"}));
    EXPECT_EQ(modeChanges[1].arguments, (Calls{"null", "0x0"}));
    EXPECT_EQ(scriptedCursorCount(), 0);
}

// One teardown step that fails and the text that reports it.
struct TeardownFailure {
    const char* failingCall;
    const char* text;
};

class TeardownFailureTest : public ShellTest,
                            public testing::WithParamInterface<TeardownFailure> {};

TEST_P(TeardownFailureTest, ReportsTheStepAndGoesOn) {
    // Copied into a string that the hook captures by value, so the hook does not depend on this
    // local variable.
    const std::string failingCall = GetParam().failingCall;
    answerMessageBoxes({IDNO});
    postScriptedMessage(WM_CLOSE);
    // Armed once the loop is ending, so that creation succeeds.
    setScriptedCallHook([failingCall](const ScriptedCall& call) {
        // Some of these calls, wglMakeCurrent among them, also occur during creation. Armed
        // earlier, the failure would hit that call and the show would never start.
        if (call.function == "PostQuitMessage") {
            failNextCall(failingCall);
        }
    });

    // The user closed the show normally, so a failed teardown step is reported but does not change
    // the exit code.
    EXPECT_EQ(runShow(), 0);

    std::vector<ScriptedMessageBox> boxes = scriptedMessageBoxes();
    // The opening question and one report: the steps after the failed one succeed and stay silent.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, GetParam().text);
    EXPECT_EQ(boxes[1].caption, "SHUTDOWN ERROR");
    EXPECT_EQ(boxes[1].type, 0x40u);
    Calls teardown = callsBetween("PostQuitMessage", "none");
    // The report appears right in the sequence, at a different place for each failing step. With
    // it removed, all cases can be held against the same full list, which proves that no later
    // step was skipped.
    teardown.erase(std::remove(teardown.begin(), teardown.end(), "MessageBoxA"), teardown.end());
    EXPECT_EQ(teardown, (Calls{"PeekMessageA", "wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                               "DestroyWindow", "UnregisterClassA"}));
}

INSTANTIATE_TEST_SUITE_P(
    EachTeardownStep, TeardownFailureTest,
    testing::Values(TeardownFailure{"wglMakeCurrent", "Release Of DC And RC Failed."},
                    TeardownFailure{"wglDeleteContext", "Release Rendering Context Failed."},
                    TeardownFailure{"ReleaseDC", "Release Device Context Failed."},
                    TeardownFailure{"DestroyWindow", "Could Not Release hWnd."},
                    TeardownFailure{"UnregisterClassA", "Could Not Unregister Class."}),
    [](const testing::TestParamInfo<TeardownFailure>& testCase) {
        // The name of the failing call becomes the name of the case, so each call may appear only
        // once in the list above.
        return testCase.param.failingCall;
    });

}  // namespace
