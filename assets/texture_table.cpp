#include "assets/texture_table.h"

// Numbers 1 to 36 without 23, which nothing draws. Keyed images turn their key colour
// transparent; the unkeyed ones carry 0, 0, 0, which the loader does not look at.
const TextureSource textureTable[textureCount] = {
    {"tekstura.png", 1, 0, 0, 0, 0},   {"pk1.png", 2, 1, 42, 42, 42},
    {"yet1.png", 3, 1, 42, 42, 42},    {"yet2.png", 4, 1, 42, 42, 42},
    {"yet3.png", 5, 1, 42, 42, 42},    {"yet4.png", 6, 1, 42, 42, 42},
    {"yet5.png", 7, 1, 42, 42, 42},    {"gold.png", 8, 0, 0, 0, 0},
    {"silver.png", 9, 0, 0, 0, 0},     {"gwiazdka.png", 10, 1, 255, 0, 180},
    {"gw1.png", 11, 1, 42, 42, 42},    {"gw2.png", 12, 1, 42, 42, 42},
    {"gw3.png", 13, 1, 42, 42, 42},    {"gw4.png", 14, 1, 42, 42, 42},
    {"pres1.png", 15, 1, 42, 42, 42},  {"pres2.png", 16, 1, 42, 42, 42},
    {"pres3.png", 17, 1, 42, 42, 42},  {"pres4.png", 18, 1, 42, 42, 42},
    {"glint.png", 19, 1, 42, 42, 42},  {"laska1.png", 20, 1, 42, 42, 42},
    {"laska2.png", 21, 1, 42, 42, 42}, {"dev_n.png", 22, 1, 42, 42, 42},
    {"anim1.png", 24, 1, 42, 42, 42},  {"anim2.png", 25, 1, 42, 42, 42},
    {"anim3.png", 26, 1, 42, 42, 42},  {"anim4.png", 27, 1, 42, 42, 42},
    {"tekstura2.png", 28, 0, 0, 0, 0}, {"rule.png", 29, 1, 42, 42, 42},
    {"kred1.png", 30, 0, 0, 0, 0},     {"kred2.png", 31, 0, 0, 0, 0},
    {"kred3.png", 32, 0, 0, 0, 0},     {"kred4.png", 33, 0, 0, 0, 0},
    {"kred5.png", 34, 0, 0, 0, 0},     {"bialo.png", 35, 0, 0, 0, 0},
    {"meter.png", 36, 1, 42, 42, 42},
};
