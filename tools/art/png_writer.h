// Writes 8-bit, non-interlaced PNG files: the subset the show's decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// PNG colour types.
enum PngColourType : uint8_t {
    pngGrey = 0,
    pngRgb = 2,
    pngPalette = 3,
    pngGreyAlpha = 4,
    pngRgba = 6,
};

// The image as RGBA bytes, top row first, width x height.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Encodes the image in the given colour type; grey types take the red channel, types without
// alpha drop it, and the palette type needs at most 256 distinct RGB colours (else false).
// Each row gets the filter with the smallest sum of absolute differences, so the files use all
// five filter types. Same input, same bytes.
bool encodePng(const RgbaImage& image, PngColourType colourType, std::vector<uint8_t>& out);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
