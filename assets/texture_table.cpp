#include "assets/texture_table.h"

// Numbers 1 to 36 without 23, which nothing draws. Keyed images turn their key colour
// transparent; the unkeyed ones carry 0, 0, 0, which the loader does not look at.
const TextureSource textureTable[textureCount] = {
    {"tekstura.png", tunnelTexture, 0, 0, 0, 0},     {"pk1.png", pk1Texture, 1, 42, 42, 42},
    {"yet1.png", yet1Texture, 1, 42, 42, 42},        {"yet2.png", yet2Texture, 1, 42, 42, 42},
    {"yet3.png", yet3Texture, 1, 42, 42, 42},        {"yet4.png", yet4Texture, 1, 42, 42, 42},
    {"yet5.png", yet5Texture, 1, 42, 42, 42},        {"gold.png", goldTexture, 0, 0, 0, 0},
    {"silver.png", silverTexture, 0, 0, 0, 0},       {"gwiazdka.png", starTexture, 1, 255, 0, 180},
    {"gw1.png", gw1Texture, 1, 42, 42, 42},          {"gw2.png", gw2Texture, 1, 42, 42, 42},
    {"gw3.png", gw3Texture, 1, 42, 42, 42},          {"gw4.png", gw4Texture, 1, 42, 42, 42},
    {"pres1.png", pres1Texture, 1, 42, 42, 42},      {"pres2.png", pres2Texture, 1, 42, 42, 42},
    {"pres3.png", pres3Texture, 1, 42, 42, 42},      {"pres4.png", pres4Texture, 1, 42, 42, 42},
    {"glint.png", glintTexture, 1, 42, 42, 42},      {"laska1.png", laska1Texture, 1, 42, 42, 42},
    {"laska2.png", laska2Texture, 1, 42, 42, 42},    {"dev_n.png", devNTexture, 1, 42, 42, 42},
    {"anim1.png", anim1Texture, 1, 42, 42, 42},      {"anim2.png", anim2Texture, 1, 42, 42, 42},
    {"anim3.png", anim3Texture, 1, 42, 42, 42},      {"anim4.png", anim4Texture, 1, 42, 42, 42},
    {"tekstura2.png", tunnelTwoTexture, 0, 0, 0, 0}, {"rule.png", ruleTexture, 1, 42, 42, 42},
    {"kred1.png", kred1Texture, 0, 0, 0, 0},         {"kred2.png", kred2Texture, 0, 0, 0, 0},
    {"kred3.png", kred3Texture, 0, 0, 0, 0},         {"kred4.png", kred4Texture, 0, 0, 0, 0},
    {"kred5.png", kred5Texture, 0, 0, 0, 0},         {"bialo.png", bialoTexture, 0, 0, 0, 0},
    {"meter.png", meterTexture, 1, 42, 42, 42},
};
