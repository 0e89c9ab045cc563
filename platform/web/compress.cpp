// Implements compress2 and compressBound of platform/web/zlib/zlib.h over the browser's own zlib
// (CompressionStream), and crc32, which the browser does not offer, as zlib computes it.
#include "platform/web/zlib/zlib.h"

#include <cstdint>

#include "platform/web/page.h"

extern "C" int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int) {
    if (dest == nullptr || destLen == nullptr || (source == nullptr && sourceLen != 0)) {
        return Z_MEM_ERROR;
    }
    uint32_t produced = 0;
    const int result = page_deflate(source, sourceLen, dest, *destLen, &produced);
    *destLen = produced;
    return result;
}

// zlib's own bound: stored blocks at worst, five bytes of each 16 KiB, and the stream's header
// and check.
extern "C" uLong compressBound(uLong sourceLen) {
    return sourceLen + (sourceLen >> 12) + (sourceLen >> 14) + (sourceLen >> 25) + 13;
}

// The reflected CRC-32 of zlib and PNG (polynomial 0xEDB88320), a byte at a time.
extern "C" uLong crc32(uLong crc, const Bytef* buf, uInt len) {
    static uint32_t table[256];
    if (table[1] == 0) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
    }
    uint32_t c = static_cast<uint32_t>(crc) ^ 0xFFFFFFFFu;
    for (uInt i = 0; i < len; ++i) {
        c = table[(c ^ buf[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}
