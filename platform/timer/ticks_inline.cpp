// Implements platform/timer/tick_runner.h on the page: a page has no second thread without special
// headers, so the ticks run on its one thread, between frames, one after another as everywhere.
#include "platform/timer/tick_runner.h"

void runDueTicks(const std::function<void()>& ticks) {
    ticks();
}
