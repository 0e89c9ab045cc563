// Implements platform/show_time.h, and timeSetEvent's timers while show time is on: instead of
// a thread that sleeps, each timer keeps its next due moment in show time
// (platform/win32_standin/due_ticks.h), and advanceShowTime hands every call that falls due to the
// tick thread in order of due moment.
#include "platform/show_time.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/timer/show_time_timers.h"
#include "platform/win32_standin/due_ticks.h"

namespace {

constexpr double nanosecondsPerSecond = 1e9;

std::atomic<bool> enabled{false};
std::atomic<int64_t> nowNanoseconds{0};
// Touched only by the main thread; cleared once the first step has reached it.
int64_t startNanoseconds = 0;

// Touched by the thread that creates timers and advances show time (the main thread), and by the
// tick thread while that thread waits for it: the calls, in the order of the timers' numbers in
// dueTicks.
DueTicks dueTicks;
std::vector<std::function<void()>> timerCalls;

// The tick thread: runs the call it is handed and says when it is done. The tick thread is never
// joined; like the multimedia timer it ends with the process, so its state is never destroyed.
struct TickThread {
    std::mutex mutex;
    std::condition_variable changed;
    const std::function<void()>* pending = nullptr;
    bool started = false;

    void runForever() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return pending != nullptr; });
            const std::function<void()>* call = pending;
            lock.unlock();
            (*call)();
            lock.lock();
            pending = nullptr;
            changed.notify_all();
        }
    }

    void run(const std::function<void()>& call) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!started) {
            std::thread([this] { runForever(); }).detach();
            started = true;
        }
        pending = &call;
        changed.notify_all();
        changed.wait(lock, [this] { return pending == nullptr; });
    }
};

TickThread& tickThread() {
    static TickThread* thread = new TickThread;
    return *thread;
}

}  // namespace

void enableShowTime() {
    enabled = true;
}

bool showTimeEnabled() {
    return enabled;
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

void advanceShowTimeTo(int64_t target) {
    if (target <= nowNanoseconds) {
        return;
    }
    // One hand-over for the whole step, not one per tick: a viewer's seek composes a thousand
    // ticks, and waking the tick thread for each cost more than the ticks themselves. The caller
    // waits meanwhile, so the timers are still touched by one thread at a time.
    const std::function<void()> runDueTicks = [target] {
        dueTicks.runUntil(target, [](size_t timer, int64_t due) {
            nowNanoseconds = due;
            timerCalls[timer]();
        });
    };
    tickThread().run(runDueTicks);
    nowNanoseconds = target;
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

void addShowTimeTimer(int64_t periodNanoseconds, bool periodic, std::function<void()> call) {
    dueTicks.add(nowNanoseconds, periodNanoseconds, periodic);
    timerCalls.push_back(std::move(call));
}
