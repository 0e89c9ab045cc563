// Building test inputs in the open: DEFLATE streams field by field, PNG files chunk by chunk,
// archives entry by entry, zlib streams and libpng-encoded PNGs as oracles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Bits go out from the low end of each byte, as DEFLATE reads them.
class BitWriter {
public:
    void putBits(uint32_t value, int count);
    // A Huffman code goes out from its most significant bit.
    void putCode(uint32_t code, int length);
    void alignToByte();
    void putByte(uint8_t byte);
    Bytes finish();

private:
    Bytes bytes_;
    int used_ = 8;
};

// Fixed-code symbols of RFC 1951 section 3.2.6.
void putFixedLiteralLength(BitWriter& out, int symbol);
// Starts a zlib stream: CMF 0x78, FLG 0x01.
void putZlibHeader(BitWriter& out);

Bytes zlibCompress(const Bytes& data, int level, int strategy = 0);

// A zlib stream of `count` zero bytes, built without holding them: one fixed-code block of a
// literal 0, then matches of 258 at distance 1 (13 bits each, about 160 bytes out per byte in),
// literals for the rest. The image data of an all-black grey picture of any size.
Bytes zlibStreamOfZeros(uint64_t count);

// One entry of a test archive. The whole 128-byte name field is written: a shorter name is padded
// with zeros, a longer one cut.
struct ArchiveTestEntry {
    std::string name;
    Bytes contents;
    uint32_t statedUncompressedSize = UINT32_MAX;  // UINT32_MAX: the true size
    bool corruptData = false;                      // flips bytes of the stored zlib stream
};

// An archive in the show's format (docs/archive-format.md): a zero header, the entry count, then
// each entry with its contents compressed at zlib level 9. The count is that of `entries` unless
// given.
Bytes archiveOf(const std::vector<ArchiveTestEntry>& entries);
Bytes archiveOf(const std::vector<ArchiveTestEntry>& entries, int32_t entryCount);

struct PngChunk {
    std::string type;
    Bytes data;
};

Bytes pngHeaderData(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                    uint8_t compression = 0, uint8_t filter = 0, uint8_t interlace = 0);
// Signature, then each chunk with its length and CRC.
Bytes pngFile(const std::vector<PngChunk>& chunks);
// A file of one IHDR, IDAT chunks carrying `stream` in pieces of the given sizes (the last piece
// takes the rest), then IEND.
Bytes pngWithSplitData(const Bytes& header, const Bytes& stream,
                       const std::vector<size_t>& pieces = {});

// A grey image, all black, of width x height, its data a zlibStreamOfZeros: the file of a deflate
// bomb when the size is large (16384 x 16384 is 256 MiB of pixels in 1.7 MB).
Bytes blackGreyPng(uint32_t width, uint32_t height);

struct LibpngImage {
    int width = 0;
    int height = 0;
    int colourType = 0;  // PNG_COLOR_TYPE_*
    Bytes samples;       // rows top first, 8-bit samples, no filter bytes
    Bytes palette;       // R, G, B triples
    Bytes transparency;  // tRNS for palette images
};

// libpng as the encoder: one filter (PNG_FILTER_* or PNG_ALL_FILTERS) and zlib level.
Bytes encodeWithLibpng(const LibpngImage& image, int filters, int level);

// libpng as the oracle: the file decoded to R, G, B, A bottom row first with the show's alpha
// rules (0 for grey and RGB, the palette's alpha for indices). False when libpng refuses it.
bool decodeWithLibpng(const Bytes& png, int* width, int* height, Bytes* rgba);
