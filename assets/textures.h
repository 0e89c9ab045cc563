// Loading the 35 images into their fixed texture numbers.
#pragma once

#include <cstdint>

void loadTexture(const char* archiveName, int textureNumber, int keyed, int keyRed, int keyGreen,
                 int keyBlue);
