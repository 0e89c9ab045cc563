// The DEFLATE decoder on any stream, into an output buffer whose size the input's first two
// bytes choose: it must end, and never leave its buffers or tables.
#include <cstdint>
#include <cstdlib>

#include "assets/inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    size_t capacity = (size_t(data[0]) | size_t(data[1]) << 8) * 16;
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
