/*
 * Runs the show from start-up to tear-down through WinMain on the scripted platform, then checks
 * the recorded calls, the shared flags and the exit code. Messages and the call hook have to be in
 * place before runShow, which returns after the loop has ended; whatever must happen in mid-run,
 * such as a key tap at the second frame, is done by the hook when a given call comes by. The later
 * tests skip the loop and hand single messages straight to windowProc.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/shell/shell_fixture.h"

namespace {

const WPARAM escapeKey = VK_ESCAPE;

class MainLoopTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Has to follow the base SetUp, which resets the scripted platform that holds the answer.
        answerMessageBoxes({IDNO});
    }

    // Ends the run by closing the window once `function` has been called `count` times.
    static void closeAfter(const std::string& function, int count) {
        // The counter lives on the heap because the hook runs after closeAfter has returned.
        // Testing for equality posts the close once: with a count of 2 the second call posts it
        // and the third does not. A count of 0 would not end the run, since the first call already
        // makes the counter 1.
        auto calls = std::make_shared<int>(0);
        setScriptedCallHook([function, count, calls](const ScriptedCall& call) {
            if (call.function == function && ++*calls == count) {
                postScriptedMessage(WM_CLOSE);
            }
        });
    }
};

TEST_F(MainLoopTest, EscapeHeldEndsAtTheFirstEmptyPassWithExitCodeZero) {
    postScriptedMessage(WM_KEYDOWN, escapeKey);
    // Releases another key, so Escape still counts as held when the queue runs empty.
    postScriptedMessage(WM_KEYUP, 'A');

    // Not the wParam of the last message taken (the key-up's 'A' here): a normal end is 0.
    EXPECT_EQ(runShow(), 0);

    // Both messages are dispatched first, then the empty pass looks at Escape before it draws,
    // hence two dispatches and no frame.
    EXPECT_EQ(countScriptedCalls("SwapBuffers"), 0);
    EXPECT_EQ(countScriptedCalls("DispatchMessageA"), 2);
    EXPECT_EQ(countScriptedCalls("UnregisterClassA"), 1);
    EXPECT_EQ(quitRequested, 1);
}

// A quick tap (xdotool key Escape) puts both messages in the queue before the loop next finds
// it empty; the press is remembered until the loop has looked.
TEST_F(MainLoopTest, EscapeTappedBetweenTwoFramesEndsAtTheNextEmptyPass) {
    auto frames = std::make_shared<int>(0);
    setScriptedCallHook([frames](const ScriptedCall& call) {
        if (call.function != "SwapBuffers") {
            return;
        }
        // Posted from inside the second swap, so the loop takes the press and the release before
        // its next empty pass. By then the key flag is back at 0 and the remembered press alone
        // can end the run.
        if (++*frames == 2) {
            postScriptedMessage(WM_KEYDOWN, escapeKey);
            postScriptedMessage(WM_KEYUP, escapeKey);
        } else if (*frames == 50) {
            // A way out if the tap goes unnoticed: the run then ends at frame 50 and the counts
            // below fail, where it would otherwise loop on.
            postScriptedMessage(WM_CLOSE);
        }
    });

    EXPECT_EQ(runShow(), 0);

    EXPECT_EQ(countScriptedCalls("SwapBuffers"), 2);
    // WM_CLOSE leads to PostQuitMessage, so a count of 0 shows that Escape ended the run and not
    // the close at frame 50.
    EXPECT_EQ(countScriptedCalls("PostQuitMessage"), 0);
    EXPECT_EQ(keyDown[escapeKey], 0);
    EXPECT_EQ(quitRequested, 1);
}

TEST_F(MainLoopTest, CloseEndsWithExitCodeZeroWithoutDestroyingTheWindowFirst) {
    postScriptedMessage(WM_CLOSE);

    EXPECT_EQ(runShow(), 0);

    // The one PeekMessageA takes the quit message; the next call already belongs to the tear-down.
    // A DestroyWindow made by the close handler after posting the quit would show up in this list.
    EXPECT_EQ(callsBetween("PostQuitMessage", "wglMakeCurrent"),
              std::vector<std::string>{"PeekMessageA"});
    EXPECT_EQ(countScriptedCalls("DestroyWindow"), 1);
}

TEST_F(MainLoopTest, CloseCommandOfTheSystemMenuEndsTheShow) {
    // windowProc passes this command on to DefWindowProcA, which on Windows answers it with
    // WM_CLOSE; the quit depends on that detour.
    postScriptedMessage(WM_SYSCOMMAND, SC_CLOSE);

    EXPECT_EQ(runShow(), 0);

    EXPECT_EQ(countScriptedCalls("PostQuitMessage"), 1);
}

TEST_F(MainLoopTest, MinimisedDrawsNothingAndIgnoresEscape) {
    // The high word of wParam is the minimised flag, and it decides here: the same WA_INACTIVE
    // with a 0 there leaves windowActive true in the next test.
    postScriptedMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1));
    postScriptedMessage(WM_KEYDOWN, escapeKey);
    // Counts polls because a minimised window makes no swaps to count. Two of the 50 take the
    // queued messages, which leaves plenty of empty passes in which Escape could wrongly end the
    // run.
    closeAfter("PeekMessageA", 50);

    EXPECT_EQ(runShow(), 0);

    EXPECT_FALSE(windowActive);
    EXPECT_EQ(countScriptedCalls("SwapBuffers"), 0);
    // Shows that the close ended the run, not Escape.
    EXPECT_EQ(countScriptedCalls("PostQuitMessage"), 1);
}

TEST_F(MainLoopTest, DeactivatedButNotMinimisedGoesOnDrawing) {
    postScriptedMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0));
    closeAfter("SwapBuffers", 2);

    EXPECT_EQ(runShow(), 0);

    EXPECT_TRUE(windowActive);
    EXPECT_EQ(countScriptedCalls("SwapBuffers"), 2);
}

TEST_F(MainLoopTest, RestoredWindowDrawsAgain) {
    // Both messages are taken before the first empty pass, so the window is active again by the
    // time a frame is due.
    postScriptedMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1));
    postScriptedMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0));
    closeAfter("SwapBuffers", 1);

    EXPECT_EQ(runShow(), 0);

    EXPECT_EQ(countScriptedCalls("SwapBuffers"), 1);
}

struct QuitFromTick {
    const char* during;  // the call in which the other thread sets quitRequested
    // Enough to keep the queue filled past the third call, or 0 where frames are wanted, as they
    // are drawn when the queue is empty.
    int queuedMessages;
};

class QuitFromTickTest : public MainLoopTest, public testing::WithParamInterface<QuitFromTick> {};

TEST_P(QuitFromTickTest, EndsAfterAtMostOneMoreMessageOrFrame) {
    for (int i = 0; i < GetParam().queuedMessages; ++i) {
        postScriptedMessage(WM_KEYUP, 'A');
    }
    const std::string during = GetParam().during;
    auto seen = std::make_shared<int>(0);
    // Stays at -1 until the flag is set, then counts the messages dispatched and frames swapped
    // from there on.
    auto handledAfter = std::make_shared<int>(-1);
    setScriptedCallHook([during, seen, handledAfter](const ScriptedCall& call) {
        // Stands before the trigger below so that the call in which the flag goes up is not
        // counted itself. With PeekMessageA as the trigger, the message just taken may still be
        // dispatched, which gives the 1 that is allowed.
        if (*handledAfter >= 0 &&
            (call.function == "DispatchMessageA" || call.function == "SwapBuffers")) {
            ++*handledAfter;
        }
        if (call.function == during && ++*seen == 3) {
            // Written from a second thread, as a timer tick would do it. The join makes sure the
            // flag is set before the loop goes on, so the count after it is exact.
            std::thread tick([] { quitRequested = 1; });
            tick.join();
            *handledAfter = 0;
        }
    });

    runShow();

    EXPECT_LE(*handledAfter, 1);
    // Still -1 if the chosen call came fewer than three times; the upper bound alone would pass
    // then.
    EXPECT_GE(*handledAfter, 0);
    EXPECT_EQ(countScriptedCalls("UnregisterClassA"), 1);
}

INSTANTIATE_TEST_SUITE_P(WhileMessagesWaitOrFramesRun, QuitFromTickTest,
                         testing::Values(QuitFromTick{"PeekMessageA", 10},
                                         QuitFromTick{"DispatchMessageA", 10},
                                         QuitFromTick{"SwapBuffers", 0}));

TEST_F(MainLoopTest, EndOfShowBeforeAnyMessageExitsWithZero) {
    setScriptedCallHook([](const ScriptedCall& call) {
        // Playback is the last start-up call before the first poll, so the flag is up when the
        // loop is reached. The loop has to test it before polling, and the exit code has to be 0
        // although no message was ever taken.
        if (call.function == "BASS_StreamPlay") {
            quitRequested = 1;
        }
    });

    EXPECT_EQ(runShow(), 0);

    EXPECT_EQ(countScriptedCalls("PeekMessageA"), 0);
    EXPECT_EQ(countScriptedCalls("DestroyWindow"), 1);
}

TEST_F(MainLoopTest, StartUpRunsOnceBeforeTheFirstMessage) {
    postScriptedMessage(WM_CLOSE);

    runShow();

    // Both end points are left out of the list. The timer has to be requested before playback
    // starts.
    EXPECT_EQ(callsBetween("SetFocus", "PeekMessageA"),
              (std::vector<std::string>{"BASS_Init", "BASS_StreamCreateFile", "BASS_Start",
                                        "timeSetEvent", "BASS_StreamPlay"}));
}

struct WindowMessage {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    UINT message;
    WPARAM wParam;
    bool passedOn;  // to DefWindowProcA
};

class WindowProcTest : public ShellTest, public testing::WithParamInterface<WindowMessage> {};

TEST_P(WindowProcTest, SwallowsOnlyWhatTheShowHandles) {
    const WindowMessage& message = GetParam();
    // The result is 0 for both kinds of message; the number of DefWindowProcA calls tells a
    // swallowed one from one passed on.
    EXPECT_EQ(windowProc(nullptr, message.message, message.wParam, 0), 0);
    EXPECT_EQ(countScriptedCalls("DefWindowProcA"), message.passedOn ? 1 : 0);
}

// WM_SYSCOMMAND comes four times because its wParam decides: the screen saver and monitor power
// commands are held back, while move and close go on to the system.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowProcTest,
    testing::Values(WindowMessage{"ScreenSaver", WM_SYSCOMMAND, SC_SCREENSAVE, false},
                    WindowMessage{"MonitorPower", WM_SYSCOMMAND, SC_MONITORPOWER, false},
                    WindowMessage{"LeftClick", WM_LBUTTONDOWN, 0, false},
                    WindowMessage{"Size", WM_SIZE, 0, false},
                    WindowMessage{"Activate", WM_ACTIVATE, 0, false},
                    WindowMessage{"KeyDown", WM_KEYDOWN, 'A', false},
                    WindowMessage{"KeyUp", WM_KEYUP, 'A', false},
                    WindowMessage{"Close", WM_CLOSE, 0, false},
                    WindowMessage{"MoveCommand", WM_SYSCOMMAND, 0xF010, true},
                    WindowMessage{"CloseCommand", WM_SYSCOMMAND, SC_CLOSE, true},
                    WindowMessage{"Paint", 0x000F, 0, true}),
    [](const testing::TestParamInfo<WindowMessage>& testCase) { return testCase.param.name; });

TEST_F(ShellTest, KeyFlagsFollowTheLastMessageOfEachKey) {
    windowProc(nullptr, WM_KEYDOWN, 'A', 0);
    windowProc(nullptr, WM_KEYDOWN, 'B', 0);
    windowProc(nullptr, WM_KEYUP, 'A', 0);
    // The highest code that fits the table of 256 flags.
    windowProc(nullptr, WM_KEYDOWN, 255, 0);

    EXPECT_EQ(keyDown[0x41], 0);
    EXPECT_EQ(keyDown[0x42], 1);
    EXPECT_EQ(keyDown[255], 1);
}

TEST_F(ShellTest, KeyCodeBeyondTheTableIsIgnored) {
    uint8_t before[256];
    std::memcpy(before, keyDown, sizeof(before));

    windowProc(nullptr, WM_KEYDOWN, 256, 0);
    // The low 16 bits are 0, so a handler that cut the code down before checking it would set flag
    // 0 and change the table.
    windowProc(nullptr, WM_KEYDOWN, 0x10000, 0);

    EXPECT_EQ(std::memcmp(before, keyDown, sizeof(before)), 0);
}

}  // namespace
