// The 35 images of the show under their fixed texture numbers, in load order.
#pragma once

struct TextureSource {
    const char* archiveName;
    int textureNumber;
    int keyed;
    int keyRed, keyGreen, keyBlue;
};

constexpr int textureCount = 35;
extern const TextureSource textureTable[textureCount];
