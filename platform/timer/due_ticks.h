// Which timer ticks fall due when show time moves: each timer ticks every period after the moment
// it was set, and a step of show time runs every tick due up to its end, in order of due moment
// (the timer set first among ticks due at the same moment). Used by timeSetEvent's stand-ins
// under show time (platform/timer/ and platform/web/); times are in nanoseconds of show time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DueTicks {
public:
    // A timer set at `now` whose first tick falls one period later; a one-shot timer ticks once.
    // Returns its number: 0 for the first timer added, then 1, 2...
    size_t add(int64_t now, int64_t period, bool periodic);

    // Calls runTick(timer, dueMoment) for every tick due at or before `until`, one after another.
    // runTick may add timers.
    template <typename RunTick>
    void runUntil(int64_t until, RunTick&& runTick) {
        size_t timer = 0;
        int64_t due = 0;
        while (takeNextDue(until, &timer, &due)) {
            runTick(timer, due);
        }
    }

    // The tick due first at or before `until`, taken: its timer's next tick moves one period on.
    // False when no tick is due by then.
    bool takeNextDue(int64_t until, size_t* timer, int64_t* due);

    // Takes every timer back to an earlier moment: its next tick is again the first one after
    // `now` on its own grid, and a one-shot timer not due by then ticks again. A viewer that goes
    // back composes the show again from there.
    void rewind(int64_t now);

private:
    struct Timer {
        int64_t setAt;
        int64_t period;
        int64_t nextDue;
        bool periodic;
        bool finished;
    };
    std::vector<Timer> timers;
};
