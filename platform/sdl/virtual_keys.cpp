/*
 * Turns an SDL key code into a virtual-key code by its offset within a run of consecutive codes,
 * or else by a linear search of a constant table, and gives 0 when neither knows the key.
 */
#include "platform/sdl/virtual_keys.h"

namespace {

struct KeyPair {
    SDL_Keycode key;
    int virtualKey;
};

// The published virtual-key codes of the keys that have one on a PC keyboard.
const KeyPair namedKeys[] = {
    {SDLK_BACKSPACE, 0x08},   {SDLK_TAB, 0x09},         {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D},    {SDLK_LSHIFT, 0x10},      {SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},       {SDLK_RCTRL, 0x11},       {SDLK_LALT, 0x12},
    {SDLK_RALT, 0x12},        {SDLK_PAUSE, 0x13},       {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},      {SDLK_SPACE, 0x20},       {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},    {SDLK_END, 0x23},         {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},        {SDLK_UP, 0x26},          {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},        {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},      {SDLK_LGUI, 0x5B},        {SDLK_RGUI, 0x5C},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},     {SDLK_KP_MINUS, 0x6D},
    {SDLK_KP_PERIOD, 0x6E},   {SDLK_KP_DIVIDE, 0x6F},   {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91},  {SDLK_COMMA, 0xBC},       {SDLK_PERIOD, 0xBE},
    {SDLK_SLASH, 0xBF},
};

}  // namespace

int virtualKeyOf(SDL_Keycode key) {
    // SDL's letter codes are lower-case ASCII, the virtual-key codes upper-case: SDLK_c gives 'A'
    // + 2, 0x43.
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return '0' + (key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return 0x70 + (key - SDLK_F1);
    }
    // SDL numbers the keypad 1 to 9 and then 0, so zero falls outside this run and has its own
    // case below; SDLK_KP_7 gives 0x67.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return 0x61 + (key - SDLK_KP_1);
    }
    if (key == SDLK_KP_0) {
        return 0x60;
    }
    for (const KeyPair& pair : namedKeys) {
        if (pair.key == key) {
            return pair.virtualKey;
        }
    }
    return 0;
}
