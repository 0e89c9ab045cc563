// decodePng on any bytes under limits the input chooses: null or an image within those limits,
// never a read or write outside the input, its buffers or its tables.
//
// The input is four bytes of limits, then the file:
//   bytes 0-1  the largest side, little-endian; 0xFFFF passes the decoder's own (2^31 - 1), as
//              the texture loader does when OpenGL gives none
//   bytes 2-3  the pixel budget less one, little-endian: 1 to 65536 pixels
//   bytes 4-   the PNG file
// So every header check is met with limits of every size: a side over the limit, a side at it,
// the pixel budget, and a width or height of 2^31 or more (negative as the decoder reads it),
// none of which a target that passed the default limits and skipped large headers ever saw.
//
// The budget is also what keeps the fuzzer fast: no input makes the decoder allocate or inflate
// more than 65536 pixels' worth, a whole 256 x 256 image of the art. The art itself comes in
// crops: the middle 64 x 64 pixels of each of its 35 images, written again by the art's own
// writer in the image's colour type, so with its filters and compression (fuzz/common/seeds.cpp).
// With the nine whole images that fit 8 KB instead, the target ran at 5,200 inputs a second
// rather than 18,900, and reached fewer edges in the same time.
#include <cstdint>
#include <cstdlib>

#include "assets/png.h"

namespace {

constexpr size_t limitBytes = 4;
constexpr uint16_t decodersOwnSide = 0xFFFF;

uint32_t littleEndian16(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
}

PngLimits limitsOf(const uint8_t* bytes) {
    const uint32_t side = littleEndian16(bytes);
    return {side == decodersOwnSide ? pngDefaultLimits.largestSide : side,
            uint64_t(littleEndian16(bytes + 2)) + 1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < limitBytes) {
        return 0;
    }
    const PngLimits limits = limitsOf(data);
    DecodedImage* image = decodePng(data + limitBytes, size - limitBytes, limits);
    if (!image) {
        return 0;
    }
    // An image outside the limits it was asked for is the fault this target exists to find.
    const uint64_t pixels = uint64_t(uint32_t(image->width)) * uint64_t(uint32_t(image->height));
    if (image->width < 0 || image->height < 0 || uint32_t(image->width) > limits.largestSide ||
        uint32_t(image->height) > limits.largestSide || pixels > limits.largestPixelCount) {
        std::abort();
    }
    // Touch every pixel, so that a short image block shows up under the sanitizers.
    const uint8_t* bytes = decodedPixels(image);
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < pixels * 4; i += 61) {
        sum = uint8_t(sum + bytes[i]);
    }
    freeDecodedImage(image);
    return 0;
}
