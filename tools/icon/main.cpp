// davirize-icon: paints the program's emblem and writes the Windows icon (three images: 32 x 32
// in 16 colours, 48 x 48 and 32 x 32 in 256 colours, in that order) and the 48 x 48 RGBA table
// that the Linux window shows; or one PNG of the emblem at a given size, for the installed icon
// theme (the icon's own sizes and a large one).
// Usage: davirize-icon OUT.ico OUT_HEADER.h
//        davirize-icon --png SIZE OUT.png
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/art/png_writer.h"
#include "tools/icon/emblem.h"
#include "tools/icon/ico_writer.h"

namespace {

// The canvas holds premultiplied colour; files want it straight.
std::vector<uint8_t> straightRgba(const Canvas& canvas) {
    std::vector<uint8_t> bytes;
    bytes.reserve(canvas.pixels.size() * 4);
    for (const Colour& c : canvas.pixels) {
        const float channels[4] = {c.a > 0 ? c.r / c.a : 0, c.a > 0 ? c.g / c.a : 0,
                                   c.a > 0 ? c.b / c.a : 0, c.a};
        for (float v : channels) {
            bytes.push_back(
                static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f)));
        }
    }
    return bytes;
}

int writePng(const char* sizeText, const char* path) {
    char* end = nullptr;
    const long size = std::strtol(sizeText, &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) {
        std::fprintf(stderr, "davirize-icon: the size must be from 16 to 1024: '%s'\n", sizeText);
        return 2;
    }
    RgbaImage image;
    image.width = image.height = static_cast<int>(size);
    image.pixels = straightRgba(paintEmblem(image.width, false));
    std::vector<uint8_t> png;
    if (!encodePng(image, pngRgba, png) || !writeFile(path, png)) {
        std::fprintf(stderr, "davirize-icon: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

std::string rgbaHeader(const Canvas& canvas) {
    std::string text =
        "// The program's icon for the Linux window: 48 x 48 pixels of R, G, B, A, top row first.\n"
        "// Written by davirize-icon (tools/icon); regenerate it rather than editing it.\n"
        "#pragma once\n\n"
        "static const unsigned char iconRgba48[48 * 48 * 4] = {\n";
    char number[8];
    const std::vector<uint8_t> bytes = straightRgba(canvas);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        text += (i % 4 == 0) ? "   " : "";
        for (int channel = 0; channel < 4; ++channel) {
            std::snprintf(number, sizeof number, " %d,", bytes[i * 4 + channel]);
            text += number;
        }
        text += (i % 4 == 3) ? "\n" : "";
    }
    text += "};\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--png") {
        return writePng(argv[2], argv[3]);
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: davirize-icon OUT.ico OUT_HEADER.h\n"
                     "       davirize-icon --png SIZE OUT.png\n");
        return 2;
    }
    Canvas flat = paintEmblem(32, true);
    Canvas small = paintEmblem(32, false);
    Canvas large = paintEmblem(48, false);
    std::vector<uint8_t> ico = encodeIco({{&flat, 4}, {&large, 8}, {&small, 8}});
    std::string header = rgbaHeader(large);
    if (!writeFile(argv[1], ico)) {
        std::fprintf(stderr, "davirize-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    if (!writeFile(argv[2], std::vector<uint8_t>(header.begin(), header.end()))) {
        std::fprintf(stderr, "davirize-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
