// Implements platform/win32/png_encode.h.
#include "platform/win32/png_encode.h"

#include <zlib.h>

#include <cstring>

namespace {

// Builds a PNG in memory: the rows are copied without alpha, each behind a filter byte, and
// compressed as one zlib stream. The signature comes first, then the header, data and end chunks,
// each framed by putChunk with its length and checksum.
constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t bitDepth = 8;
constexpr uint8_t colourTypeRgb = 2;
constexpr uint8_t filterNone = 0;
constexpr int bytesPerPixel = 3;

void putBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// Length, type, data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    // The length counts the data alone, not the type or the CRC.
    putBigEndian32(out, uint32_t(size));
    // Taken after the length is written, so that the CRC starts at the type. It is an offset, not
    // a pointer, because the inserts below may move the vector's memory.
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0, out.data() + typeStart, uInt(4 + size));
    putBigEndian32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    // One filter byte comes before the pixels: a row 2 pixels wide takes 1 + 2 * 3 = 7 bytes.
    const size_t rowBytes = 1 + size_t(width) * bytesPerPixel;
    std::vector<uint8_t> rows(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &rows[rowBytes * size_t(y)];
        row[0] = filterNone;
        const uint8_t* source = rgba + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            std::memcpy(row + 1 + size_t(x) * bytesPerPixel, source + size_t(x) * 4, bytesPerPixel);
        }
    }
    // compressBound gives the worst case for the buffer; compress2 then overwrites this with the
    // real length, which the IDAT chunk must use because the vector keeps its larger size.
    uLongf compressedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, rows.data(), uLong(rows.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }

    std::vector<uint8_t> png(pngSignature, pngSignature + sizeof pngSignature);
    std::vector<uint8_t> header;
    putBigEndian32(header, uint32_t(width));
    putBigEndian32(header, uint32_t(height));
    header.push_back(bitDepth);
    header.push_back(colourTypeRgb);
    header.push_back(0);  // Compression: deflate.
    header.push_back(0);  // Filter method: adaptive, each row its own filter type.
    header.push_back(0);  // Interlace: none.
    // The format wants IHDR first and IEND last.
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", compressed.data(), compressedSize);
    putChunk(png, "IEND", nullptr, 0);
    return png;
}
