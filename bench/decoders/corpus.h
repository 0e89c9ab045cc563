// The benchmark's inputs: the art when it has been built, and a generated corpus of
// photo-like textures, smooth gradients and flat text slides in all five colour types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct CorpusImage {
    Bytes png;
    Bytes stream;       // the image data's zlib stream, all IDAT chunks joined
    size_t rawSize;     // bytes the stream inflates to
    size_t pixelBytes;  // width x height x 4
};

struct CorpusGroup {
    std::string name;
    std::vector<CorpusImage> images;
};

// "art" (from <build>/art/*.png, when present), then photo, gradient and text at zlib levels 1,
// 6 and 9, each with one image per colour type.
std::vector<CorpusGroup> loadCorpus(const std::string& buildDir);
