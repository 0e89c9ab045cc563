// Implements the 4:3 fit of platform/linux_display/display_window.h.
#include "platform/linux_display/display_window.h"

// Keeps the limiting side whole and derives the other from it, rounded down.
void largestFourByThree(int width, int height, int* fitWidth, int* fitHeight) {
    // Cross-multiplied in 64 bits to avoid rounding and overflow: 1920 x 1080 compares 5760 with
    // 4320, giving 1440 x 1080.
    if (static_cast<long long>(width) * 3 >= static_cast<long long>(height) * 4) {
        *fitWidth = static_cast<int>(static_cast<long long>(height) * 4 / 3);
        *fitHeight = height;
    } else {
        *fitWidth = width;
        *fitHeight = static_cast<int>(static_cast<long long>(width) * 3 / 4);
    }
}
