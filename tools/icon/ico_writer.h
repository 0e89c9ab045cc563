// Windows icon files: an icon directory followed by palette bitmaps with their transparency
// masks.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/art/canvas.h"

struct IconImage {
    const Canvas* canvas;
    int bitsPerPixel;  // 4 (the 16 standard colours) or 8 (a fixed 256-colour palette)
};

// Each image keeps its size; pixels of less than half coverage become transparent.
std::vector<uint8_t> encodeIco(const std::vector<IconImage>& images);
