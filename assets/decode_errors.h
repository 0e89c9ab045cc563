// Error codes of the PNG decoder's error stack, in one place. The DEFLATE decoder reports its
// codes to the same stack. Any recorded code makes the decode fail; nothing reads them back.
#pragma once

// The first 8 bytes are not the PNG signature.
constexpr int pngErrorSignature = 1;
// The input ended before any image data was decoded, or image data came before the header.
constexpr int pngErrorNoImageData = 2;
// A stored block whose LEN is not the ones' complement of its NLEN.
constexpr int inflateErrorStoredLength = 3;
// Bit depth other than 8, an unknown colour type, a non-zero compression, filter or interlace
// method, or a size whose buffers do not fit in memory.
constexpr int pngErrorUnsupportedHeader = 4;
// A stream the decoder cannot follow without leaving its buffers: output past the end, a
// distance before the start, a code no table entry holds, a symbol outside the alphabet, more
// second-level tables than slots, or a repeated length with no length before it.
constexpr int inflateErrorCorruptStream = 5;
