#include "geometry/sprite.h"

// Placeholder until the sprite quad lands.
void drawSprite(float, float, int8_t) {}
