// The DEFLATE decoder on any stream, into an output buffer whose size the input's first two
// bytes choose (their low 12 bits: up to 4 KB): it must end, never leave its buffers or tables,
// and give zlib's bytes wherever zlib, the reference, decodes the stream within that buffer.
//
// The rest of the input is a zlib stream, as the decoder takes it: two header bytes, which the
// decoder does not look at, then raw DEFLATE data. zlib is given that raw data alone (a raw
// inflate, no header and no Adler-32), so a mutation of the data is compared, not thrown away
// by a checksum that no longer matches. Where zlib refuses the data, or needs more room than the
// buffer, the result is ours to choose and the sanitizers are the oracle.
//
// A larger buffer only lets each input run longer through the same symbol loop: with 64 KB the
// target ran half as fast and reached no more edges. Copies from further back than the bytes
// produced so far are still tried, and refused.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "assets/inflate.h"

namespace {

constexpr size_t largestCapacity = 0x0FFF;
constexpr size_t capacityBytes = 2;
constexpr size_t zlibHeaderBytes = 2;  // CMF and FLG

// What zlib makes of raw DEFLATE data into `capacity` bytes: the bytes it produced, true when
// the last block ended within them.
bool zlibInflatesRaw(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                     size_t* produced) {
    z_stream z = {};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return false;
    }
    z.next_in = const_cast<Bytef*>(input);
    z.avail_in = uInt(inputSize);
    z.next_out = output;
    z.avail_out = uInt(capacity);
    const int status = inflate(&z, Z_FINISH);
    *produced = capacity - z.avail_out;
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < capacityBytes) {
        return 0;
    }
    const size_t capacity = (size_t(data[0]) | size_t(data[1]) << 8) & largestCapacity;
    const uint8_t* stream = data + capacityBytes;
    const size_t streamSize = size - capacityBytes;
    // Exactly the capacity, so that the sanitizers catch a byte written past it.
    uint8_t* output = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
    size_t produced = 0;
    const bool decoded = inflateBuffer(stream, streamSize, output, capacity, &produced);
    if (produced > capacity) {
        std::abort();
    }
    if (streamSize >= zlibHeaderBytes) {
        uint8_t* reference = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
        size_t referenceSize = 0;
        if (zlibInflatesRaw(stream + zlibHeaderBytes, streamSize - zlibHeaderBytes, reference,
                            capacity, &referenceSize) &&
            (!decoded || produced != referenceSize ||
             std::memcmp(output, reference, referenceSize) != 0)) {
            std::abort();
        }
        std::free(reference);
    }
    std::free(output);
    return 0;
}
