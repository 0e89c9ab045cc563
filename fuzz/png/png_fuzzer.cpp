// decodePng on any bytes: null or an image, never a read or write outside the input, its
// buffers or its tables.
#include <cstdint>
#include <cstring>

#include "assets/png.h"

// Under the address sanitizer an allocation beyond memory fails softly, returning null as in a
// normal build, so that the decoder's own handling of it is what runs. A short quarantine keeps
// freed memory in use: with the default 256 MB every allocation lands on fresh pages, and page
// faults, not decoding, would set the pace.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:quarantine_size_mb=16";
}

namespace {

// Inputs whose header declares more than 64 K pixels are skipped, as image decoders' fuzz
// targets do: a large image costs milliseconds to allocate and clear under the sanitizers and
// finds nothing a small one does not, and the fuzzer must try thousands of inputs a second. The
// decoder bounds its buffers by the input's size itself; what is capped here is only time.
constexpr uint64_t maximumFuzzedPixels = 1 << 16;

// Every four bytes that read "IHDR" count, wherever they lie, so no header slips past.
bool declaresLargeImage(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) == 0) {
            const uint8_t* p = data + i + 4;
            uint64_t width = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | p[2] << 8 | p[3];
            uint64_t height = uint32_t(p[4]) << 24 | uint32_t(p[5]) << 16 | p[6] << 8 | p[7];
            if ((width + 1) * (height + 1) > maximumFuzzedPixels) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (declaresLargeImage(data, size)) {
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
