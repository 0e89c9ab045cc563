// Reading a tool's input whole, with a bound: an endless input (/dev/zero, a pipe that never
// closes) or a huge one ends with an error instead of taking all memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Far above any archive or image of the show (a few MB), far below what would strain memory.
constexpr size_t largestInputFile = size_t(64) << 20;

// The whole of `path`. False with a one-line reason in *error when it cannot be opened or read,
// is a folder or a device, or holds more than largestInputFile bytes (reading stops there).
bool readInputFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);
