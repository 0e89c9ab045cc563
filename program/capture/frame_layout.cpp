#include "program/capture/frame_layout.h"

#include <algorithm>
#include <cstring>

void placePicture(const uint8_t* rgba, int width, int height, int outputWidth, int outputHeight,
                  std::vector<uint8_t>& output) {
    const size_t outputRowBytes = static_cast<size_t>(outputWidth) * 4;
    output.resize(outputRowBytes * static_cast<size_t>(outputHeight));
    const int copyWidth = std::min(width, outputWidth);
    const int copyHeight = std::min(height, outputHeight);
    if (copyWidth != outputWidth || copyHeight != outputHeight) {
        for (size_t i = 0; i < output.size(); i += 4) {
            output[i] = 0;
            output[i + 1] = 0;
            output[i + 2] = 0;
            output[i + 3] = 255;
        }
    }
    const int left = (outputWidth - copyWidth) / 2;
    const int top = (outputHeight - copyHeight) / 2;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < copyHeight; ++row) {
        // Row 0 of the output's picture area is the picture's top, the last row it was given.
        const uint8_t* source = rgba + static_cast<size_t>(height - 1 - row) * rowBytes;
        uint8_t* target = output.data() + static_cast<size_t>(top + row) * outputRowBytes +
                          static_cast<size_t>(left) * 4;
        std::memcpy(target, source, static_cast<size_t>(copyWidth) * 4);
    }
}
