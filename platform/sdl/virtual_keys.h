// SDL key codes as the Windows virtual-key codes the show's window procedure expects.
#pragma once

#include <SDL.h>

// 0 for a key without a virtual-key code.
int virtualKeyOf(SDL_Keycode key);
