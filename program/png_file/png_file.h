// Pictures as PNG bytes, for everything the program saves as a picture: the viewer's screenshots
// and the frames of a --frames recording. zlib does the compressing: every build has it (the
// archive reader inflates with it; the page's stands on the browser's own, platform/web/zlib/).
#pragma once

#include <cstdint>
#include <vector>

// How the rows of a picture follow each other in memory: as the picture is seen, or as
// glReadPixels gives them.
enum class RowOrder { topFirst, bottomFirst };

// An RGBA picture as an 8-bit RGB PNG, the alpha dropped (the show's picture is opaque; what the
// last blend left in the alpha is never shown). Empty when `width` or `height` is not positive or
// the compressing fails.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, RowOrder order);
