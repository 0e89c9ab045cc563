// The darkening that follows the music in parts one and two.
#pragma once

#include <cstdint>

// A black quad over one half of the view whose opacity is the low 8 bits of a channel's level.
void drawLevelQuad(float centreX, uint32_t level);
