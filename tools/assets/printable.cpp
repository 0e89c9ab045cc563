/*
 * Escapes control bytes and backslashes one byte at a time; 0x1B becomes \x1b.
 */
#include "tools/assets/printable.h"

std::string printable(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    // Unsigned, so bytes from 0x80 up don't compare below 0x20.
    for (unsigned char c : text) {
        if (c == '\\') {
            shown += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            shown += "\\x";
            shown += digits[c >> 4];
            shown += digits[c & 15];
        } else {
            shown += char(c);
        }
    }
    return shown;
}
