// The benchmark's inputs: the show's art when it has been built, generated pictures in all five
// colour types, and files that the project did not make, found on the machine at bench time
// (documentation, the GL registry, fonts, executables, icons and other PNG images of installed
// Debian packages).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct CorpusImage {
    Bytes png;          // empty in groups of plain zlib streams
    Bytes stream;       // the zlib stream: a PNG's IDAT chunks joined, or a whole file compressed
    size_t rawSize;     // bytes the stream inflates to
    size_t pixelBytes;  // width x height x 4
};

struct CorpusGroup {
    std::string name;
    std::vector<CorpusImage> images;
    bool pngFiles;  // whether the PNG decoders run on this group too
};

// Groups of PNG images: "art" (from <build>/art/*.png, when present); photo, gradient and text
// at zlib levels 1, 6 and 9 and white noise, each with one image per colour type; "icons" and
// "pictures", PNG files of installed packages.
// Groups of plain zlib streams: "mixed" files at levels 1, 6 and 9 and stored (level 0),
// "random" bytes at level 0, and "png_again", whole PNG files compressed again at level 9 as
// the archive's entries are.
// Throws std::runtime_error when the machine lacks the files that the outside groups need.
std::vector<CorpusGroup> loadCorpus(const std::string& buildDir);
