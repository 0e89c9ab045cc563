// Text on the picture, for the viewer in fullscreen, where no title is seen: drawn by the front
// after the show's frame and before it is presented, so a screenshot (read before) never holds
// it, and the viewer never runs in a recording. It draws with OpenGL 1.1 immediate mode, which
// every target has (the page through platform/web/fixed_function.cpp), and leaves the show's GL
// state as it found it.
#pragma once

#include <string>
#include <vector>

// Draws `lines` in white on a dark translucent plate at the picture's top left (the current
// viewport), all at `opacity` (0 to 1).
void drawTextOnPicture(const std::vector<std::string>& lines, float opacity);

// True when the frame the front presented last had the viewer's text on it (front.cpp).
bool textOnLastFrame();
