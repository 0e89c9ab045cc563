// The PNG decoder's working state and its byte reader, shared by png.cpp and the DEFLATE
// decoder's byte source (inflate.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int pngMaxErrors = 64;

// Serves one decode at a time; all but the palette is set up anew by each decodePng.
struct PngWorkingState {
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
    int32_t width;
    int32_t height;
    int bitDepth;
    int colourType;
    int bytesPerPixel;
    uint8_t* rawBuffer;
    size_t rawSize;
    uint8_t palette[256][4];  // R, G, B, A; not cleared between decodes
    int errors[pngMaxErrors];
    int errorCount;
};

extern PngWorkingState pngState;

// readByte's slow path: the end of the input or of an IDAT chunk's data.
int readByteAtBoundary();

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
