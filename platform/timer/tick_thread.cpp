// Implements platform/timer/tick_runner.h where the program has threads: the ticks run on a thread
// of their own, as the multimedia timer's callback does, while the caller waits.
#include "platform/timer/tick_runner.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Runs the call it is handed and says when it is done. The thread is never joined; like the
// multimedia timer it ends with the process, so its state is never destroyed.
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

void runDueTicks(const std::function<void()>& ticks) {
    tickThread().run(ticks);
}
