// The viewport, the fixed camera and the default OpenGL state every frame relies on.
#pragma once

// Viewport and a 60-degree perspective for a client of width x height; a height of 0 counts as 1.
// Also re-applies the block of fixed state, and leaves an identity model-view matrix current.
void resizeViewport(int width, int height);

// The default state, set once after the context is made current. Always true.
bool initRenderState();
