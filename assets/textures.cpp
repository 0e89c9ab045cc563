#include "assets/textures.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "assets/archive_images.h"
#include "assets/png.h"
#include "common/show_facts.h"
#include "platform/win32.h"

namespace {

// What the loads so far have left: the pixels that each texture number holds, counted against the
// archive's budget, and the names whose last load failed. Loading a number again replaces its
// image, so its earlier pixels stop counting; a load that fails leaves the earlier image, and its
// count, in place. A process starts with none of either, and forgetTextureLoads goes back there.
struct TextureLoads {
    std::map<int, uint64_t> pixelsHeld;
    std::vector<std::string> namesNotLoaded;
};
TextureLoads loads;

uint64_t pixelsLeftFor(int textureNumber) {
    uint64_t heldByOthers = 0;
    for (const auto& held : loads.pixelsHeld) {
        heldByOthers += held.first == textureNumber ? 0 : held.second;
    }
    return heldByOthers < archivePixelBudget ? archivePixelBudget - heldByOthers : 0;
}

// An implementation that does not answer (no context is current) leaves the side to the pixel
// budgets alone; its uploads would come to nothing anyway.
uint32_t largestTextureSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side > 0 ? uint32_t(side) : pngDefaultLimits.largestSide;
}

void noteLoad(const char* archiveName, bool loaded) {
    std::vector<std::string>& names = loads.namesNotLoaded;
    auto known = std::find(names.begin(), names.end(), archiveName);
    if (loaded && known != names.end()) {
        names.erase(known);
    } else if (!loaded && known == names.end()) {
        names.push_back(archiveName);
    }
}

}  // namespace

// Each pixel is handled as one 32-bit word, built from its bytes in memory order, so the loop
// has no branch and the compiler can run it over several pixels at once.
void applyColourKey(uint8_t* pixels, int width, int height, int keyRed, int keyGreen, int keyBlue) {
    const uint8_t keyBytes[4] = {uint8_t(keyRed), uint8_t(keyGreen), uint8_t(keyBlue), 0};
    const uint8_t colourBytes[4] = {255, 255, 255, 0};
    const uint8_t alphaBytes[4] = {0, 0, 0, 255};
    uint32_t key = 0;
    uint32_t colourMask = 0;
    uint32_t opaque = 0;
    std::memcpy(&key, keyBytes, 4);
    std::memcpy(&colourMask, colourBytes, 4);
    std::memcpy(&opaque, alphaBytes, 4);
    // A key component outside 0 to 255 matches no byte.
    bool keyCanMatch = keyRed == keyBytes[0] && keyGreen == keyBytes[1] && keyBlue == keyBytes[2];
    size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, pixels + i * 4, 4);
        uint32_t colour = pixel & colourMask;
        pixel = colour | (keyCanMatch && colour == key ? 0 : opaque);
        std::memcpy(pixels + i * 4, &pixel, 4);
    }
}

void uploadTexture(const uint8_t* pixels, int width, int height, int textureNumber,
                   int internalFormat) {
    glBindTexture(GL_TEXTURE_2D, GLuint(textureNumber));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLfloat(GL_MODULATE));
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
}

// Images are meant to be square, but the true height is used for keying and upload, so an image
// that is not square still stays inside its pixels.
void loadTextureFrom(FILE* archive, const char* archiveName, int textureNumber, int keyed,
                     int keyRed, int keyGreen, int keyBlue) {
    DecodedImage* image = decodeArchiveImageFrom(archive, archiveName, largestTextureSide(),
                                                 pixelsLeftFor(textureNumber));
    noteLoad(archiveName, image != nullptr);
    if (!image) {
        return;
    }
    loads.pixelsHeld[textureNumber] = uint64_t(image->width) * uint64_t(image->height);
    if (keyed == 1) {
        applyColourKey(decodedPixels(image), image->width, image->height, keyRed, keyGreen,
                       keyBlue);
        uploadTexture(decodedPixels(image), image->width, image->height, textureNumber, GL_RGBA);
    } else {
        uploadTexture(decodedPixels(image), image->width, image->height, textureNumber, GL_RGB);
    }
    freeDecodedImage(image);
}

void loadTexture(const char* archiveName, int textureNumber, int keyed, int keyRed, int keyGreen,
                 int keyBlue) {
    FILE* archive = std::fopen(archiveFileName, "rb");
    loadTextureFrom(archive, archiveName, textureNumber, keyed, keyRed, keyGreen, keyBlue);
    if (archive) {
        std::fclose(archive);
    }
}

const std::vector<std::string>& imagesNotLoaded() {
    return loads.namesNotLoaded;
}

void forgetTextureLoads() {
    loads = TextureLoads();
}
