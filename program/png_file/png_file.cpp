// Implements program/png_file/png_file.h: the signature, IHDR, one IDAT and IEND, each row
// filtered with Sub (the byte to its left subtracted) and compressed at zlib's fastest level, as
// the frames were with libpng: a recording writes a frame per tick, and compressing is most of a
// frame's cost (about 7 ms at 640 x 480 here, as with libpng, with the program's warm heap).
#include "program/png_file/png_file.h"

#include <zlib.h>

namespace {

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t bitDepth = 8;
constexpr uint8_t colourTypeRgb = 2;
constexpr uint8_t compressionDeflate = 0;
constexpr uint8_t filterMethodAdaptive = 0;  // each row starts with its own filter type
constexpr uint8_t interlaceNone = 0;
constexpr uint8_t filterTypeSub = 1;
constexpr int bytesPerPixel = 3;
constexpr int compressionLevel = 1;

void putBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value >> 24));
    out.push_back(uint8_t(value >> 16));
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// Length, type, data, and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    putBigEndian32(out, uint32_t(size));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) {
        out.insert(out.end(), data, data + size);
    }
    const uLong crc = crc32(0, out.data() + typeStart, uInt(4 + size));
    putBigEndian32(out, uint32_t(crc));
}

// Each row: its filter type, then every RGB byte less the one a pixel to its left (0 before the
// first pixel), modulo 256.
std::vector<uint8_t> filteredRows(const uint8_t* rgba, int width, int height, RowOrder order) {
    const size_t rowBytes = 1 + size_t(width) * bytesPerPixel;
    std::vector<uint8_t> rows(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y) {
        const int sourceRow = order == RowOrder::topFirst ? y : height - 1 - y;
        const uint8_t* pixel = rgba + size_t(sourceRow) * size_t(width) * 4;
        uint8_t* out = &rows[rowBytes * size_t(y)];
        *out++ = filterTypeSub;
        uint8_t red = 0;
        uint8_t green = 0;
        uint8_t blue = 0;
        for (int x = 0; x < width; ++x, pixel += 4, out += bytesPerPixel) {
            out[0] = uint8_t(pixel[0] - red);
            out[1] = uint8_t(pixel[1] - green);
            out[2] = uint8_t(pixel[2] - blue);
            red = pixel[0];
            green = pixel[1];
            blue = pixel[2];
        }
    }
    return rows;
}

}  // namespace

std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, RowOrder order) {
    if (rgba == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    const std::vector<uint8_t> rows = filteredRows(rgba, width, height, order);
    uLongf compressedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, rows.data(), uLong(rows.size()),
                  compressionLevel) != Z_OK) {
        return {};
    }

    std::vector<uint8_t> png(pngSignature, pngSignature + sizeof pngSignature);
    std::vector<uint8_t> header;
    putBigEndian32(header, uint32_t(width));
    putBigEndian32(header, uint32_t(height));
    header.push_back(bitDepth);
    header.push_back(colourTypeRgb);
    header.push_back(compressionDeflate);
    header.push_back(filterMethodAdaptive);
    header.push_back(interlaceNone);
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", compressed.data(), compressedSize);
    putChunk(png, "IEND", nullptr, 0);
    return png;
}
