// Loading the 35 images into their fixed texture numbers.
#pragma once

#include <cstdint>

// Reads `archiveName` from the archive, decodes it, keys it when `keyed` is 1 and uploads it as
// texture `textureNumber`; a name that is missing or does not decode leaves the number without an
// image.
void loadTexture(const char* archiveName, int textureNumber, int keyed, int keyRed, int keyGreen,
                 int keyBlue);

// Sets A to 0 on pixels of exactly the key colour and to 255 on all others, in place.
void applyColourKey(uint8_t* pixels, int width, int height, int keyRed, int keyGreen, int keyBlue);

// Uploads R, G, B, A pixels (4 bytes each) to texture `textureNumber` with linear filters.
void uploadTexture(const uint8_t* pixels, int width, int height, int textureNumber,
                   int internalFormat);
