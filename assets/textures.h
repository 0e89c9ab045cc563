// Loading the 35 images into their fixed texture numbers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Reads `archiveName` from the archive, decodes it, keys it when `keyed` is 1 and uploads it as
// texture `textureNumber`; a name that is missing, does not decode, or is over a budget (wider or
// taller than GL_MAX_TEXTURE_SIZE, more pixels than the PNG decoder's budget or than what is left
// of the archive's) leaves the number without an image.
void loadTexture(const char* archiveName, int textureNumber, int keyed, int keyRed, int keyGreen,
                 int keyBlue);

// The same from an archive already open for reading; a null archive (one that could not be
// opened) holds no entries. loadTexture opens "davirize.avfs" in the working folder for each
// load and comes here.
void loadTextureFrom(FILE* archive, const char* archiveName, int textureNumber, int keyed,
                     int keyRed, int keyGreen, int keyBlue);

// Starts the loads afresh, as a process starts them: no texture number holds pixels against the
// archive's budget and no name is listed as not loaded. The textures themselves stay with OpenGL;
// whoever forgets them means to load every number again (a test, a fuzz target's next input).
void forgetTextureLoads();

// The names whose last load left their texture without an image, in the order they were first
// missed; a later load that succeeds takes a name off.
const std::vector<std::string>& imagesNotLoaded();

// Sets A to 0 on pixels of exactly the key colour and to 255 on all others, in place.
void applyColourKey(uint8_t* pixels, int width, int height, int keyRed, int keyGreen, int keyBlue);

// Uploads R, G, B, A pixels (4 bytes each) to texture `textureNumber` with linear filters.
void uploadTexture(const uint8_t* pixels, int width, int height, int textureNumber,
                   int internalFormat);
