// Which timer ticks fall due as show time moves, in which order, and again after a rewind.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/timer/due_ticks.h"

namespace {

// Timers as (set at, period, periodic); ticks as (timer number, due moment).
struct TimerSet {
    // The moment the timer is set, not its first tick: set at 5 with a period of 20, it first
    // ticks at 25.
    int64_t now;
    int64_t period;
    bool periodic;
};
using Tick = std::pair<size_t, int64_t>;

// The outer lists of steps and ticksOfEachStep run in parallel, one list of ticks for each step,
// empty where nothing falls due.
struct DueTicksCase {
    const char* name;
    std::vector<TimerSet> timers;
    std::vector<int64_t> steps;  // show time after each step
    std::vector<std::vector<Tick>> ticksOfEachStep;
};

class DueTicksTest : public testing::TestWithParam<DueTicksCase> {};

// One DueTicks object lives through all steps of a case, so each step must yield just the ticks
// since the step before. With steps 21, 39, 40 and a period of 20, the tick at 20 may not come
// back at 39.
TEST_P(DueTicksTest, RunsExactlyTheTicksDueInEachStep) {
    const DueTicksCase& c = GetParam();
    DueTicks dueTicks;
    for (size_t k = 0; k < c.timers.size(); ++k) {
        // Timers are numbered from 0 in the order they are added; the expected ticks refer to them
        // by that number.
        EXPECT_EQ(dueTicks.add(c.timers[k].now, c.timers[k].period, c.timers[k].periodic), k);
    }
    // Stops the test here on a mismatch, since the loop below indexes both lists by the same step.
    ASSERT_EQ(c.steps.size(), c.ticksOfEachStep.size());
    for (size_t step = 0; step < c.steps.size(); ++step) {
        std::vector<Tick> ran;
        dueTicks.runUntil(c.steps[step],
                          [&ran](size_t timer, int64_t due) { ran.emplace_back(timer, due); });
        EXPECT_EQ(ran, c.ticksOfEachStep[step]) << "step to " << c.steps[step];
    }
}

// The names become part of the test names, so they must be unique and hold no spaces. In the
// interleaving case both timers are due at 60, and timer 0 goes first because it was added first.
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

// The callback adds a timer while runUntil is still running, so the set of timers must be able to
// grow in mid-run. The new timer is set at 20, the due moment, not at 50, the end of the step; it
// therefore ticks at 30, 40 and 50 within the same call.
TEST(DueTicksReentryTest, TimerSetByATickTicksOnePeriodAfterThatTick) {
    DueTicks dueTicks;
    dueTicks.add(0, 20, false);
    std::vector<Tick> ran;
    dueTicks.runUntil(50, [&](size_t timer, int64_t due) {
        ran.emplace_back(timer, due);
        if (timer == 0) {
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
    // A tick exactly at the rewound moment counts as already run: going back to 45 does not repeat
    // the one at 45, and going back to 50 does not repeat the one-shot timer.
    const std::vector<std::pair<int64_t, std::vector<Tick>>> rewinds = {
        {0, firstPass},
        {45, {{1, 50}, {0, 65}, {0, 85}}},
        {50, {{0, 65}, {0, 85}}},
        {100, {}},
    };
    // Each round ends at 100 again, so every rewind starts from the same moment.
    for (const auto& [moment, expected] : rewinds) {
        dueTicks.rewind(moment);
        std::vector<Tick> ran;
        dueTicks.runUntil(100, [&](size_t timer, int64_t due) { ran.emplace_back(timer, due); });
        EXPECT_EQ(ran, expected) << "rewound to " << moment;
    }
}

}  // namespace
