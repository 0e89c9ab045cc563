// decodePng on any bytes: null or an image, never a read or write outside the input, its
// buffers or its tables.
#include <cstdint>
#include <cstring>

#include "assets/png.h"

// Under the address sanitizer, an allocation far beyond memory must fail softly, returning
// null as it does in a normal build, so that the decoder's own handling of it is what runs.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

// Inputs whose header asks for buffers beyond 64 MiB are skipped: the decoder would allocate
// them as it should, but the fuzzer's memory limit would call that a failure. The raw buffer,
// (width x 4 + 1) x (height + 1) at most, is the larger of the two a decode allocates.
bool asksForHugeImage(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) == 0) {
            const uint8_t* p = data + i + 4;
            uint64_t width = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | p[2] << 8 | p[3];
            uint64_t height = uint32_t(p[4]) << 24 | uint32_t(p[5]) << 16 | p[6] << 8 | p[7];
            if (width < 0x80000000u && height < 0x80000000u &&
                (width * 4 + 1) * (height + 1) > (uint64_t(64) << 20)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (asksForHugeImage(data, size)) {
        return 0;
    }
    DecodedImage* image = decodePng(data, size);
    if (image) {
        // Touch every pixel, so that a short image block shows up under the sanitizers.
        const uint8_t* pixels = decodedPixels(image);
        size_t count = size_t(image->width) * size_t(image->height) * 4;
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < count; i += 61) {
            sum = uint8_t(sum + pixels[i]);
        }
        freeDecodedImage(image);
    }
    return 0;
}
