/*
 * Builds the groups of zlib streams that the decoder benchmarks run on. PNG files, whether read
 * from disk or made here from synthetic pictures by libpng, pass through describe, which joins
 * their IDAT data and works out the inflated size. Plain data is packed by zlib in plainStream and
 * has no PNG or pixels. loadCorpus puts the groups together and collects the PNG files it reads on
 * the way, because its last group packs those files again; it must therefore come after the art,
 * icon and picture groups. Too few installed files end the run with an exception rather than a
 * thin corpus.
 */
#include "bench/decoders/corpus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <png.h>
#include <zlib.h>

namespace {

// The generators' constants are fitted to this side: x / 2 in gradient ends at 255, and
// textSlide's last glyph ends at column 495 and row 467. A smaller side would let textSlide write
// outside its picture.
constexpr int corpusSize = 512;

// Pixel (x, y) starts at rgba[(y * width + x) * 4]; rows have no padding.
struct Picture {
    int width;
    int height;
    std::vector<uint8_t> rgba;  // top row first
};

// Value noise over a few octaves: soft shapes with grain, like a photo of a surface.
Picture photoLike(unsigned seed) {
    // The C++ standard fixes what mt19937 returns for a seed, and plain % avoids the library
    // distributions, whose results may differ between implementations.
    std::mt19937 random(seed);
    // 17 points span 16 cells of 32 pixels. At x = 511, gx is 15.97 and ix is 15, so the neighbour
    // ix + 1 = 16 is still inside the lattice.
    const int grid = 17;
    std::vector<float> lattice(grid * grid * 3);
    for (float& value : lattice) {
        value = float(random() % 256);
    }
    Picture picture = {corpusSize, corpusSize, {}};
    for (int y = 0; y < corpusSize; ++y) {
        for (int x = 0; x < corpusSize; ++x) {
            float gx = float(x) * (grid - 1) / corpusSize;
            float gy = float(y) * (grid - 1) / corpusSize;
            int ix = int(gx);
            int iy = int(gy);
            float fx = gx - ix;
            float fy = gy - iy;
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int px, int py) { return lattice[(py * grid + px) * 3 + c]; };
                float top = at(ix, iy) * (1 - fx) + at(ix + 1, iy) * fx;
                float bottom = at(ix, iy + 1) * (1 - fx) + at(ix + 1, iy + 1) * fx;
                // The grain is a whole number from -12 to 12, drawn afresh for each channel. It
                // can push the sum outside 0 to 255, so the next line clamps before the cast:
                // converting an out-of-range float to uint8_t is undefined.
                float value = top * (1 - fy) + bottom * fy + float(int(random() % 25) - 12);
                picture.rgba.push_back(uint8_t(std::fmin(255.f, std::fmax(0.f, value))));
            }
            // Alpha runs from 200 to 255 in a fine XOR pattern, so the alpha channel is not
            // constant.
            picture.rgba.push_back(uint8_t(200 + (x ^ y) % 56));
        }
    }
    return picture;
}

// Smooth ramps: red and alpha follow the distance from a centre at (cx, 200), green follows x and
// blue follows y. The distance stays below 600, so d / 3 and d / 4 never reach 256 and neither
// ramp wraps.
Picture gradient(unsigned seed) {
    Picture picture = {corpusSize, corpusSize, {}};
    float cx = float(seed % 7) * 60;
    for (int y = 0; y < corpusSize; ++y) {
        for (int x = 0; x < corpusSize; ++x) {
            float d = std::sqrt((x - cx) * (x - cx) + float(y - 200) * float(y - 200));
            picture.rgba.push_back(uint8_t(int(d / 3) % 256));
            picture.rgba.push_back(uint8_t(x / 2));
            picture.rgba.push_back(uint8_t(255 - y / 2));
            picture.rgba.push_back(uint8_t(255 - int(d / 4) % 256));
        }
    }
    return picture;
}

// A slide: flat background, lines of blocky glyphs in one colour.
Picture textSlide(unsigned seed) {
    std::mt19937 random(seed);
    Picture picture = {corpusSize, corpusSize, {}};
    picture.rgba.resize(size_t(corpusSize) * corpusSize * 4);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = 42;
        picture.rgba[i + 3] = 255;
    }
    for (int line = 0; line < 12; ++line) {
        int top = 30 + line * 38;
        for (int glyph = 0; glyph < 30; ++glyph) {
            // One random word is one glyph: its low 15 bits are a grid of 3 columns by 5 rows,
            // each cell 4 x 4 pixels. The pixel x = 5, y = 9 tests bit 2 * 3 + 1 = 7.
            unsigned shape = random();
            int left = 20 + glyph * 16;
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 12; ++x) {
                    if (shape >> ((y / 4) * 3 + x / 4) & 1) {
                        // Only R, G and B are written; alpha keeps the 255 of the background.
                        uint8_t* p = &picture.rgba[((top + y) * corpusSize + left + x) * 4];
                        p[0] = 250;
                        p[1] = 220;
                        p[2] = 120;
                    }
                }
            }
        }
    }
    return picture;
}

// White noise: nothing for the filters or the compressor to find, the decoders' worst case.
Picture whiteNoise(unsigned seed) {
    std::mt19937 random(seed);
    Picture picture = {corpusSize, corpusSize, {}};
    picture.rgba.resize(size_t(corpusSize) * corpusSize * 4);
    for (uint8_t& value : picture.rgba) {
        // The top byte of each 32-bit draw, alpha included.
        value = uint8_t(random() >> 24);
    }
    return picture;
}

// libpng's write callback: the io pointer is the Bytes that encode hands to png_set_write_fn, and
// each call appends to it.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The picture in one colour type, written by libpng at one zlib level with its default filters.
Bytes encode(const Picture& picture, int colourType, int level) {
    // Must equal the samples pushed per pixel below, since the row loop steps through them by
    // width x channels.
    int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                   : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                   : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                             : 1;
    std::vector<uint8_t> samples;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        const uint8_t* p = &picture.rgba[i];
        // The weights 3, 4 and 1 add up to 8, so white stays 255 and the cast cannot overflow.
        uint8_t grey = uint8_t((p[0] * 3 + p[1] * 4 + p[2]) / 8);
        switch (colourType) {
            case PNG_COLOR_TYPE_GRAY:
                samples.push_back(grey);
                break;
            case PNG_COLOR_TYPE_RGB:
                samples.insert(samples.end(), p, p + 3);
                break;
            case PNG_COLOR_TYPE_PALETTE:
                // The index packs 3 bits of red, 3 of green and 2 of blue. The glyph colour 250,
                // 220, 120 gives 224 | 24 | 1 = 249, and the palette below turns 249 back into
                // 224, 192, 64.
                samples.push_back(uint8_t((p[0] & 0xE0) | (p[1] & 0xE0) >> 3 | p[2] >> 6));
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                samples.insert(samples.end(), {grey, p[3]});
                break;
            default:
                samples.insert(samples.end(), p, p + 4);
                break;
        }
    }
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The empty result is then refused by describe, so
    // a failed encoding drops out of its group.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        for (int i = 0; i < 256; ++i) {
            // The inverse of the index made above: entry i holds the colour whose top bits form i.
            palette[i] = {uint8_t(i & 0xE0), uint8_t((i << 3) & 0xE0), uint8_t((i & 3) << 6)};
        }
        png_set_PLTE(png, info, palette, 256);
    }
    // Has to come before the first row, when the compressor is set up.
    png_set_compression_level(png, level);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        png_write_row(png, samples.data() + size_t(y) * picture.width * channels);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The cast comes before the shift because a byte promotes to int, where 128 or more shifted by 24
// would not fit.
uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The joined IDAT data and the size it inflates to, from the header. False for files that the
// show's decoder does not take (bit depths other than 8, interlacing) and for broken ones.
bool describe(const Bytes& png, CorpusImage* image) {
    image->png = png;
    image->stream.clear();
    // Chunks start after the 8-byte signature. Each takes 12 bytes besides its data: length, type
    // and CRC.
    size_t offset = 8;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    if (png.size() < 8 || png[0] != 137 || png[1] != 'P') {
        return false;
    }
    while (offset + 12 <= png.size()) {
        uint32_t length = bigEndian32(&png[offset]);
        // The loop condition keeps this subtraction from wrapping. Comparing with what is left,
        // rather than adding length to offset, keeps a huge length from overflowing.
        if (length > png.size() - offset - 12) {
            return false;
        }
        const uint8_t* data = &png[offset + 8];
        if (std::memcmp(&png[offset + 4], "IHDR", 4) == 0 && length >= 13) {
            width = int(bigEndian32(data));
            height = int(bigEndian32(data + 4));
            // Samples per pixel by colour type. Types 1 and 5 do not exist in PNG; their 0, like a
            // missing header, makes the final return false.
            const int perType[7] = {1, 0, 3, 1, 2, 0, 4};
            bytesPerPixel = data[9] <= 6 ? perType[data[9]] : 0;
            if (data[8] != 8 || data[12] != 0) {
                return false;
            }
        } else if (std::memcmp(&png[offset + 4], "IDAT", 4) == 0) {
            image->stream.insert(image->stream.end(), data, data + length);
        }
        offset += 12 + length;
    }
    // Each row has a filter-type byte before its samples: 512 x 512 RGBA inflates to (2048 + 1) x
    // 512 = 1049088 bytes, while its pixels take 1048576.
    image->rawSize = (size_t(width) * bytesPerPixel + 1) * size_t(height);
    image->pixelBytes = size_t(width) * height * 4;
    return bytesPerPixel != 0 && !image->stream.empty();
}

// A file that cannot be opened gives empty Bytes, which describe refuses and joined adds as
// nothing.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Regular files under `root` (recursively) whose name passes `wanted`, sorted by path, so that
// a machine gives the same corpus on every run.
template <class Wanted>
std::vector<std::filesystem::path> filesUnder(const std::string& root, Wanted wanted) {
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    std::error_code status;
    // With an error code nothing is thrown here: a root that does not exist gives an empty list,
    // and the callers decide whether that matters.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                        status);
    for (; !status && it != fs::recursive_directory_iterator(); it.increment(status)) {
        // is_regular_file follows links, so the second test is what keeps a linked file from
        // counting twice.
        if (it->is_regular_file(status) && !it->is_symlink(status) && wanted(it->path())) {
            paths.push_back(it->path());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The match is exact and includes the dot: ".PNG" is not ".png".
bool hasExtension(const std::filesystem::path& path, const char* extension) {
    return path.extension() == extension;
}

// Files joined up to `limit` bytes.
Bytes joined(const std::vector<std::filesystem::path>& paths, size_t limit,
             bool (*keep)(const Bytes&) = nullptr) {
    Bytes out;
    for (const auto& path : paths) {
        if (out.size() >= limit) {
            break;
        }
        Bytes contents = readFile(path);
        if (keep && !keep(contents)) {
            continue;
        }
        // The last file is cut to fit: with 1000000 bytes held and a limit of 1048576, a file of
        // 100000 gives its first 48576. The check at the top of the loop keeps the subtraction
        // from wrapping.
        out.insert(out.end(), contents.begin(),
                   contents.begin() + std::min(contents.size(), limit - out.size()));
    }
    return out;
}

// The literal is split because a hex escape takes every hex digit that follows, and the E of ELF
// is one. The size test comes first so that memcmp has its 4 bytes.
bool isElf(const Bytes& contents) {
    return contents.size() > 4 && std::memcmp(contents.data(),
                                              "\x7f"
                                              "ELF",
                                              4) == 0;
}

Bytes compress(const Bytes& data, int level) {
    // compressBound gives the worst case, so the output always has room. compress2 then replaces
    // size with the bytes written, to which the buffer is cut.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), uLong(data.size()), level) != Z_OK) {
        throw std::runtime_error("zlib cannot compress a corpus file");
    }
    out.resize(size);
    return out;
}

// A stream with no PNG around it: the png bytes stay empty, the inflated size is the data's own,
// and there are 0 pixel bytes.
CorpusImage plainStream(const Bytes& data, int level) {
    return {{}, compress(data, level), data.size(), 0};
}

constexpr size_t mebibyte = size_t(1) << 20;

// Four kinds of data that installed packages bring, up to 1 MiB each: licence and copyright
// texts, the GL registry's XML, fonts and executables.
std::vector<Bytes> mixedFiles() {
    std::vector<Bytes> files = {
        joined(filesUnder("/usr/share/doc",
                          [](const auto& path) { return path.filename() == "copyright"; }),
               mebibyte),
        joined(filesUnder("/usr/share/khronos-api",
                          [](const auto& path) { return hasExtension(path, ".xml"); }),
               mebibyte),
        joined(filesUnder("/usr/share/fonts",
                          [](const auto& path) { return hasExtension(path, ".ttf"); }),
               mebibyte),
        joined(filesUnder("/usr/bin", [](const auto&) { return true; }), mebibyte, isElf),
    };
    size_t total = 0;
    for (const Bytes& file : files) {
        total += file.size();
    }
    // The four kinds reach 4 MiB at most, so one may be missing altogether if the other three are
    // full.
    if (total < 3 * mebibyte) {
        throw std::runtime_error(
            "too few outside files for the mixed corpus (/usr/share/doc, /usr/share/khronos-api, "
            "/usr/share/fonts, /usr/bin)");
    }
    return files;
}

// PNG files of installed packages that the show's decoder takes, up to `pixelLimit` bytes of
// RGBA; every PNG file met, decodable or not, also goes to `allFiles`.
CorpusGroup outsidePngs(const char* name, const std::vector<std::string>& roots,
                        size_t minimumFileSize, size_t pixelLimit, std::vector<Bytes>* allFiles) {
    CorpusGroup group = {name, {}, true};
    size_t pixels = 0;
    for (const std::string& root : roots) {
        for (const auto& path :
             filesUnder(root, [](const auto& path) { return hasExtension(path, ".png"); })) {
            if (pixels >= pixelLimit) {
                return group;
            }
            // Small files are passed over before they are read, so they do not reach allFiles
            // either.
            if (std::filesystem::file_size(path) < minimumFileSize) {
                continue;
            }
            Bytes png = readFile(path);
            allFiles->push_back(png);
            CorpusImage image;
            // An image must fit in what is left, so pixels never passes pixelLimit and the
            // subtraction cannot wrap. One that is too large is skipped, and a smaller one after
            // it may still get in.
            if (describe(png, &image) && image.pixelBytes <= pixelLimit - pixels) {
                pixels += image.pixelBytes;
                group.images.push_back(image);
            }
        }
    }
    return group;
}

}  // namespace

std::vector<CorpusGroup> loadCorpus(const std::string& buildDir) {
    std::vector<CorpusGroup> groups;
    CorpusGroup art = {"art", {}, true};
    // Filled by the art loop and both outsidePngs calls, in that order, and used by the last
    // group.
    std::vector<Bytes> pngFiles;
    for (const auto& path : filesUnder(
             buildDir + "/art", [](const auto& path) { return hasExtension(path, ".png"); })) {
        Bytes png = readFile(path);
        pngFiles.push_back(png);
        CorpusImage image;
        if (describe(png, &image)) {
            art.images.push_back(image);
        }
    }
    if (!art.images.empty()) {
        groups.push_back(art);
    }
    const int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE,
                               PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB_ALPHA};
    struct {
        const char* name;
        Picture (*make)(unsigned);
        std::vector<int> levels;
    } kinds[] = {{"photo", photoLike, {1, 6, 9}},
                 {"gradient", gradient, {1, 6, 9}},
                 {"text", textSlide, {1, 6, 9}},
                 {"noise", whiteNoise, {6}}};
    for (const auto& kind : kinds) {
        // Made once per kind, so the levels and colour types of a kind all compress the same
        // pixels.
        Picture picture = kind.make(1);
        for (int level : kind.levels) {
            CorpusGroup group = {
                std::string(kind.name) + "_level" + std::to_string(level), {}, true};
            for (int colourType : colourTypes) {
                CorpusImage image;
                if (describe(encode(picture, colourType, level), &image)) {
                    group.images.push_back(image);
                }
            }
            groups.push_back(group);
        }
    }

    CorpusGroup icons = outsidePngs("icons", {"/usr/share/icons"}, 4096, 8 * mebibyte, &pngFiles);
    CorpusGroup pictures =
        outsidePngs("pictures", {"/usr/share/doc", "/usr/share/pixmaps", "/usr/share/emscripten"},
                    4096, 8 * mebibyte, &pngFiles);
    // One of the two groups may be empty and is then left out; only when both are does the run
    // stop.
    if (icons.images.empty() && pictures.images.empty()) {
        throw std::runtime_error(
            "no PNG files of installed packages under /usr/share/icons, /usr/share/doc, "
            "/usr/share/pixmaps or /usr/share/emscripten");
    }
    for (CorpusGroup* group : {&icons, &pictures}) {
        if (!group->images.empty()) {
            groups.push_back(*group);
        }
    }

    std::vector<Bytes> mixed = mixedFiles();
    // The same files at each level, so these groups differ only in how they are compressed. At
    // level 0 zlib stores the data without compressing it.
    for (int level : {1, 6, 9, 0}) {
        CorpusGroup group = {
            level == 0 ? "stored" : "mixed_level" + std::to_string(level), {}, false};
        for (const Bytes& file : mixed) {
            group.images.push_back(plainStream(file, level));
        }
        groups.push_back(group);
    }
    // Noise in stored form: inflating it is almost pure copying, with no codes to decode.
    CorpusGroup random = {"random_level0", {}, false};
    std::mt19937 generator(5);
    Bytes noise(4 * mebibyte);
    for (uint8_t& byte : noise) {
        byte = uint8_t(generator() >> 24);
    }
    random.images.push_back(plainStream(noise, 0));
    groups.push_back(random);
    // As the archive stores them, up to 8 MiB of PNG files.
    CorpusGroup again = {"png_again", {}, false};
    size_t againBytes = 0;
    for (const Bytes& png : pngFiles) {
        // Tested before a file is added, so the last one goes in whole: at 7 MiB, a file of 3 MiB
        // brings the total to 10.
        if (againBytes >= 8 * mebibyte) {
            break;
        }
        again.images.push_back(plainStream(png, 9));
        againBytes += png.size();
    }
    groups.push_back(again);
    return groups;
}
