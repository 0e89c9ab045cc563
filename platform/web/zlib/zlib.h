// The zlib functions the program calls, for the browser build, where emscripten would have to
// fetch zlib as a port: uncompress (to inflate an archive entry) and compress2 (to make a PNG)
// over the browser's own zlib, crc32 (the PNG chunks' check) computed here.
// platform/web/uncompress.cpp and platform/web/compress.cpp implement them.
#pragma once

#define ZLIB_VERSION "1.1.4"
#define Z_OK 0
#define Z_MEM_ERROR (-4)
#define Z_BUF_ERROR (-5)
#define Z_DATA_ERROR (-3)

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef uLong uLongf;

#ifdef __cplusplus
extern "C" {
#endif
// Inflates the zlib stream source[0 .. sourceLen) into dest, which holds *destLen bytes;
// *destLen becomes the length inflated. Z_OK, Z_BUF_ERROR (dest too small) or Z_DATA_ERROR.
int uncompress(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen);

// Compresses source[0 .. sourceLen) into a zlib stream in dest, which holds *destLen bytes;
// *destLen becomes the stream's length. The browser picks the level. Z_OK, Z_BUF_ERROR (dest too
// small) or Z_MEM_ERROR.
int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level);
// What dest must hold for any sourceLen bytes.
uLong compressBound(uLong sourceLen);

// The CRC-32 of buf[0 .. len) continued from `crc` (0 to start).
uLong crc32(uLong crc, const Bytef* buf, uInt len);
#ifdef __cplusplus
}
#endif
