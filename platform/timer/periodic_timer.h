// A thread that calls a function every period, on absolute deadlines: each deadline is the
// previous one plus the period, so a late wake-up shortens the next wait instead of pushing every
// later call back, and the calls keep the period on average for as long as the thread runs.
// Calls never overlap: one thread makes them all, one after another.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class PeriodicTimer {
public:
    // Starts calling `call` every periodNanoseconds, the first time one period from now. A
    // one-shot timer calls once.
    PeriodicTimer(int64_t periodNanoseconds, bool periodic, std::function<void()> call);
    // Stops and waits for a call under way to end.
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    void stop();

private:
    void run();

    int64_t period;
    bool repeating;
    std::function<void()> callback;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
