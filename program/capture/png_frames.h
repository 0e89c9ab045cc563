// Numbered PNG frames in a folder, for people who want the pictures rather than a video.
#pragma once

#include <cstdint>
#include <string>

// "frame_000000.png" for frame 0, and so on: sorted by name they are in show order.
std::string frameFileName(uint64_t frameNumber);

// Writes a top-first RGBA frame as an RGB PNG to `path`: encoded in memory, then written as an
// output file (program/output_file/output_file.h) in place of a regular file of that name, so a
// file under the final name is always complete. False with one line, "cannot write PATH:
// REASON", in `error`.
bool writePngFrame(const std::string& path, const uint8_t* rgba, int width, int height,
                   std::string& error);
