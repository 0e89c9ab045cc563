// Reading a tool's input whole, with a bound: an archive or an image comes in a regular file, and
// anything else (a named pipe nobody writes, /dev/zero, a folder) ends with an error at once
// instead of waiting or reading for ever; a huge file ends with an error instead of taking all
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Far above any archive or image of the show (a few MB), far below what would strain memory.
constexpr size_t largestInputFile = size_t(64) << 20;

// The whole of `path`. False with a one-line reason in *error when it cannot be opened or read,
// is not a regular file (a folder, a device, a pipe, a socket: refused without waiting for
// a writer), or holds more than largestInputFile bytes (reading stops there).
bool readInputFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);
