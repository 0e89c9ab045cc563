#include "assets/png.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "assets/decode_errors.h"
#include "assets/inflate.h"
#include "assets/inflate_stream.h"
#include "assets/png_filters.h"
#include "assets/png_input.h"

PngWorkingState pngState;
void* (*pngAllocate)(size_t size) = std::malloc;

namespace {

constexpr uint8_t pngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

constexpr uint32_t chunkType(const char (&letters)[5]) {
    return uint32_t(uint8_t(letters[0])) << 24 | uint32_t(uint8_t(letters[1])) << 16 |
           uint32_t(uint8_t(letters[2])) << 8 | uint32_t(uint8_t(letters[3]));
}

constexpr uint32_t chunkIHDR = chunkType("IHDR");
constexpr uint32_t chunkIDAT = chunkType("IDAT");
constexpr uint32_t chunkIEND = chunkType("IEND");
constexpr uint32_t chunkPLTE = chunkType("PLTE");
constexpr uint32_t chunktRNS = chunkType("tRNS");

// Colour types, as IHDR states them.
constexpr int colourTypeGreyscale = 0;
constexpr int colourTypeTruecolour = 2;
constexpr int colourTypeIndexedColour = 3;
constexpr int colourTypeGreyscaleWithAlpha = 4;
constexpr int colourTypeTruecolourWithAlpha = 6;

// The chunk-boundary test of readByte is hoisted into readLimit; this keeps the two in step.
void setChunkEnd(int32_t length) {
    PngWorkingState& s = pngState;
    assert(s.cursor <= s.inputEnd);
    bool reachable = length >= 0 && size_t(length) <= size_t(s.inputEnd - s.cursor);
    s.chunkEnd = reachable ? s.cursor + length : nullptr;
    s.readLimit = reachable ? s.chunkEnd : s.inputEnd;
}

void clearChunkEnd() {
    pngState.chunkEnd = nullptr;
    pngState.readLimit = pngState.inputEnd;
}

// Reads and drops `length` bytes; running out of input sets inputDone as readByte would.
void skipBytes(int32_t length) {
    PngWorkingState& s = pngState;
    if (length <= 0) {
        return;
    }
    if (size_t(length) > size_t(s.inputEnd - s.cursor)) {
        s.cursor = s.inputEnd;
        s.inputDone = true;
        return;
    }
    s.cursor += length;
}

bool readSignature() {
    for (uint8_t expected : pngSignature) {
        if (readByte() != expected) {
            recordError(pngErrorSignature);
            return false;
        }
    }
    return true;
}

int bytesPerPixelOf(int colourType) {
    switch (colourType) {
        case colourTypeGreyscale:
            return 1;
        case colourTypeTruecolour:
            return 3;
        case colourTypeIndexedColour:
            return 1;  // a palette index
        case colourTypeGreyscaleWithAlpha:
            return 2;
        case colourTypeTruecolourWithAlpha:
            return 4;
        default:
            return 0;
    }
}

void readHeader() {
    PngWorkingState& s = pngState;
    // Width. Height.
    s.width = int32_t(readBigEndian32());
    s.height = int32_t(readBigEndian32());
    // Bit depth: rows are laid out one byte per sample, so only 8 bits decode truly.
    s.bitDepth = readByte();
    if (s.bitDepth != 8) {
        recordError(pngErrorUnsupportedHeader);
    }
    // Colour type.
    s.colourType = readByte();
    s.bytesPerPixel = bytesPerPixelOf(s.colourType);
    if (s.bytesPerPixel == 0) {
        recordError(pngErrorUnsupportedHeader);
    }
    // Compression method. Filter method. Interlace method.
    for (int i = 0; i < 3; ++i) {
        if (readByte() != 0) {
            recordError(pngErrorUnsupportedHeader);
        }
    }
    if (s.errorCount != 0) {
        return;
    }
    // The raw buffer holds height + 1 rows of a filter byte and width x bytesPerPixel samples;
    // the image needs height of them. Sizes whose image data is more than the input's bytes can
    // inflate to are refused before anything is allocated: a file can hold no such image (and
    // so are images whose pixels would not fit in memory). The buffer is cut to that bound too,
    // since no stream of this input can write past it. The caller's limits (its largest side,
    // its pixel budget) bound the image whatever the file's size.
    uint64_t pixelCount = uint64_t(uint32_t(s.width)) * uint64_t(uint32_t(s.height));
    uint64_t rowBytes = uint64_t(uint32_t(s.width)) * uint64_t(s.bytesPerPixel) + 1;
    uint64_t imageDataSize = rowBytes * uint64_t(uint32_t(s.height));
    uint64_t inflateLimit = maxInflatedSize(size_t(s.inputEnd - s.inputStart));
    uint64_t imageSize = pixelCount * 4;
    if (s.width < 0 || s.height < 0 || uint32_t(s.width) > s.limits.largestSide ||
        uint32_t(s.height) > s.limits.largestSide || pixelCount > s.limits.largestPixelCount ||
        imageDataSize > inflateLimit || imageSize > SIZE_MAX - sizeof(DecodedImage)) {
        recordError(pngErrorUnsupportedHeader);
        return;
    }
    uint64_t rawSize = imageDataSize + rowBytes;
    // A second header replaces the first one's buffer.
    std::free(s.rawBuffer);
    s.imageDataSize = size_t(imageDataSize);
    s.rawSize = size_t(rawSize < inflateLimit ? rawSize : inflateLimit);
    s.rawBuffer = static_cast<uint8_t*>(pngAllocate(s.rawSize));
    if (!s.rawBuffer) {
        recordError(decodeErrorNoMemory);
    }
}

// Once the input has run out every further byte is 0; only the first 256 entries can still
// change, so the loops stop there instead of counting out a length of up to 2^31.
void readPalette(int32_t length) {
    PngWorkingState& s = pngState;
    int32_t entries = length / 3;
    for (int32_t i = 0; i < entries && !(s.inputDone && i >= 256); ++i) {
        uint8_t red = uint8_t(readByte());
        uint8_t green = uint8_t(readByte());
        uint8_t blue = uint8_t(readByte());
        if (i < 256) {
            s.palette[i][0] = red;
            s.palette[i][1] = green;
            s.palette[i][2] = blue;
            s.palette[i][3] = 255;
        }
    }
}

void readTransparency(int32_t length) {
    PngWorkingState& s = pngState;
    for (int32_t i = 0; i < length && !(s.inputDone && i >= 256); ++i) {
        uint8_t alpha = uint8_t(readByte());
        if (i < 256) {
            s.palette[i][3] = alpha;
        }
    }
}

// The image data's bytes as the DEFLATE decoder takes them: the data of one IDAT chunk after the
// other, as readByte joins them.
struct ImageDataSource {
    const uint8_t* cursor;
    const uint8_t* limit;

    bool nextWindow() {
        pngState.cursor = cursor;
        bool more = moveToNextByte();
        cursor = pngState.cursor;
        limit = more ? pngState.readLimit : cursor;
        return more;
    }
};

// Decodes the zlib stream of the image data into the raw buffer; its error, if any, goes on the
// stack. The image's rows are needed: input that ends before them is an error, and so is a
// stream that ends before them, which would leave rows unwritten.
void inflateImageData() {
    PngWorkingState& s = pngState;
    assert(s.rawBuffer && s.imageDataSize <= s.rawSize);
    ImageDataSource source = {s.cursor, s.readLimit};
    uint8_t* produced = s.rawBuffer;
    int error = deflateDecoder::inflateStream(source, s.rawBuffer, s.rawBuffer + s.rawSize,
                                              s.imageDataSize, &produced);
    s.cursor = source.cursor;
    assert(produced >= s.rawBuffer && size_t(produced - s.rawBuffer) <= s.rawSize);
    if (error != 0) {
        recordError(error);
    } else if (size_t(produced - s.rawBuffer) < s.imageDataSize) {
        recordError(pngErrorImageIncomplete);
    }
}

void readImageData(int32_t length) {
    PngWorkingState& s = pngState;
    if (!s.rawBuffer) {
        recordError(pngErrorNoImageData);  // IDAT before IHDR
        return;
    }
    setChunkEnd(length);
    inflateImageData();
    clearChunkEnd();
    if (s.errorCount == 0) {
        unfilterScanlines(s.rawBuffer, s.width, s.height, s.bytesPerPixel);
    }
}

// The chunk loop; true once the first run of IDAT chunks has been decoded.
bool readChunks() {
    PngWorkingState& s = pngState;
    bool imageDataRead = false;
    s.inputDone = false;
    while (!s.inputDone) {
        if (s.errorCount != 0) {
            return false;
        }
        int32_t length = int32_t(readBigEndian32());
        uint32_t type = readBigEndian32();
        if (type == chunkIHDR) {
            readHeader();
        } else if (type == chunkIDAT) {
            readImageData(length);
            imageDataRead = s.rawBuffer != nullptr;
            s.inputDone = true;
        } else if (type == chunkIEND) {
            s.inputDone = true;
        } else if (type == chunkPLTE) {
            readPalette(length);
        } else if (type == chunktRNS) {
            readTransparency(length);
        } else {
            skipBytes(length);
        }
        readBigEndian32();  // CRC, not checked
    }
    if (!imageDataRead) {
        recordError(pngErrorNoImageData);
    }
    return s.errorCount == 0;
}

// Stored rows run top to bottom; the image's rows run bottom to top.
DecodedImage* convertToImage() {
    PngWorkingState& s = pngState;
    assert(s.rawBuffer && s.width >= 0 && s.height >= 0 && s.bytesPerPixel != 0);
    size_t width = size_t(s.width);
    size_t stride = width * size_t(s.bytesPerPixel) + 1;
    auto* image = static_cast<DecodedImage*>(
        pngAllocate(sizeof(DecodedImage) + width * size_t(s.height) * 4));
    if (!image) {
        recordError(decodeErrorNoMemory);
        return nullptr;
    }
    image->width = s.width;
    image->height = s.height;
    uint8_t* out = decodedPixels(image);
    for (int32_t r = 0; r < s.height; ++r) {
        const uint8_t* in = s.rawBuffer + size_t(s.height - 1 - r) * stride + 1;
        switch (s.colourType) {
            case colourTypeGreyscale:
                for (size_t x = 0; x < width; ++x, out += 4) {
                    out[0] = out[1] = out[2] = in[x];
                    out[3] = 0;
                }
                break;
            case colourTypeTruecolour:
                for (size_t x = 0; x < width; ++x, out += 4, in += 3) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                    out[3] = 0;
                }
                break;
            case colourTypeIndexedColour:
                for (size_t x = 0; x < width; ++x, out += 4) {
                    std::memcpy(out, s.palette[in[x]], 4);
                }
                break;
            case colourTypeGreyscaleWithAlpha:
                for (size_t x = 0; x < width; ++x, out += 4, in += 2) {
                    out[0] = out[1] = out[2] = in[0];
                    out[3] = in[1];
                }
                break;
            default:
                assert(s.colourType == colourTypeTruecolourWithAlpha);
                std::memcpy(out, in, width * 4);
                out += width * 4;
                break;
        }
    }
    return image;
}

void startDecode(const uint8_t* bytes, size_t size, const PngLimits& limits) {
    PngWorkingState& s = pngState;
    s.limits = limits;
    s.inputStart = bytes;
    s.cursor = bytes;
    s.inputEnd = bytes + size;
    s.inputDone = false;
    s.errorCount = 0;
    s.rawBuffer = nullptr;
    s.rawSize = 0;
    s.imageDataSize = 0;
    clearChunkEnd();
}

void cleanUp() {
    std::free(pngState.rawBuffer);
    pngState.rawBuffer = nullptr;
    releaseTables();
}

}  // namespace

bool moveToNextByte() {
    PngWorkingState& s = pngState;
    for (;;) {
        if (s.cursor >= s.inputEnd) {
            s.inputDone = true;
            return false;
        }
        if (s.cursor != s.chunkEnd) {
            return true;
        }
        // The current IDAT chunk's data is used up: over its CRC and the next chunk's length and
        // type (not compared) into the next chunk's data.
        if (s.inputEnd - s.cursor < 12) {
            s.inputDone = true;
            return false;
        }
        s.cursor += 4;    // CRC, not checked
        clearChunkEnd();  // the next 8 bytes are there: readByte takes them without coming here
        int32_t length = int32_t(readBigEndian32());
        readBigEndian32();  // type, not compared
        setChunkEnd(length);
    }
}

uint32_t readBigEndian32() {
    uint32_t value = uint32_t(readByte()) << 24;
    value |= uint32_t(readByte()) << 16;
    value |= uint32_t(readByte()) << 8;
    return value | uint32_t(readByte());
}

void recordError(int code) {
    if (pngState.errorCount < pngMaxErrors) {
        pngState.errors[pngState.errorCount++] = code;
    }
}

DecodedImage* decodePng(const uint8_t* bytes, size_t size, const PngLimits& limits) {
    startDecode(bytes, size, limits);
    DecodedImage* image = nullptr;
    if (!buildFixedTables()) {
        recordError(decodeErrorNoMemory);
    } else if (readSignature() && readChunks()) {
        image = convertToImage();
    }
    cleanUp();
    return image;
}

void freeDecodedImage(DecodedImage* image) {
    std::free(image);
}
