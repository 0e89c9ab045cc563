// Writing a tool's output without leaving a partial file or overwriting what a user had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to a fresh file beside `path` and renames it into place, so a failure leaves
// nothing behind. An existing `path` is refused unless `force`. False with *error set on failure.
bool writeOutputFile(const std::string& path, const uint8_t* data, size_t size, bool force,
                     std::string* error);
