// timeSetEvent's timers while show time is on (platform/show_time.h).
#pragma once

#include <cstdint>
#include <functional>

// Calls `call` on the tick thread each time show time passes the next multiple of the period
// after now (once, when not periodic). Called on the thread that advances show time.
void addShowTimeTimer(int64_t periodNanoseconds, bool periodic, std::function<void()> call);
