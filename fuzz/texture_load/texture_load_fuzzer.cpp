// The path the show's images take, on any PNG file: the archive's lookup and inflation, the PNG
// decoder under the texture loader's budgets, the colour key and the upload to OpenGL, all
// through loadTextureFrom, the function the show's loadTexture runs. The harness packs the
// file into an archive itself, so every mutation of the file reaches the decoder (in an archive
// the fuzzer mutated, zlib's Adler-32 would refuse nearly all of them).
//
// The upload goes to a real OpenGL context, the offscreen one the tests draw with (EGL on
// Mesa's surfaceless platform), and the texture is read back: it must be what the file decodes
// to under the same budgets, keyed the same way, or no image at all when the file does not
// decode, and the name must be listed as not loaded exactly then. Before each input the loads are
// forgotten and the texture deleted, so that every input starts where the show starts: the
// budgets that bind are then the texture side OpenGL gives and the decoder's pixel budget (the
// archive's budget over all images needs four images at that budget, and its unit tests hold it).
//
// The input is five bytes of choices, then the file:
//   byte 0     bit 0: keyed; bits 1-2: the entry's stated size, 0 or 3 the file's own,
//              1 byte 4 more (the rest zero), 2 byte 4 fewer (which zlib refuses);
//              bits 3-7: the texture number less one
//   bytes 1-3  the key colour, red, green, blue
//   byte 4     how many bytes more or fewer the entry states
//   bytes 5-   the PNG file
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "assets/archive.h"
#include "assets/archive_images.h"
#include "assets/png.h"
#include "assets/textures.h"
#include "platform/headless/offscreen_context.h"
#include "platform/win32.h"

namespace {

constexpr size_t choiceBytes = 5;
constexpr char entryName[] = "tekstura.png";

enum class StatedSize { own, more, fewer };

struct Choices {
    bool keyed;
    StatedSize stated;
    uint32_t difference;
    int textureNumber;
    int key[3];
};

Choices choicesOf(const uint8_t* bytes) {
    const unsigned size = bytes[0] >> 1 & 3;
    return {(bytes[0] & 1) != 0,
            size == 1   ? StatedSize::more
            : size == 2 ? StatedSize::fewer
                        : StatedSize::own,
            bytes[4],
            1 + (bytes[0] >> 3),
            {bytes[1], bytes[2], bytes[3]}};
}

void appendLittleEndian32(std::vector<uint8_t>* bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes->push_back(uint8_t(value >> shift));
    }
}

// An archive of one entry holding `file`, stating `statedSize` unpacked bytes
// (docs/archive-format.md). Level 1: the packing is the harness's cost, not the target's.
std::vector<uint8_t> archiveOf(const uint8_t* file, size_t size, uint32_t statedSize) {
    std::vector<uint8_t> archive(archiveHeaderSize, 0);
    appendLittleEndian32(&archive, 1);
    const size_t nameStart = archive.size();
    archive.resize(nameStart + archiveNameSize, 0);
    std::memcpy(archive.data() + nameStart, entryName, sizeof entryName);
    uLongf storedSize = compressBound(uLong(size));
    std::vector<uint8_t> stored(storedSize);
    if (compress2(stored.data(), &storedSize, file, uLong(size), 1) != Z_OK) {
        std::abort();
    }
    appendLittleEndian32(&archive, uint32_t(storedSize));
    appendLittleEndian32(&archive, statedSize);
    archive.insert(archive.end(), stored.begin(), stored.begin() + storedSize);
    return archive;
}

// What the loader must have made of the file: decoded on its own, as the archive hands it over
// (zeros past the file up to the stated size), under the budgets of a first load, then keyed.
// Null when the entry cannot give the bytes or they do not decode.
DecodedImage* expectedImage(const uint8_t* file, size_t size, uint32_t statedSize,
                            const Choices& choices, uint32_t largestSide) {
    if (statedSize < size) {
        return nullptr;  // uncompress has no room for the file
    }
    std::vector<uint8_t> entry(file, file + size);
    entry.resize(statedSize, 0);
    const uint64_t pixelBudget =
        pngPixelBudget < archivePixelBudget ? pngPixelBudget : archivePixelBudget;
    DecodedImage* image = decodePng(entry.data(), entry.size(), {largestSide, pixelBudget});
    if (image && choices.keyed) {
        applyColourKey(decodedPixels(image), image->width, image->height, choices.key[0],
                       choices.key[1], choices.key[2]);
    } else if (image) {
        // Uploaded as GL_RGB: the alpha reads back as 255.
        uint8_t* pixels = decodedPixels(image);
        for (size_t i = 0; i < size_t(image->width) * size_t(image->height); ++i) {
            pixels[i * 4 + 3] = 255;
        }
    }
    return image;
}

bool listedAsNotLoaded() {
    for (const std::string& name : imagesNotLoaded()) {
        if (name == entryName) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!makeOffscreenContextCurrent(16, 16)) {
        std::fprintf(stderr, "texture_load: no offscreen OpenGL context\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < choiceBytes) {
        return 0;
    }
    const Choices choices = choicesOf(data);
    const uint8_t* file = data + choiceBytes;
    const size_t fileSize = size - choiceBytes;
    uint32_t statedSize = uint32_t(fileSize);
    if (choices.stated == StatedSize::more) {
        statedSize += choices.difference;
    } else if (choices.stated == StatedSize::fewer) {
        statedSize -= statedSize < choices.difference ? statedSize : choices.difference;
    }

    forgetTextureLoads();
    const GLuint number = GLuint(choices.textureNumber);
    glDeleteTextures(1, &number);
    std::vector<uint8_t> archive = archiveOf(file, fileSize, statedSize);
    FILE* opened = fmemopen(archive.data(), archive.size(), "rb");
    if (!opened) {
        std::abort();
    }
    loadTextureFrom(opened, entryName, choices.textureNumber, choices.keyed ? 1 : 0, choices.key[0],
                    choices.key[1], choices.key[2]);
    std::fclose(opened);

    GLint largestSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    DecodedImage* expected =
        expectedImage(file, fileSize, statedSize, choices, uint32_t(largestSide));
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, number);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (listedAsNotLoaded() != (expected == nullptr)) {
        std::abort();
    }
    if (!expected) {
        if (width != 0 || height != 0) {
            std::abort();
        }
        return 0;
    }
    // The decoder takes a width or a height of 0, which the PNG standard does not allow; OpenGL
    // may then report either side as 0, and there are no pixels to compare.
    const size_t pixelBytes = size_t(expected->width) * size_t(expected->height) * 4;
    if (pixelBytes == 0) {
        if (size_t(width) * size_t(height) != 0) {
            std::abort();
        }
    } else if (width != expected->width || height != expected->height) {
        std::abort();
    } else {
        std::vector<uint8_t> uploaded(pixelBytes);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
        if (std::memcmp(uploaded.data(), decodedPixels(expected), pixelBytes) != 0) {
            std::abort();
        }
    }
    freeDecodedImage(expected);
    glDeleteTextures(1, &number);
    return 0;
}
