#include "tools/icon/emblem.h"

#include <algorithm>
#include <cmath>

Canvas paintEmblem(int size, bool sixteenColours) {
    Canvas canvas = makeCanvas(size);
    float s = static_cast<float>(size);
    float c = s * 0.5f;
    // Sixteen colours take flat paint: a gradient would break into bands of whatever standard
    // colours lie nearest.
    fillRoundedBox(canvas, c, c, c - 0.5f, c - 0.5f, s * 0.2f,
                   sixteenColours ? solid(rgb(0, 0, 128))
                                  : verticalGradient(rgb(24, 20, 80), rgb(70, 10, 100), 0.0f, s));
    // The tunnel: rings that shrink towards the middle, alternating cyan and magenta.
    const Colour ringColours[2] = {rgb(0, 230, 255), rgb(255, 40, 220)};
    float radius = s * 0.42f;
    for (int i = 0; i < 3; ++i) {
        fillRing(canvas, c, c, radius, std::max(0.6f, s * 0.028f), solid(ringColours[i % 2]));
        radius *= 0.7f;
    }
    fillStar(canvas, c, c * 1.04f, s * 0.3f, s * 0.13f, 5,
             solid(sixteenColours ? rgb(128, 0, 0) : rgb(60, 20, 0)));
    Paint glow = [=](float x, float y) {
        return mix(rgb(255, 255, 160), rgb(255, 170, 0), std::hypot(x - c, y - c) / (s * 0.26f));
    };
    fillStar(canvas, c, c * 1.04f, s * 0.26f, s * 0.11f, 5,
             sixteenColours ? solid(rgb(255, 255, 0)) : glow);
    return canvas;
}
