// Names from an archive are outside bytes: shown on a terminal they must not move the cursor,
// change colours or start a new line.
#pragma once

#include <string>

// The text with every byte below 0x20, 0x7F and every backslash written as \xNN (\\ for the
// backslash), so the result is one line of printable text that still tells names apart.
std::string printable(const std::string& text);
