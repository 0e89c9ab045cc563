// A screenshot of the Windows viewer as a new file in the current folder, never over an earlier
// one: the first free of NAME.png, NAME-2.png, NAME-3.png, ...
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The number-th candidate for `name` (which ends in ".png"): the name itself for 1, then
// NAME-2.png, NAME-3.png, ...
std::string numberedFileName(const std::string& name, int number);

// Windows only. Writes `bytes` under a hidden name first and moves the whole file to the first
// free candidate, so a file under a screenshot's name is always complete and nothing is replaced.
// Returns the name written, or empty with one line, "cannot write NAME: REASON", in `error`.
std::string writeNewScreenshot(const std::string& name, const std::vector<uint8_t>& bytes,
                               std::string& error);
