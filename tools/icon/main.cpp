// davirize-icon: paints the program's emblem and writes the Windows icon (three images: 32 x 32
// in 16 colours, 48 x 48 and 32 x 32 in 256 colours, in that order) and the 48 x 48 RGBA table
// that the Linux window shows.
// Usage: davirize-icon OUT.ico OUT_HEADER.h
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/art/png_writer.h"
#include "tools/icon/emblem.h"
#include "tools/icon/ico_writer.h"

namespace {

std::string rgbaHeader(const Canvas& canvas) {
    std::string text =
        "// The program's icon for the Linux window: 48 x 48 pixels of R, G, B, A, top row first.\n"
        "// Written by davirize-icon (tools/icon); regenerate it rather than editing it.\n"
        "#pragma once\n\n"
        "static const unsigned char iconRgba48[48 * 48 * 4] = {\n";
    char number[8];
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        const Colour& c = canvas.pixels[i];
        float channels[4] = {c.a > 0 ? c.r / c.a : 0, c.a > 0 ? c.g / c.a : 0,
                             c.a > 0 ? c.b / c.a : 0, c.a};
        text += (i % 4 == 0) ? "   " : "";
        for (float v : channels) {
            std::snprintf(number, sizeof number, " %ld,",
                          std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
            text += number;
        }
        text += (i % 4 == 3) ? "\n" : "";
    }
    text += "};\n";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: davirize-icon OUT.ico OUT_HEADER.h\n");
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
