// The one zlib function the show calls (uncompress, to inflate an archive entry), for the browser
// build, where emscripten would have to fetch zlib as a port. platform/web/uncompress.cpp
// implements it over the browser's own zlib.
#pragma once

#define ZLIB_VERSION "1.1.4"
#define Z_OK 0
#define Z_MEM_ERROR (-4)
#define Z_BUF_ERROR (-5)
#define Z_DATA_ERROR (-3)

typedef unsigned char Bytef;
typedef unsigned long uLong;
typedef uLong uLongf;

#ifdef __cplusplus
extern "C" {
#endif
// Inflates the zlib stream source[0 .. sourceLen) into dest, which holds *destLen bytes;
// *destLen becomes the length inflated. Z_OK, Z_BUF_ERROR (dest too small) or Z_DATA_ERROR.
int uncompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen);
#ifdef __cplusplus
}
#endif
