/*
 * Fits a 4:3 picture into an output frame by integer arithmetic, then copies it in row by row,
 * turned over. The two functions share no state: placePicture works from the sizes it is handed
 * and clips for itself.
 */
#include "platform/capture/frame_layout.h"

#include <algorithm>
#include <cstring>

PictureSize pictureSizeFor(int outputWidth, int outputHeight) {
    // Compare in 64 bits: 4 x height overflows int for absurd sizes before any allocation.
    int64_t width = outputWidth;
    int64_t height = outputHeight;
    // Cross-multiplied aspect test: 1920 x 1080 gives 5760 > 4320, so the height limits and the
    // width becomes 1440.
    if (width * 3 > height * 4) {
        width = height * 4 / 3;
    } else {
        height = width * 3 / 4;
    }
    // Clearing the low bit rounds down, so the picture still fits: 101 x 100 gives 101 x 75, then
    // 100 x 74.
    width &= ~int64_t{1};
    height &= ~int64_t{1};
    return PictureSize{static_cast<int>(std::max<int64_t>(width, 4)),
                       static_cast<int>(std::max<int64_t>(height, 3))};
}

void placePicture(const uint8_t* rgba, int width, int height, int outputWidth, int outputHeight,
                  std::vector<uint8_t>& output) {
    const size_t outputRowBytes = static_cast<size_t>(outputWidth) * 4;
    output.resize(outputRowBytes * static_cast<size_t>(outputHeight));
    const int copyWidth = std::min(width, outputWidth);
    const int copyHeight = std::min(height, outputHeight);
    // Skipped when the copy below overwrites every pixel; otherwise a reused vector would show its
    // old contents in the margins.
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
