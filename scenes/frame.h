// One frame of the show, composed on the main thread.
#pragma once

void renderFrame();
void renderFadeOverlay();
