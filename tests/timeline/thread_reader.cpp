/*
 * Reads the globals on a thread of its own from construction until stop() raises the flag and
 * joins.
 */
#include "tests/timeline/thread_reader.h"

#include "timeline/star_burst.h"
#include "common/shared_state.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

namespace {

// Keeps the reads from being optimised away.
std::atomic<double> sink{0};

double readEverything() {
    double sum = animTime + levelLeft + levelRight + currentPart + slideIndex + fadeLevel +
                 quitRequested + starsActive;
    for (const Star& star : stars) {
        sum += star.x + star.y + star.alpha;
    }
    return sum;
}

}  // namespace

ThreadReader::ThreadReader() {
    thread = std::thread([this] {
        while (!stopping) {
            sink = sink + readEverything();
            ++passes;
        }
    });
}

ThreadReader::~ThreadReader() {
    stop();
}

long ThreadReader::stop() {
    stopping = true;
    // Lets the destructor call stop() again after a test already has; joining twice would throw.
    if (thread.joinable()) {
        thread.join();
    }
    // A plain counter, which is why it is read after the join, when the thread has finished
    // writing it.
    return passes;
}
