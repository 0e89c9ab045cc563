// Writing a tool's output without leaving a partial file, overwriting what a user had, writing
// through a planted link or onto a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Why `path` may not receive an output, or empty when it may: it exists and `force` is not
// given, or it exists and is not a regular file (a link, a device, a pipe, a folder), which is
// never replaced.
std::string reasonNotToReplace(const std::string& path, bool force);

// Writes the bytes into a new file beside `path` (mkstemp: created, never opened through a
// link) and moves it into place: without `force` only while nothing has the name (an atomic
// no-replace rename), with `force` only over a regular file. A failure leaves nothing behind.
// False with a one-line reason in *error.
bool writeOutputFile(const std::string& path, const uint8_t* data, size_t size, bool force,
                     std::string* error);

// Moves a finished file from `from` to `path` under the same rules; `from` is left as it was
// when the move fails.
bool moveIntoPlace(const std::string& from, const std::string& path, bool force,
                   std::string* error);

// A new empty folder beside `path` (same parent), named ".NAME.partial-XXXXXX", with the
// permissions a new folder gets. False with a one-line reason in *error.
bool createFolderBeside(const std::string& path, std::string* folder, std::string* error);
