/*
 * Puts one prefixed line on standard error for whichever thread asks first. A flag checked after
 * trying a timed lock decides who writes, and the write loop runs before that lock is let go.
 */
#include "program/capture/interruption_line.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

std::timed_mutex lineLock;
bool lineWritten = false;

void writeAll(const std::string& text) {
    const char* bytes = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = write(STDERR_FILENO, bytes, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes += written;
        left -= size_t(written);
    }
}

}  // namespace

void sayInterruptionOnce(const std::string& message) {
    // Standard error blocked (a full pipe nobody reads) must not hold the other thread for ever.
    std::unique_lock<std::timed_mutex> hold(lineLock, std::defer_lock);
    (void)hold.try_lock_for(std::chrono::seconds(1));
    // Set before the write, so a failed write is not tried again by a later caller.
    if (!lineWritten) {
        lineWritten = true;
        writeAll("davirize: " + message + "\n");
    }
}
