// The state the show's ticks build up, kept whole and put back, so that a viewer can go back to
// an earlier tick and compose any later one from it: the show provides these two
// (timeline/show_state.cpp); the platform's viewer calls them, on the thread that runs the ticks'
// callers while no tick runs.
#pragma once

#include <vector>

// Copies everything the ticks have written (the clocks, the samples, the schedule, the stars and
// the end flag) into `kept`.
void keepShowState(std::vector<unsigned char>& kept);

// Puts back a state that keepShowState took; a copy of another size changes nothing.
void restoreShowState(const std::vector<unsigned char>& kept);
