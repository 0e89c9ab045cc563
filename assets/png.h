// The show's own PNG decoder for the subset its images use: 8 bits per sample, no interlacing,
// colour types 0, 2, 3, 4 and 6.
#pragma once

#include <cstddef>
#include <cstdint>

// One heap block: the two sizes, then width x height pixels of R, G, B, A, bottom row first.
struct DecodedImage {
    int32_t width;
    int32_t height;
};

inline uint8_t* decodedPixels(DecodedImage* image) {
    return reinterpret_cast<uint8_t*>(image + 1);
}

// A new image that the caller releases with freeDecodedImage, or null when the bytes do not
// decode. Grey and RGB pixels get alpha 0; palette pixels take the palette's alpha (tRNS).
DecodedImage* decodePng(const uint8_t* bytes, size_t size);

void freeDecodedImage(DecodedImage* image);
