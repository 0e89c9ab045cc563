#include "assets/textures.h"

// Placeholder until the texture loader lands.
void loadTexture(const char*, int, int, int, int, int) {}
