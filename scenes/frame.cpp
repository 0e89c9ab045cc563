#include "scenes/frame.h"

// Placeholder until the frame composer lands: a frame is the buffer swap alone.
void renderFrame() {}
void renderFadeOverlay() {}
