/*
 * Builds the compressed streams, archives and PNG files that the decoder tests read, and wraps
 * libpng as the reference encoder and decoder. BitWriter lays down deflate bits by hand for
 * streams whose shape matters, while zlibCompress leaves the choice to zlib. Either kind of stream
 * can go through pngWithSplitData into pngFile, which adds lengths and CRCs but checks nothing, so
 * broken files can be made as easily as good ones. On the libpng side, pictures go in top row
 * first and decoded pixels come back as RGBA, bottom row first.
 */
#include "tests/assets/stream_builders.h"

#include <cstring>
#include <stdexcept>

#include <png.h>
#include <zlib.h>

#include "assets/archive.h"
#include "assets/inflate.h"

// Fills each byte from its lowest bit, the order deflate uses for plain numbers. used_ counts the
// bits taken in the last byte, and 8 means that the next bit opens a new one. Writing 1 in one bit
// and then 1 in two bits gives the bits 1, 1, 0, which is the byte 3.
void BitWriter::putBits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        if (used_ == 8) {
            bytes_.push_back(0);
            used_ = 0;
        }
        bytes_.back() |= uint8_t((value >> i & 1) << used_);
        ++used_;
    }
}

// Huffman codes go in from their highest bit, the reverse of putBits, so the bits are passed on
// one at a time. The code 110 in three bits also ends up as the byte 3.
void BitWriter::putCode(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) {
        putBits(code >> i & 1, 1);
    }
}

void BitWriter::alignToByte() {
    // Adds no byte itself, so calling it twice or on a boundary changes nothing. The bits skipped
    // stay 0, because bytes are opened as 0.
    used_ = 8;
}

void BitWriter::putByte(uint8_t byte) {
    alignToByte();
    bytes_.push_back(byte);
}

Bytes BitWriter::finish() {
    return bytes_;
}

// Deflate's fixed code has four ranges with their own first code and length. Symbol 0 becomes 0x30
// in 8 bits, 144 becomes 0x190 in 9, 256 becomes 0 in 7 and 285 becomes 0xC5 in 8.
void putFixedLiteralLength(BitWriter& out, int symbol) {
    if (symbol < 144) {
        out.putCode(0x30 + symbol, 8);
    } else if (symbol < 256) {
        out.putCode(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        out.putCode(symbol - 256, 7);
    } else {
        out.putCode(0xC0 + symbol - 280, 8);
    }
}

void putZlibHeader(BitWriter& out) {
    // The two bytes read as a big-endian number must be a multiple of 31: 0x7801 is 30721, or 31 *
    // 991.
    out.putBits(0x78, 8);  // CMF: deflate, 32K window
    out.putBits(0x01, 8);  // FLG: check bits, no dictionary
}

Bytes zlibCompress(const Bytes& data, int level, int strategy) {
    z_stream stream = {};
    if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // The output must be large enough for the single deflate call below to finish, since there is
    // no loop to hand it more room.
    Bytes out(deflateBound(&stream, uLong(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Zeros are written as matches of 258 bytes at distance 1, each 13 bits long, so a huge picture
// costs little memory here. A count of 600 becomes one literal, two matches (517 bytes so far) and
// 83 literals.
Bytes zlibStreamOfZeros(uint64_t count) {
    constexpr int fixedCodeBlock = 1;
    constexpr int longestMatchSymbol = 285;  // length 258, no extra bits
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);               // BFINAL: the last block
    out.putBits(fixedCodeBlock, 2);  // BTYPE: fixed codes
    uint64_t written = 0;
    // A match copies earlier output, so one zero has to exist before the first match can refer to
    // it.
    if (count > 0) {
        putFixedLiteralLength(out, 0);
        written = 1;
    }
    // written never exceeds count, so the unsigned subtraction cannot wrap, not even for a count
    // of 0.
    for (; count - written >= deflateMaxMatchLength; written += deflateMaxMatchLength) {
        putFixedLiteralLength(out, longestMatchSymbol);
        out.putCode(0, 5);  // distance code 0: distance 1
    }
    for (; written < count; ++written) {
        putFixedLiteralLength(out, 0);
    }
    putFixedLiteralLength(out, deflateEndOfBlock);
    // Adler-32 of zeros: the byte sum stays 1, the running sum adds 1 per byte.
    const uint32_t adler = uint32_t(count % 65521) << 16 | 1;
    // The checksum goes high byte first. The first putByte also moves to a byte boundary, where
    // the trailer has to start after the last block.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.putByte(uint8_t(adler >> shift));
    }
    return out.finish();
}

namespace {

void putLittleEndian32(Bytes* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out->push_back(uint8_t(value >> shift));
    }
}

}  // namespace

Bytes archiveOf(const std::vector<ArchiveTestEntry>& entries) {
    return archiveOf(entries, int32_t(entries.size()));
}

// entryCount is written as given and need not match the entries, so a test can state a false
// count. The other overload passes the true one.
Bytes archiveOf(const std::vector<ArchiveTestEntry>& entries, int32_t entryCount) {
    Bytes archive(archiveHeaderSize, 0);
    putLittleEndian32(&archive, uint32_t(entryCount));
    for (const ArchiveTestEntry& entry : entries) {
        Bytes name(entry.name.begin(), entry.name.end());
        // Pads a short name with zeros and cuts a long one. A name that fills the field has no
        // zero after it.
        name.resize(archiveNameSize, 0);
        archive.insert(archive.end(), name.begin(), name.end());
        Bytes stored = zlibCompress(entry.contents, 9);
        // Index 2 is the first byte after the zlib header, and the last byte belongs to the
        // Adler-32. The header itself stays valid, so the damage is met inside the data.
        if (entry.corruptData) {
            stored[2] ^= 0xFF;
            stored.back() ^= 0xFF;
        }
        putLittleEndian32(&archive, uint32_t(stored.size()));
        // UINT32_MAX stands for the true size, and any other value is written as it is, even when
        // it is wrong.
        putLittleEndian32(&archive, entry.statedUncompressedSize == UINT32_MAX
                                        ? uint32_t(entry.contents.size())
                                        : entry.statedUncompressedSize);
        archive.insert(archive.end(), stored.begin(), stored.end());
    }
    return archive;
}

namespace {

void putBigEndian32(Bytes* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(uint8_t(value >> shift));
    }
}

}  // namespace

Bytes pngHeaderData(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                    uint8_t compression, uint8_t filter, uint8_t interlace) {
    Bytes data;
    putBigEndian32(&data, width);
    putBigEndian32(&data, height);
    data.insert(data.end(), {bitDepth, colourType, compression, filter, interlace});
    return data;
}

Bytes pngFile(const std::vector<PngChunk>& chunks) {
    Bytes file = {137, 80, 78, 71, 13, 10, 26, 10};
    for (const PngChunk& chunk : chunks) {
        putBigEndian32(&file, uint32_t(chunk.data.size()));
        // The CRC covers the type and the data but not the length. The start is kept as an index
        // because the inserts may move the buffer.
        size_t typeStart = file.size();
        file.insert(file.end(), chunk.type.begin(), chunk.type.end());
        file.insert(file.end(), chunk.data.begin(), chunk.data.end());
        putBigEndian32(&file,
                       uint32_t(crc32(0, file.data() + typeStart, uInt(file.size() - typeStart))));
    }
    return file;
}

Bytes pngWithSplitData(const Bytes& header, const Bytes& stream,
                       const std::vector<size_t>& pieces) {
    std::vector<PngChunk> chunks = {{"IHDR", header}};
    size_t offset = 0;
    for (size_t piece : pieces) {
        // Pieces that ask for more than is left are cut down, and once the stream is used up they
        // give empty chunks.
        size_t size = std::min(piece, stream.size() - offset);
        chunks.push_back({"IDAT", Bytes(stream.begin() + offset, stream.begin() + offset + size)});
        offset += size;
    }
    // The rest always gets a chunk, even when it is empty, so the file has at least one IDAT
    // whatever the pieces are.
    chunks.push_back({"IDAT", Bytes(stream.begin() + offset, stream.end())});
    chunks.push_back({"IEND", {}});
    return pngFile(chunks);
}

Bytes blackGreyPng(uint32_t width, uint32_t height) {
    // Each row is a filter byte (None) and one sample a pixel.
    const uint64_t imageData = (uint64_t(width) + 1) * height;
    return pngWithSplitData(pngHeaderData(width, height, 8, 0), zlibStreamOfZeros(imageData));
}

namespace {

int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return 1;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        default:
            return 4;
    }
}

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

struct ReadCursor {
    const Bytes* bytes;
    size_t offset;
};

void readFromBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // offset never passes the size, so the subtraction cannot wrap. png_error does not return: it
    // jumps to the setjmp in decodeWithLibpng, and the copy below is not reached.
    if (cursor->bytes->size() - cursor->offset < length) {
        png_error(png, "read past the end");
    }
    std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
    cursor->offset += length;
}

}  // namespace

Bytes encodeWithLibpng(const LibpngImage& image, int filters, int level) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this has to be set before the calls that
    // can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng write");
    }
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, image.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        for (size_t i = 0; i + 2 < image.palette.size(); i += 3) {
            palette.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (!image.transparency.empty()) {
            png_set_tRNS(png, info, image.transparency.data(), int(image.transparency.size()),
                         nullptr);
        }
    }
    // filters is a mask. With a single bit set the rows use that filter, and with PNG_ALL_FILTERS
    // libpng chooses one for each row.
    png_set_filter(png, 0, filters);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    size_t stride = size_t(image.width) * channelsOf(image.colourType);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.samples.data() + y * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Returns false on a libpng error, possibly after width and height have been written. No
// transformations are requested, so the file must have 8-bit samples for the row buffer to fit.
bool decodeWithLibpng(const Bytes& file, int* width, int* height, Bytes* rgba) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ReadCursor cursor = {&file, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &cursor, readFromBytes);
    png_read_info(png, info);
    int colourType = png_get_color_type(png, info);
    *width = int(png_get_image_width(png, info));
    *height = int(png_get_image_height(png, info));
    int channels = channelsOf(colourType);
    Bytes samples(size_t(*width) * *height * channels);
    for (int y = 0; y < *height; ++y) {
        png_read_row(png, samples.data() + size_t(y) * *width * channels, nullptr);
    }
    uint8_t palette[256][4] = {};
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        // Without a tRNS chunk alphaCount stays 0 and each palette entry gets alpha 255.
        png_get_tRNS(png, info, &alpha, &alphaCount, nullptr);
        for (int i = 0; i < count; ++i) {
            palette[i][0] = entries[i].red;
            palette[i][1] = entries[i].green;
            palette[i][2] = entries[i].blue;
            palette[i][3] = i < alphaCount ? alpha[i] : 255;
        }
    }
    // The PLTE and tRNS arrays belong to the libpng structures, so they had to be copied into
    // palette before this.
    png_destroy_read_struct(&png, &info, nullptr);
    rgba->clear();
    // Goes from the last row to the first and gives grey and RGB pixels alpha 0, to match the
    // layout the decoder under test produces.
    for (int y = *height - 1; y >= 0; --y) {
        const uint8_t* in = samples.data() + size_t(y) * *width * channels;
        for (int x = 0; x < *width; ++x, in += channels) {
            switch (colourType) {
                case PNG_COLOR_TYPE_GRAY:
                    rgba->insert(rgba->end(), {in[0], in[0], in[0], 0});
                    break;
                case PNG_COLOR_TYPE_RGB:
                    rgba->insert(rgba->end(), {in[0], in[1], in[2], 0});
                    break;
                case PNG_COLOR_TYPE_PALETTE:
                    rgba->insert(rgba->end(), palette[in[0]], palette[in[0]] + 4);
                    break;
                case PNG_COLOR_TYPE_GRAY_ALPHA:
                    rgba->insert(rgba->end(), {in[0], in[0], in[0], in[1]});
                    break;
                default:
                    rgba->insert(rgba->end(), in, in + 4);
                    break;
            }
        }
    }
    return true;
}
