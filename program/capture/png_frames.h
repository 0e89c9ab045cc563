// Numbered PNG frames in a folder, for people who want the pictures rather than a video.
#pragma once

#include <cstdint>
#include <string>

// "frame_000000.png" for frame 0, and so on: sorted by name they are in show order.
std::string frameFileName(uint64_t frameNumber);

// Whether `folder` holds frames of an earlier run (any "frame_*.png"); `first` gets one's name.
bool folderHoldsFrames(const std::string& folder, std::string& first);

// Removes the earlier run's frames from `folder`: regular files named "frame_*.png" only, never
// what a link points to. False, with the reason in `error`, when one cannot be removed.
bool removeEarlierFrames(const std::string& folder, std::string& error);

// Writes a top-first RGBA frame as an RGB PNG to `path`: encoded in memory, then written as an
// output file (program/output_file/output_file.h) in place of a regular file of that name, so a
// file under the final name is always complete. False with one line, "cannot write PATH:
// REASON", in `error`.
bool writePngFrame(const std::string& path, const uint8_t* rgba, int width, int height,
                   std::string& error);
