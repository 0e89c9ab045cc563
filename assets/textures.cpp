#include "assets/textures.h"

#include <cstdlib>

#include "assets/archive.h"
#include "assets/png.h"
#include "platform/win32.h"

void applyColourKey(uint8_t* pixels, int width, int height, int keyRed, int keyGreen, int keyBlue) {
    size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i, pixels += 4) {
        bool isKey = pixels[0] == keyRed && pixels[1] == keyGreen && pixels[2] == keyBlue;
        pixels[3] = isKey ? 0 : 255;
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
void loadTexture(const char* archiveName, int textureNumber, int keyed, int keyRed, int keyGreen,
                 int keyBlue) {
    uint32_t pngSize = 0;
    uint8_t* png = readArchiveEntry(archiveName, &pngSize);
    if (!png) {
        return;
    }
    DecodedImage* image = decodePng(png, pngSize);
    if (!image) {
        std::free(png);
        return;
    }
    if (keyed == 1) {
        applyColourKey(decodedPixels(image), image->width, image->height, keyRed, keyGreen,
                       keyBlue);
        uploadTexture(decodedPixels(image), image->width, image->height, textureNumber, GL_RGBA);
    } else {
        uploadTexture(decodedPixels(image), image->width, image->height, textureNumber, GL_RGB);
    }
    freeDecodedImage(image);
    std::free(png);
}
