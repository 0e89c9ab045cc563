/*
 * Turns RGBA pixels into a complete PNG in memory and saves byte buffers to disk. Encoding first
 * cuts each pixel down to the samples its colour type stores, collecting a palette on the way if
 * one is needed, then filters the rows, compresses them with zlib and wraps the results in
 * checksummed chunks. The output buffer is touched only once compression has succeeded, so a
 * failed encode leaves it as it was. Saving is a separate step that knows nothing of the format,
 * and no state is kept between calls.
 */
#include "tools/art/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// PNG stores integers with the highest byte first. Shifting gives that order on any machine: 512
// becomes 0, 0, 2, 0.
void putBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The length counts only the data, whereas the checksum covers the type and the data. Empty data
// is valid and gives a chunk of 12 bytes.
void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putBigEndian32(out, static_cast<uint32_t>(data.size()));
    // Kept as an offset, not a pointer, because the inserts below may move the buffer.
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    putBigEndian32(out, static_cast<uint32_t>(crc));
}

// Picks whichever neighbour (left, up, upper left) is closest to left + up - upper left. For 100,
// 50 and 60 the estimate is 90, so left wins. Ties go to left, then up; decoders use the same
// order, so changing it would corrupt the picture.
int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Filter types: 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth.
uint8_t filterByte(int type, int raw, int left, int up, int upLeft) {
    // Differences wrap modulo 256 and the decoder's addition wraps back: raw 5 after left 10 is
    // stored as 251, and 251 + 10 gives 5 again in a byte.
    switch (type) {
        case 1:
            return static_cast<uint8_t>(raw - left);
        case 2:
            return static_cast<uint8_t>(raw - up);
        case 3:
            // The sum is formed as an int, so 255 + 255 does not wrap before it is halved.
            return static_cast<uint8_t>(raw - (left + up) / 2);
        case 4:
            return static_cast<uint8_t>(raw - paeth(left, up, upLeft));
        default:
            return static_cast<uint8_t>(raw);
    }
}

// Rows of samples (no filter bytes yet) → filtered scanlines, each led by its filter type.
std::vector<uint8_t> filterRows(const std::vector<uint8_t>& samples, int rowBytes, int rows,
                                int bytesPerPixel) {
    std::vector<uint8_t> filtered;
    // Stands in for the row above the first one, which PNG defines as all zeros.
    std::vector<uint8_t> zeroRow(rowBytes, 0);
    std::vector<uint8_t> candidate(rowBytes);
    std::vector<uint8_t> best(rowBytes);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = &samples[static_cast<size_t>(y) * rowBytes];
        const uint8_t* above = y > 0 ? row - rowBytes : zeroRow.data();
        // A negative score means no filter has been tried yet, so type 0 is accepted whatever its
        // score.
        long bestScore = -1;
        int bestType = 0;
        for (int type = 0; type <= 4; ++type) {
            long score = 0;
            for (int i = 0; i < rowBytes; ++i) {
                // Left means the same channel one whole pixel back, and zero in the first pixel.
                // Neighbours come from the unfiltered samples, which is what a decoder will have
                // rebuilt by then.
                int left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
                int upLeft = i >= bytesPerPixel ? above[i - bytesPerPixel] : 0;
                candidate[i] = filterByte(type, row[i], left, above[i], upLeft);
                // Reads the byte as a signed difference, so 251 costs 5. Small differences of
                // either sign tend to compress well.
                score += candidate[i] < 128 ? candidate[i] : 256 - candidate[i];
            }
            // Strictly less, so a tie keeps the lower type and the choice is repeatable.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestType = type;
                best = candidate;
            }
        }
        filtered.push_back(static_cast<uint8_t>(bestType));
        filtered.insert(filtered.end(), best.begin(), best.end());
    }
    return filtered;
}

}  // namespace

bool encodePng(const RgbaImage& image, PngColourType colourType, std::vector<uint8_t>& out) {
    // Samples stored per pixel; a palette image stores one index. At 8 bits a sample this is also
    // the pixel's byte width, which filterRows needs.
    int channels = colourType == pngGrey        ? 1
                   : colourType == pngGreyAlpha ? 2
                   : colourType == pngRgb       ? 3
                   : colourType == pngRgba      ? 4
                                                : 1;
    size_t pixelCount = static_cast<size_t>(image.width) * image.height;
    std::vector<uint8_t> samples;
    samples.reserve(pixelCount * channels);
    std::vector<uint8_t> palette;
    // Maps a packed RGB colour to its place in `palette`. Both grow together, so indices follow
    // the order in which colours first appear.
    std::map<uint32_t, uint8_t> paletteIndex;
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* p = &image.pixels[i * 4];
        switch (colourType) {
            case pngGrey:
                samples.push_back(p[0]);
                break;
            case pngGreyAlpha:
                samples.insert(samples.end(), {p[0], p[3]});
                break;
            case pngRgb:
                samples.insert(samples.end(), {p[0], p[1], p[2]});
                break;
            case pngRgba:
                samples.insert(samples.end(), p, p + 4);
                break;
            case pngPalette: {
                uint32_t key = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
                auto found = paletteIndex.find(key);
                if (found == paletteIndex.end()) {
                    // Checked before adding: a 257th colour would need index 256, which does not
                    // fit in a byte.
                    if (paletteIndex.size() == 256) {
                        return false;
                    }
                    uint8_t index = static_cast<uint8_t>(paletteIndex.size());
                    found = paletteIndex.emplace(key, index).first;
                    palette.insert(palette.end(), {p[0], p[1], p[2]});
                }
                samples.push_back(found->second);
                break;
            }
        }
    }

    std::vector<uint8_t> scanlines =
        filterRows(samples, image.width * channels, image.height, channels);
    // An upper limit for the compressed size, so the buffer cannot be too small. compress2 then
    // replaces it with the real size, to which the buffer is trimmed.
    uLongf packedSize = compressBound(static_cast<uLong>(scanlines.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, scanlines.data(),
                  static_cast<uLong>(scanlines.size()), 9) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    out.clear();
    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    out.insert(out.end(), signature, signature + 8);
    std::vector<uint8_t> header;
    putBigEndian32(header, static_cast<uint32_t>(image.width));
    putBigEndian32(header, static_cast<uint32_t>(image.height));
    header.push_back(8);           // Depth.
    header.push_back(colourType);  // Color.
    header.push_back(0);           // Compression.
    header.push_back(0);           // Filter method.
    header.push_back(0);           // Interlace.
    putChunk(out, "IHDR", header);
    // The palette has to precede the image data.
    if (colourType == pngPalette) {
        putChunk(out, "PLTE", palette);
    }
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs first so the file is closed even after a short write. Its result counts too,
    // because buffered bytes may only reach the disk, and fail, at that point.
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());  // a half-written picture must not pass for a whole one
        return false;
    }
    return true;
}
