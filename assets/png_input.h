// The PNG decoder's working state and its byte reader (png.cpp; the tests read the error
// stack).
#pragma once

#include <cstddef>
#include <cstdint>

#include "assets/png.h"

constexpr int pngMaxErrors = 64;

// Serves one decode at a time; all but the palette is set up anew by each decodePng.
struct PngWorkingState {
    const uint8_t* inputStart;
    const uint8_t* cursor;
    const uint8_t* inputEnd;
    // End of the current IDAT chunk's data while image data is being decoded; null otherwise,
    // and also when the chunk's length points before the cursor or past the input, where the
    // cursor can never meet it.
    const uint8_t* chunkEnd;
    // Where readByte's fast path stops: chunkEnd when set, else inputEnd. Kept beside the two so
    // that the fast path is one comparison.
    const uint8_t* readLimit;
    bool inputDone;
    PngLimits limits;
    int32_t width;
    int32_t height;
    int bitDepth;
    int colourType;
    int bytesPerPixel;
    uint8_t* rawBuffer;
    size_t rawSize;
    size_t imageDataSize;     // height rows of a filter byte and width x bytesPerPixel samples
    uint8_t palette[256][4];  // R, G, B, A; not cleared between decodes
    int errors[pngMaxErrors];
    int errorCount;
};

extern PngWorkingState pngState;

// Where the decoder's two buffers (the raw rows and the image) come from: std::malloc, and
// whatever takes its place must return blocks that std::free releases. Tests put an allocator
// that fails there.
extern void* (*pngAllocate)(size_t size);

// At the end of the input or of an IDAT chunk's data: moves into the next IDAT chunk's data
// while chunkEnd is set, over empty ones too. True when a byte is then at cursor, before
// readLimit; false, with inputDone set, when the input has none left.
bool moveToNextByte();

// readByte's slow path.
inline int readByteAtBoundary() {
    return moveToNextByte() ? *pngState.cursor++ : 0;
}

// The next input byte (0 to 255), or 0 with inputDone set once the input is exhausted. Joins the
// data of consecutive IDAT chunks while chunkEnd is set.
inline int readByte() {
    if (pngState.cursor < pngState.readLimit) {
        return *pngState.cursor++;
    }
    return readByteAtBoundary();
}

uint32_t readBigEndian32();

// Pushes a code on the error stack; with pngMaxErrors codes stored it does nothing.
void recordError(int code);
