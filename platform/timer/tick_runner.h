// Where the ticks that fall due under show time run: the one seam of platform/show_time.h. CMake
// compiles one of the two: tick_thread.cpp hands them to a thread of their own, as the multimedia
// timer runs its callback; ticks_inline.cpp, for the page, which has no second thread, runs them
// at once on the page's one thread.
#pragma once

#include <functional>

// Runs `ticks` there and returns when they are done.
void runDueTicks(const std::function<void()>& ticks);
