// Numbered PNG frames in a folder, for people who want the pictures rather than a video.
#pragma once

#include <cstdint>
#include <string>

// "frame_000000.png" for frame 0, and so on: sorted by name they are in show order.
std::string frameFileName(uint64_t frameNumber);

// Writes a top-first RGBA frame as an RGB PNG to `path`, through a temporary name in the same
// folder, so that a file under the final name is always complete. False, with the reason in
// `error`, when it cannot be written.
bool writePngFrame(const std::string& path, const uint8_t* rgba, int width, int height,
                   std::string& error);
