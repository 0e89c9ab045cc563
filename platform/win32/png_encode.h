// A picture as PNG bytes, for the Windows viewer's screenshots: the Linux writer is libpng's, which
// the Windows build does not carry; zlib is there already for the archive.
#pragma once

#include <cstdint>
#include <vector>

// A top-first RGBA picture as an 8-bit RGB PNG (the alpha dropped, as in the recorded frames).
// Empty when `width` or `height` is not positive or zlib fails.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height);
