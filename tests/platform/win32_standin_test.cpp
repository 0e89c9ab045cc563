// The Win32 stand-in core on its own, with this file as its backend: the queue every non-Windows
// backend shares (post, peek, drop a window's messages, quit, a close asked for by a signal), the
// message boxes answered in advance, and which timer ticks fall due as show time moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The core's own DispatchMessageA, beneath the front.
#include "platform/backend_viewer.h"
#include "platform/win32_standin/backend_hooks.h"
#include "platform/win32_standin/due_ticks.h"
#include "platform/win32_standin/message_boxes.h"
#include "platform/win32_standin/message_queue.h"

namespace {

// What this test backend's hooks saw and do.
std::vector<MSG> pendingInput;
// Counts runs of takeBackendEvents, which lets a test check that a single peek polled the backend
// once.
int eventPolls = 0;
std::vector<std::string> boxesShown;
std::vector<MSG> received;

// Time and cursor position stay zero, since the tests compare only the window, the id and the two
// parameters.
MSG message(HWND window, UINT id, WPARAM wParam = 0, LPARAM lParam = 0) {
    return MSG{window, id, wParam, lParam, 0, {}};
}

// Records the message and answers 7, a value that stands apart from the 0 DispatchMessageA gives
// when no procedure runs, so a test can tell from the result alone whether this was reached.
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

// The hook through which the core collects backend input during a peek. Input waits in
// pendingInput until then and enters the queue by postWindowMessage, in the order it was added.
void takeBackendEvents() {
    ++eventPolls;
    for (const MSG& input : pendingInput) {
        postWindowMessage(input.hwnd, input.message, input.wParam, input.lParam);
    }
    // Without this, a later poll would post the same input again.
    pendingInput.clear();
}

// Runs only for a box that has no answer in advance. IDOK is not a button of an MB_YESNO box, so a
// test that gets it knows the answer came from here.
int showUnansweredMessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    boxesShown.push_back(text);
    return IDOK;
}

namespace {

// The queue and the records above are global to the program, so they are cleared on both sides of
// a test: windows or messages left by one test would change the counts and order seen in the next.
class MessageQueueTest : public testing::Test {
protected:
    void SetUp() override { forgetEverything(); }
    void TearDown() override { forgetEverything(); }

    static void forgetEverything() {
        resetMessageQueue();
        pendingInput.clear();
        eventPolls = 0;
        boxesShown.clear();
        received.clear();
    }

    // Empties the queue and returns the ids in the order they came out. PeekMessageA returns true
    // for WM_QUIT too, unlike GetMessageA, so the loop carries on past a quit and lists it with
    // the rest.
    static std::vector<UINT> drainedIds() {
        std::vector<UINT> ids;
        MSG taken;
        while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
            ids.push_back(taken.message);
        }
        return ids;
    }
};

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
    // Only the key release is left, so the first peek neither removed the key press nor made a
    // second copy of it.
    EXPECT_EQ(drainedIds(), std::vector<UINT>{WM_KEYUP});
    EXPECT_FALSE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, BackendInputArrivesInTheSamePeek) {
    attachWindow(firstWindow, recordingProcedure);
    // Goes to the backend and not into the queue, so the peek below can find it only if it polls
    // the backend before it decides that nothing is waiting.
    pendingInput.push_back(message(firstWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)));

    MSG taken = {};
    ASSERT_TRUE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.message, UINT{WM_SIZE});
    EXPECT_EQ(eventPolls, 1);
}

TEST_F(MessageQueueTest, DestroyedWindowsMessagesAreDroppedAndOthersKept) {
    attachWindow(firstWindow, recordingProcedure);
    attachWindow(secondWindow, recordingProcedure);
    postWindowMessage(firstWindow, WM_KEYDOWN, 'A', 1);
    postWindowMessage(secondWindow, WM_KEYDOWN, 'B', 1);
    // Placed between the first window's two messages and bound to no window, so it must survive
    // when that window's messages are dropped.
    PostQuitMessage(0);
    postWindowMessage(firstWindow, WM_KEYUP, 'A', 1);

    // The queue goes from first down, second down, quit, first up to second down, quit: the kept
    // messages hold their order.
    detachWindow(firstWindow);

    MSG taken = {};
    ASSERT_TRUE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.hwnd, secondWindow);
    EXPECT_EQ(drainedIds(), std::vector<UINT>{WM_QUIT});
    // taken still holds the second window's key press, because drainedIds reads into a message of
    // its own.
    EXPECT_EQ(DispatchMessageA(&taken), 7);
    const MSG toDetached = message(firstWindow, WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(DispatchMessageA(&toDetached), 0) << "a destroyed window's procedure never runs";
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].hwnd, secondWindow);
}

TEST_F(MessageQueueTest, QuitCarriesTheExitCodeAndNoWindow) {
    PostQuitMessage(3);
    MSG taken = {};
    ASSERT_TRUE(PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(taken.message, UINT{WM_QUIT});
    EXPECT_EQ(taken.wParam, WPARAM{3});
    EXPECT_EQ(taken.hwnd, nullptr);
    // A quit has no window, so there is no procedure to run and the result is 0.
    EXPECT_EQ(DispatchMessageA(&taken), 0);
    EXPECT_TRUE(received.empty());
}

TEST_F(MessageQueueTest, MessageQueuedFirstOvertakesTheQueue) {
    postWindowMessage(firstWindow, WM_KEYDOWN, 'A', 1);
    // Goes ahead of the key press that was posted earlier. Neither message needs an attached
    // window to be queued and taken out.
    postWindowMessageFirst(nullptr, WM_QUIT, 99, 0);
    EXPECT_EQ(drainedIds(), (std::vector<UINT>{WM_QUIT, WM_KEYDOWN}));
}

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

// A false result says that no window can take the close now, not that the request is lost: it
// stays pending through an empty peek and reaches the first window attached later.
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
    // One attached window is enough for true; the answer changes once the second is detached as
    // well.
    EXPECT_TRUE(requestCloseFromSignal());
    detachWindow(secondWindow);
    EXPECT_FALSE(requestCloseFromSignal());
}

TEST_F(MessageQueueTest, CloseCommandReachesTheProcedureAsClose) {
    attachWindow(firstWindow, recordingProcedure);
    // The procedure is called directly, with no peek or dispatch in between. The result is 0 and
    // not the procedure's 7.
    EXPECT_EQ(DefWindowProcA(firstWindow, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_EQ(DefWindowProcA(firstWindow, WM_KEYDOWN, VK_ESCAPE, 0), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, UINT{WM_CLOSE});
}

TEST_F(MessageQueueTest, BoxAnsweredInAdvanceIsNeverShown) {
    // The answer is tied to the box's text: the same text gets IDNO without reaching the hook,
    // while a different text goes to showUnansweredMessageBox.
    answerMessageBoxInAdvance("answered in advance?", IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "answered in advance?", "test", MB_YESNO), IDNO);
    EXPECT_TRUE(boxesShown.empty());
    EXPECT_EQ(MessageBoxA(nullptr, "not answered?", "test", MB_YESNO), IDOK);
    EXPECT_EQ(boxesShown, std::vector<std::string>{"not answered?"});
}

// Timers as (set at, period, periodic); ticks as (timer number, due moment).
struct TimerSet {
    int64_t now;
    // Distance from the moment of setting to the first tick, and between later ticks if the timer
    // is periodic.
    int64_t period;
    bool periodic;
};
using Tick = std::pair<size_t, int64_t>;

struct DueTicksCase {
    const char* name;
    std::vector<TimerSet> timers;
    // These are absolute moments, not lengths: {20, 40} runs to 20 and then on to 40.
    std::vector<int64_t> steps;  // show time after each step
    std::vector<std::vector<Tick>> ticksOfEachStep;
};

class DueTicksTest : public testing::TestWithParam<DueTicksCase> {};

TEST_P(DueTicksTest, RunsExactlyTheTicksDueInEachStep) {
    const DueTicksCase& c = GetParam();
    DueTicks dueTicks;
    for (size_t k = 0; k < c.timers.size(); ++k) {
        // Timers are numbered from 0 in the order they are added, and the expected ticks refer to
        // them by that number.
        EXPECT_EQ(dueTicks.add(c.timers[k].now, c.timers[k].period, c.timers[k].periodic), k);
    }
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(c.steps.size(), c.ticksOfEachStep.size());
    for (size_t step = 0; step < c.steps.size(); ++step) {
        std::vector<Tick> ran;
        // The end moment is included, and a tick run in one step is not run again in the next. The
        // callback gets the tick's own due moment, not the end of the step: a step to 65 with
        // period 20 reports 20, 40 and 60.
        dueTicks.runUntil(c.steps[step],
                          [&ran](size_t timer, int64_t due) { ran.emplace_back(timer, due); });
        EXPECT_EQ(ran, c.ticksOfEachStep[step]) << "step to " << c.steps[step];
    }
}

// In the interleaving case both timers fall due at 60, and timer 0 goes first because it was set
// first. The case names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DueTicksTest,
    testing::Values(
        DueTicksCase{"StepShortOfThePeriodRunsNothing", {{0, 20, true}}, {19}, {{}}},
        DueTicksCase{
            "StepLandingOnTheDueMomentRunsIt", {{0, 20, true}}, {20, 40}, {{{0, 20}}, {{0, 40}}}},
        DueTicksCase{"StepJustPastTheDueMomentRunsItOnce",
                     {{0, 20, true}},
                     {21, 39, 40},
                     {{{0, 20}}, {}, {{0, 40}}}},
        DueTicksCase{"LongStepRunsEveryTickDueInItInOrder",
                     {{0, 20, true}},
                     {65},
                     {{{0, 20}, {0, 40}, {0, 60}}}},
        DueTicksCase{"FirstTickFallsOnePeriodAfterTheTimerIsSet",
                     {{5, 20, true}},
                     {24, 25},
                     {{}, {{0, 25}}}},
        DueTicksCase{"OneShotTimerTicksOnce", {{0, 20, false}}, {100, 200}, {{{0, 20}}, {}}},
        DueTicksCase{"TimersInterleaveByDueMomentFirstSetFirstAmongEquals",
                     {{0, 20, true}, {0, 30, true}},
                     {60},
                     {{{0, 20}, {1, 30}, {0, 40}, {0, 60}, {1, 60}}}}),
    [](const testing::TestParamInfo<DueTicksCase>& param) { return param.param.name; });

TEST(DueTicksReentryTest, TimerSetByATickTicksOnePeriodAfterThatTick) {
    DueTicks dueTicks;
    dueTicks.add(0, 20, false);
    std::vector<Tick> ran;
    // The callback adds a timer while runUntil is still working, so runUntil has to notice new
    // timers before it finishes. Timer 1, set at 20 with period 10, still ticks at 30, 40 and 50
    // within this same step.
    dueTicks.runUntil(50, [&](size_t timer, int64_t due) {
        ran.emplace_back(timer, due);
        if (timer == 0) {
            // Counting from due and not from the step's end keeps the timing independent of step
            // length: set at 50, the new timer would first tick at 60, outside this step.
            dueTicks.add(due, 10, true);
        }
    });
    EXPECT_EQ(ran, (std::vector<Tick>{{0, 20}, {1, 30}, {1, 40}, {1, 50}}));
}

// Going back replays exactly the ticks of the first pass: a periodic timer set at 5 ticks at 25,
// 45... again, and a one-shot timer due after the rewound moment ticks once more.
TEST(DueTicksRewindTest, RewoundTimersTickAgainOnTheirOwnGrid) {
    DueTicks dueTicks;
    dueTicks.add(5, 20, true);
    dueTicks.add(0, 50, false);
    std::vector<Tick> firstPass;
    dueTicks.runUntil(100, [&](size_t timer, int64_t due) { firstPass.emplace_back(timer, due); });
    // The first pass gives 25, 45, 50, 65 and 85, with timer 1 at 50. Only ticks later than the
    // rewound moment run again: going back to 45 does not repeat 45 but does repeat the one-shot
    // at 50, while going back to 50 leaves the one-shot done.
    const std::vector<std::pair<int64_t, std::vector<Tick>>> rewinds = {
        {0, firstPass},
        {45, {{1, 50}, {0, 65}, {0, 85}}},
        {50, {{0, 65}, {0, 85}}},
        {100, {}},
    };
    for (const auto& [moment, expected] : rewinds) {
        // One DueTicks serves all the rounds. Each run ends at 100, so the next rewind starts from
        // the same moment as the one before.
        dueTicks.rewind(moment);
        std::vector<Tick> ran;
        dueTicks.runUntil(100, [&](size_t timer, int64_t due) { ran.emplace_back(timer, due); });
        EXPECT_EQ(ran, expected) << "rewound to " << moment;
    }
}

}  // namespace
