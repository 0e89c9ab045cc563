// Implements platform/show_time.h on every target: instead of a thread that sleeps, each timer
// keeps its next due moment in show time (platform/timer/due_ticks.h), and a move of show
// time runs every call that falls due, in order of due moment, where the ticks run
// (platform/timer/tick_runner.h).
#include "platform/show_time.h"

#include <atomic>
#include <cmath>
#include <vector>

#include "platform/timer/tick_runner.h"
#include "platform/timer/due_ticks.h"

namespace {

constexpr double nanosecondsPerSecond = 1e9;

std::atomic<bool> enabled{false};
// Written by the ticks' thread while the mover waits, read by the ticks and the music.
std::atomic<int64_t> nowNanoseconds{0};
// Touched only by the mover; cleared once the first step has reached it.
int64_t startNanoseconds = 0;
int64_t ticksAheadNanoseconds = 0;

// Touched by the thread that sets timers and moves show time, and by the ticks while it waits
// for them: the calls, in the order of the timers' numbers in dueTicks.
DueTicks dueTicks;
std::vector<std::function<void()>> timerCalls;

}  // namespace

void enableShowTime() {
    enabled = true;
}

bool showTimeEnabled() {
    return enabled;
}

void addShowTimeTimer(int64_t periodNanoseconds, bool periodic, std::function<void()> call) {
    dueTicks.add(nowNanoseconds, periodNanoseconds, periodic);
    timerCalls.push_back(std::move(call));
}

void setShowTimeStart(int64_t nanoseconds) {
    startNanoseconds = nanoseconds;
}

void advanceShowTime(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        return;
    }
    const int64_t step = std::llround(seconds * nanosecondsPerSecond);
    int64_t target = nowNanoseconds + step;
    // In whole steps, so that the frames after the start fall where a whole run draws them.
    if (target < startNanoseconds && step > 0) {
        target += (startNanoseconds - target + step - 1) / step * step;
    }
    startNanoseconds = 0;
    advanceShowTimeTo(target);
}

namespace {

void moveShowTime(int64_t target, int64_t ticksAhead) {
    if (target <= nowNanoseconds) {
        return;
    }
    // One hand-over for the whole step, not one per tick: a viewer's seek composes a thousand
    // ticks, and waking the tick thread for each cost more than the ticks themselves. The caller
    // waits meanwhile, so the timers are still touched by one thread at a time.
    const int64_t until = target + ticksAhead;
    runDueTicks([until] {
        dueTicks.runUntil(until, [](size_t timer, int64_t due) {
            nowNanoseconds = due;
            timerCalls[timer]();
        });
    });
    nowNanoseconds = target;
}

}  // namespace

void advanceShowTimeTo(int64_t target) {
    moveShowTime(target, ticksAheadNanoseconds);
}

void setShowTimeTicksAhead(int64_t nanoseconds) {
    ticksAheadNanoseconds = nanoseconds > 0 ? nanoseconds : 0;
}

void advanceShowTimeExactlyTo(int64_t target) {
    moveShowTime(target, 0);
}

void rewindShowTime() {
    nowNanoseconds = 0;
    dueTicks.rewind(0);
}

double showTimeSeconds() {
    return static_cast<double>(nowNanoseconds) / nanosecondsPerSecond;
}

int64_t showTimeNanoseconds() {
    return nowNanoseconds;
}
