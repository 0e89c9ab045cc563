// Placing the rendered picture (the largest 4:3 size inside the output, chosen by main()) in the
// output frame: centred, the rest black, rows turned from bottom-first (as GL reads them) to
// top-first (as encoders want).
#pragma once

#include <cstdint>
#include <vector>

// Copies a bottom-first RGBA picture into the top-first RGBA frame `output` of outputWidth x
// outputHeight, centred. Pixels outside the picture are opaque black. A picture larger than the
// frame is cropped to it rather than written past its end.
void placePicture(const uint8_t* rgba, int width, int height, int outputWidth, int outputHeight,
                  std::vector<uint8_t>& output);
