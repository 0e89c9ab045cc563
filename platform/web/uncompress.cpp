// Implements platform/web/zlib/zlib.h's uncompress over the browser's own zlib
// (DecompressionStream), as the Linux build uses the system's.
#include "platform/web/zlib/zlib.h"

#include "platform/web/page.h"

extern "C" int uncompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen) {
    if (dest == nullptr || destLen == nullptr || source == nullptr) {
        return Z_DATA_ERROR;
    }
    uint32_t produced = 0;
    const int result = page_inflate(source, sourceLen, dest, *destLen, &produced);
    *destLen = produced;
    return result;
}
