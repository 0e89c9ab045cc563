// The DEFLATE decoder on any stream, into an output buffer whose size the input's first two
// bytes choose (their low 12 bits: up to 4 KB): it must end, and never leave its buffers or
// tables. A larger buffer only lets each input run longer through the same symbol loop: with
// 64 KB the target ran half as fast and reached no more edges. Copies from further back than
// the bytes produced so far are still tried, and refused.
#include <cstdint>
#include <cstdlib>

#include "assets/inflate.h"

// A short quarantine keeps freed memory in use: with the default 256 MB every allocation lands
// on fresh pages, and page faults, not decoding, would set the pace. Allocations beyond memory
// fail softly, returning null as in a normal build.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:quarantine_size_mb=16";
}

constexpr size_t largestCapacity = 0x0FFF;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    size_t capacity = (size_t(data[0]) | size_t(data[1]) << 8) & largestCapacity;
    // Exactly the capacity, so that the sanitizers catch a byte written past it.
    uint8_t* output = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
    size_t produced = 0;
    inflateBuffer(data + 2, size - 2, output, capacity, &produced);
    if (produced > capacity) {
        std::abort();
    }
    std::free(output);
    return 0;
}
