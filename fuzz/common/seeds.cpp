// Writes the fuzz targets' seed inputs: the art's PNGs and their image data when the art has
// been built, and small files of every kind the unit tests make.
//
// usage: davirize-fuzz-seeds OUT_DIR ART_DIR   (ART_DIR may be missing)
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <png.h>
#include <zlib.h>

#include "tests/assets/stream_builders.h"

namespace fs = std::filesystem;

namespace {

int written = 0;

bool writeSeed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ++written;
    return bool(out);
}

// The inflate target takes the output size, in units of 16 bytes, from its first two bytes.
Bytes withCapacity(const Bytes& stream, size_t capacity) {
    size_t units = std::min<size_t>((capacity + 15) / 16, 0xFFFF);
    Bytes seed = {uint8_t(units), uint8_t(units >> 8)};
    seed.insert(seed.end(), stream.begin(), stream.end());
    return seed;
}

Bytes imageDataOf(const Bytes& png) {
    Bytes stream;
    for (size_t offset = 8; offset + 12 <= png.size();) {
        size_t length = size_t(png[offset]) << 24 | size_t(png[offset + 1]) << 16 |
                        size_t(png[offset + 2]) << 8 | png[offset + 3];
        if (length > png.size() - offset - 12) {
            break;
        }
        if (std::memcmp(&png[offset + 4], "IDAT", 4) == 0) {
            stream.insert(stream.end(), png.begin() + offset + 8,
                          png.begin() + offset + 8 + length);
        }
        offset += 12 + length;
    }
    return stream;
}

LibpngImage smallImage(int width, int height, int colourType) {
    LibpngImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                   : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                   : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                             : 1;
    for (int i = 0; i < width * height * channels; ++i) {
        image.samples.push_back(uint8_t(colourType == PNG_COLOR_TYPE_PALETTE ? i % 5 : i * 37));
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        image.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 42, 42, 42};
        image.transparency = {0, 128};
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: davirize-fuzz-seeds OUT_DIR ART_DIR\n");
        return 2;
    }
    fs::path out = argv[1];
    fs::path pngs = out / "png";
    fs::path streams = out / "inflate";
    fs::path archives = out / "archive";
    std::error_code status;
    for (const fs::path& folder : {pngs, streams, archives}) {
        fs::create_directories(folder, status);
        if (!fs::is_directory(folder, status)) {
            std::fprintf(stderr, "davirize-fuzz-seeds: cannot create %s\n", folder.c_str());
            return 1;
        }
    }

    // The art, and its image data as bare zlib streams.
    std::vector<std::pair<std::string, Bytes>> artFiles;
    for (const auto& entry : fs::directory_iterator(argv[2], status)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        Bytes png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string name = entry.path().filename().string();
        writeSeed(pngs, name, png);
        writeSeed(streams, name + ".zlib", withCapacity(imageDataOf(png), 1 << 20));
        artFiles.emplace_back(name, png);
    }

    // Every colour type and filter, split and decorated image data.
    const int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE,
                               PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB_ALPHA};
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                           PNG_FILTER_PAETH};
    for (int colourType : colourTypes) {
        for (int filter : filters) {
            Bytes png = encodeWithLibpng(smallImage(9, 7, colourType), filter, 6);
            writeSeed(
                pngs,
                "type" + std::to_string(colourType) + "_filter" + std::to_string(filter) + ".png",
                png);
        }
    }
    Bytes rows(4 * 8, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = i % 4 == 0 ? 1 : uint8_t(i * 3);
    }
    Bytes stream = zlibCompress(rows, 9);
    writeSeed(pngs, "split_idat.png",
              pngWithSplitData(pngHeaderData(1, 8, 8, 2), stream, {1, 0, 2, 1, 1}));
    writeSeed(
        pngs, "ancillary.png",
        pngFile({{"IHDR", pngHeaderData(3, 8, 8, 0)}, {"tEXt", {'k', 0, 'v'}}, {"IDAT", stream}}));
    writeSeed(pngs, "palette_trns.png",
              pngFile({{"IHDR", pngHeaderData(4, 8, 8, 3)},
                       {"PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                       {"tRNS", {0}},
                       {"IDAT", zlibCompress(Bytes(40, 1), 1)},
                       {"IEND", {}}}));

    // zlib streams of several kinds at several settings.
    std::mt19937 random(1);
    Bytes noise(3000);
    for (uint8_t& byte : noise) {
        byte = uint8_t(random());
    }
    Bytes text;
    const char* words = "the tunnel of gold and silver stars turns ";
    while (text.size() < 4000) {
        text.insert(text.end(), words, words + std::strlen(words));
    }
    struct {
        const char* name;
        int level;
        int strategy;
    } settings[] = {{"stored", 0, Z_DEFAULT_STRATEGY},
                    {"fast", 1, Z_DEFAULT_STRATEGY},
                    {"best", 9, Z_DEFAULT_STRATEGY},
                    {"huffman", 6, Z_HUFFMAN_ONLY},
                    {"rle", 6, Z_RLE},
                    {"fixed", 6, Z_FIXED}};
    for (const auto& setting : settings) {
        for (const auto& data : {std::make_pair("noise", noise), std::make_pair("text", text)}) {
            Bytes compressed = zlibCompress(data.second, setting.level, setting.strategy);
            std::string name = std::string(data.first) + "_" + setting.name;
            writeSeed(streams, name + ".zlib", withCapacity(compressed, data.second.size()));
            writeSeed(streams, name + "_short.zlib",
                      withCapacity(compressed, data.second.size() / 2));
        }
    }

    // Small archives: several entries, the last one a real PNG when the art exists.
    Bytes png = artFiles.empty()
                    ? encodeWithLibpng(smallImage(4, 4, PNG_COLOR_TYPE_RGB), PNG_FILTER_NONE, 6)
                    : artFiles.front().second;
    if (png.size() > 8000) {
        png = encodeWithLibpng(smallImage(4, 4, PNG_COLOR_TYPE_RGB), PNG_FILTER_NONE, 6);
    }
    writeSeed(archives, "three.avfs",
              archiveOf({{"a.png", text}, {"empty.png", {}}, {"tekstura.png", png}}));
    writeSeed(archives, "one.avfs", archiveOf({{"tekstura.png", png}}));
    writeSeed(archives, "none.avfs", archiveOf({}));
    std::printf("wrote %d seeds into %s\n", written, out.c_str());
    return 0;
}
