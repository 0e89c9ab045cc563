// Implements platform/timer/due_ticks.h.
#include "platform/timer/due_ticks.h"

#include <cassert>

// The number is the index in timers; finished timers stay in the list, so numbers never shift.
size_t DueTicks::add(int64_t now, int64_t period, bool periodic) {
    assert(period > 0 && "a timer without a period would tick for ever at one moment");
    timers.push_back(Timer{now, period, now + period, periodic, false});
    return timers.size() - 1;
}

bool DueTicks::takeNextDue(int64_t until, size_t* timer, int64_t* due) {
    Timer* next = nullptr;
    for (Timer& candidate : timers) {
        // Strictly earlier only: among equals the first added keeps its place.
        if (!candidate.finished && candidate.nextDue <= until &&
            (next == nullptr || candidate.nextDue < next->nextDue)) {
            next = &candidate;
        }
    }
    if (next == nullptr) {
        return false;
    }
    *timer = static_cast<size_t>(next - timers.data());
    *due = next->nextDue;
    // One period from the due moment, not from until, so a long step loses no tick: with period 20
    // and until 50, calls give 20, then 40, and leave 60.
    next->nextDue += next->period;
    next->finished = !next->periodic;
    return true;
}

void DueTicks::rewind(int64_t now) {
    for (Timer& timer : timers) {
        const int64_t first = timer.setAt + timer.period;
        if (now < first) {
            timer.nextDue = first;
            timer.finished = false;
        } else if (timer.periodic) {
            // A tick due exactly at now counts as already run: set at 0 with period 20, now 40
            // gives 20 + 20 + 20 = 60.
            timer.nextDue = first + (now - first) / timer.period * timer.period + timer.period;
        } else {
            timer.nextDue = first;
            timer.finished = true;
        }
    }
}
