#pragma once

#include <cstdint>

// The pipe mesh swinging along the view axis with its texture turning: parts one and two differ
// only in the texture.
void drawTunnel(int8_t textureNumber);

// A black quad over one half of the view whose opacity is the low 8 bits of a channel's level.
void drawLevelQuad(float centreX, uint32_t level);
