// The 35 images of the show under their fixed texture numbers, in load order.
#pragma once

#include <cstdint>

// The texture numbers, named after their images; the scenes draw with these names. Texture 0 has
// no image: a sprite drawn with it shows its plain colour.
constexpr int8_t noTexture = 0;
constexpr int8_t tunnelTexture = 1;      // tekstura.png
constexpr int8_t pk1Texture = 2;         // pk1.png
constexpr int8_t yet1Texture = 3;        // yet1.png
constexpr int8_t yet2Texture = 4;        // yet2.png
constexpr int8_t yet3Texture = 5;        // yet3.png
constexpr int8_t yet4Texture = 6;        // yet4.png
constexpr int8_t yet5Texture = 7;        // yet5.png
constexpr int8_t goldTexture = 8;        // gold.png
constexpr int8_t silverTexture = 9;      // silver.png
constexpr int8_t starTexture = 10;       // gwiazdka.png
constexpr int8_t gw1Texture = 11;        // gw1.png
constexpr int8_t gw2Texture = 12;        // gw2.png
constexpr int8_t gw3Texture = 13;        // gw3.png
constexpr int8_t gw4Texture = 14;        // gw4.png
constexpr int8_t pres1Texture = 15;      // pres1.png
constexpr int8_t pres2Texture = 16;      // pres2.png
constexpr int8_t pres3Texture = 17;      // pres3.png
constexpr int8_t pres4Texture = 18;      // pres4.png
constexpr int8_t glintTexture = 19;      // glint.png
constexpr int8_t laska1Texture = 20;     // laska1.png
constexpr int8_t laska2Texture = 21;     // laska2.png
constexpr int8_t devNTexture = 22;       // dev_n.png
constexpr int8_t anim1Texture = 24;      // anim1.png
constexpr int8_t anim2Texture = 25;      // anim2.png
constexpr int8_t anim3Texture = 26;      // anim3.png
constexpr int8_t anim4Texture = 27;      // anim4.png
constexpr int8_t tunnelTwoTexture = 28;  // tekstura2.png
constexpr int8_t ruleTexture = 29;       // rule.png
constexpr int8_t kred1Texture = 30;      // kred1.png
constexpr int8_t kred2Texture = 31;      // kred2.png
constexpr int8_t kred3Texture = 32;      // kred3.png
constexpr int8_t kred4Texture = 33;      // kred4.png
constexpr int8_t kred5Texture = 34;      // kred5.png
constexpr int8_t bialoTexture = 35;      // bialo.png
constexpr int8_t meterTexture = 36;      // meter.png

struct TextureSource {
    const char* archiveName;
    int textureNumber;
    int keyed;
    int keyRed, keyGreen, keyBlue;
};

constexpr int textureCount = 35;
extern const TextureSource textureTable[textureCount];
