// Error codes of the two decoders, in one place. The DEFLATE decoder returns one of its codes to
// its caller; the PNG decoder pushes its own and the DEFLATE decoder's on its error stack, where
// any recorded code makes the decode fail and nothing reads them back.
#pragma once

// The first 8 bytes are not the PNG signature.
constexpr int pngErrorSignature = 1;
// No image data: the chunks ended (at IEND or the end of the input) before an IDAT chunk, or an
// IDAT chunk came before the header.
constexpr int pngErrorNoImageData = 2;
// A stored block whose LEN is not the ones' complement of its NLEN.
constexpr int inflateErrorStoredLength = 3;
// A header the decoder does not take: a bit depth other than 8, an unknown colour type, a non-zero
// compression, filter or interlace method, a width or height of 2^31 or more, a size beyond the
// caller's limits (a side longer than its largest, more pixels than its budget), or a size whose
// image data is more than the file's bytes can inflate to or whose pixels could not be addressed.
constexpr int pngErrorUnsupportedHeader = 4;
// A stream the decoder cannot follow without leaving its buffers: output past the end, a
// distance before the start, a code no table entry holds, a symbol outside the alphabet, more
// second-level tables than slots, or a repeated length with no length before it.
constexpr int inflateErrorCorruptStream = 5;
// The input ended inside the stream, before the output that the caller needs was written.
constexpr int inflateErrorInputEnded = 6;
// The image data's stream ended before it gave every row of the image.
constexpr int pngErrorImageIncomplete = 7;
// Either decoder: a table or a buffer could not be allocated.
constexpr int decodeErrorNoMemory = 8;
