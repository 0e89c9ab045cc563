// A stand-in for the frame on the main thread: reads every global that the tick writes, whole and
// without a lock, as fast as it can, until told to stop.
#pragma once

#include <atomic>
#include <thread>

class ThreadReader {
public:
    ThreadReader();
    ~ThreadReader();
    ThreadReader(const ThreadReader&) = delete;
    ThreadReader& operator=(const ThreadReader&) = delete;

    // Stops reading; returns how many passes over the globals were made.
    long stop();

private:
    std::atomic<bool> stopping{false};
    long passes = 0;
    std::thread thread;
};
