#pragma once

#include <cstdint>

// The pipe mesh swinging along the view axis with its texture turning: parts one and two differ
// only in the texture.
void drawTunnel(int8_t textureNumber);
