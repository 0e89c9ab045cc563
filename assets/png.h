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

// Absolute bounds on the image a header may describe, checked before anything is allocated. The
// bound that the file's size sets (its bytes can inflate to at most 1032 times as many) grows
// with the file, and a stream packed again grows with it: a 26 KB archive once asked for 35
// images of 16384 x 16384. A caller that draws the image passes its own largest side.
struct PngLimits {
    uint32_t largestSide;        // width and height each at most this
    uint64_t largestPixelCount;  // width x height at most this
};

// The show's largest image is 512 x 512. Four times its side, 2048 x 2048 (16 MiB of RGBA, and
// as much again of raw rows while decoding), leaves the art room to grow, and keeps the worst
// image a header can ask for to a few tens of milliseconds and about 33 MiB.
constexpr uint64_t pngPixelBudget = uint64_t(2048) * 2048;
// A header's width and height are below 2^31: a caller with no side of its own takes any.
constexpr PngLimits pngDefaultLimits = {0x7FFFFFFFu, pngPixelBudget};

// A new image that the caller releases with freeDecodedImage, or null when the bytes do not
// decode or the header asks for more than `limits`. Grey and RGB pixels get alpha 0; palette
// pixels take the palette's alpha (tRNS).
DecodedImage* decodePng(const uint8_t* bytes, size_t size,
                        const PngLimits& limits = pngDefaultLimits);

void freeDecodedImage(DecodedImage* image);
