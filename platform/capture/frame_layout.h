// Placing the rendered picture in the output frame: largest 4:3 picture that fits, centred, the
// rest black, rows turned from bottom-first (as GL reads them) to top-first (as encoders want).
#pragma once

#include <cstdint>
#include <vector>

struct PictureSize {
    int width;
    int height;
};

// The largest 4:3 picture that fits in outputWidth x outputHeight, with even sides so that
// 4:2:0 encoders accept it; at least 4 x 3.
PictureSize pictureSizeFor(int outputWidth, int outputHeight);

// Copies a bottom-first RGBA picture into the top-first RGBA frame `output` of outputWidth x
// outputHeight, centred. Pixels outside the picture are opaque black. A picture larger than the
// frame is cropped to it rather than written past its end.
void placePicture(const uint8_t* rgba, int width, int height, int outputWidth, int outputHeight,
                  std::vector<uint8_t>& output);
