#pragma once

#include <cstdint>

// A textured rectangle centred on the current origin in its z = 0 plane; height first.
void drawSprite(float height, float width, int8_t textureNumber);
