#include "scenes/stars.h"

// Placeholder until the star burst lands.
Star stars[starCount];
float starClock;

void initStars() {}
void updateStars() {}
void drawStars() {}
