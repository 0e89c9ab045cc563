// A picture of the frame shown, kept as a PNG file for the viewer's screenshot key.
#pragma once

#include <cstdint>
#include <string>

// Writes a top-first RGBA picture as a PNG named `name` (which ends in ".png"), never over a file
// already there: when the name is taken the next free of "NAME-2.png", "NAME-3.png" and so on.
// Like every output it is never written through a link or onto a device. The name written goes
// to `written`; false with one line, "cannot write PATH: REASON", in `error`.
bool saveScreenshot(const std::string& name, const uint8_t* rgba, int width, int height,
                    std::string& written, std::string& error);
