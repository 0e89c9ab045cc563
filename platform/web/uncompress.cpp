// Implements platform/web/zlib/zlib.h's uncompress over the show's own DEFLATE decoder
// (assets/inflate.h), which reads zlib streams the same way.
#include "platform/web/zlib/zlib.h"

#include "assets/inflate.h"

extern "C" int uncompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen) {
    if (dest == nullptr || destLen == nullptr || source == nullptr) {
        return Z_DATA_ERROR;
    }
    const uLongf capacity = *destLen;
    size_t produced = 0;
    if (!inflateBuffer(source, sourceLen, dest, capacity, &produced)) {
        *destLen = produced;
        return produced >= capacity ? Z_BUF_ERROR : Z_DATA_ERROR;
    }
    *destLen = produced;
    return Z_OK;
}
