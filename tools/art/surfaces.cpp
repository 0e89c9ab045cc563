// Tunnel walls, sphere maps and the white background: pictures seen as surfaces, not as sprites.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/art/pictures.h"

namespace {

const float kTwoPi = 6.28318530717959f;

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}
float smoothstep(float e0, float e1, float v) {
    float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Integer hash → 0..1, the same on every machine.
float latticeValue(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0f;
}

// Value noise whose lattice wraps every `period` cells, so a texture made of it tiles.
float tilingNoise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    float fx = x - x0;
    float fy = y - y0;
    auto at = [&](int dx, int dy) {
        int wx = ((x0 + dx) % period + period) % period;
        int wy = ((y0 + dy) % period + period) % period;
        return latticeValue(wx, wy, seed);
    };
    float sx = fx * fx * (3 - 2 * fx);
    float sy = fy * fy * (3 - 2 * fy);
    float top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

// Two octaves over the whole texture: cells of size/8 and size/16.
float wallNoise(int size, float x, float y, uint32_t seed) {
    float coarse = tilingNoise(x * 8 / size, y * 8 / size, 8, seed);
    float fine = tilingNoise(x * 32 / size, y * 32 / size, 32, seed + 1);
    return coarse * 0.65f + fine * 0.35f;
}

}  // namespace

// Steel panels in a 4 x 4 grid, bevelled, with rivets and cyan light strips; every feature
// repeats with the texture, so the tube shows no seams.
Canvas paintTunnelPanels(int size) {
    Canvas canvas = makeCanvas(size, rgb(0, 0, 0));
    int cell = size / 4;
    fillAll(canvas, [&](float x, float y) {
        float noise = wallNoise(size, x, y, 7);
        float u = std::fmod(x, float(cell)) / cell;
        float v = std::fmod(y, float(cell)) / cell;
        int column = static_cast<int>(x) / cell;
        int row = static_cast<int>(y) / cell;
        float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * cell;
        Colour steel = mix(rgb(46, 56, 78), rgb(96, 112, 140), noise);
        // Light from the upper left: bright top and left bevels, dark bottom and right.
        if (edge < 5.0f) {
            bool lit = std::min(u, v) < std::min(1 - u, 1 - v);
            steel = lit ? mix(steel, rgb(190, 205, 230), 0.55f) : mix(steel, rgb(8, 10, 20), 0.6f);
        }
        if (edge < 1.5f) {
            steel = rgb(6, 8, 14);
        }
        // Every other panel carries a glowing strip across its middle.
        if ((column + row) % 2 == 0) {
            float d = std::fabs(v - 0.5f) * cell;
            float glow = std::exp(-d * d / 18.0f) * smoothstep(0.08f, 0.16f, u) *
                         smoothstep(0.08f, 0.16f, 1 - u);
            steel = mix(steel, rgb(80, 240, 255), glow * 0.9f);
            if (d < 1.5f && u > 0.16f && u < 0.84f) {
                steel = mix(steel, rgb(235, 255, 255), 0.8f);
            }
        } else {
            // Vents: short dark slots.
            float slot = std::fmod(v * 8, 1.0f);
            if (u > 0.25f && u < 0.75f && v > 0.2f && v < 0.8f && slot > 0.35f && slot < 0.65f) {
                steel = mix(steel, rgb(10, 12, 22), 0.85f);
            }
        }
        // Rivets near the corners.
        for (float cu : {0.12f, 0.88f}) {
            for (float cv : {0.12f, 0.88f}) {
                float r = std::hypot((u - cu) * cell, (v - cv) * cell);
                if (r < 3.2f) {
                    float shade = clamp01(0.5f + ((cu - u) + (cv - v)) * cell / 6.0f);
                    steel = mix(rgb(40, 46, 60), rgb(220, 228, 240), shade);
                }
            }
        }
        return steel;
    });
    return canvas;
}

// Warm plasma in tiles: sine waves of whole periods across the texture, so it tiles, under a
// dark grid of rounded scales.
Canvas paintTunnelScales(int size) {
    Canvas canvas = makeCanvas(size, rgb(0, 0, 0));
    int cell = size / 8;
    fillAll(canvas, [&](float x, float y) {
        float s = x / size;
        float t = y / size;
        float wave = std::sin(kTwoPi * 2 * s) + std::sin(kTwoPi * 3 * t) +
                     std::sin(kTwoPi * (s + t) * 2) + std::sin(kTwoPi * (3 * s - t));
        float heat = clamp01(0.5f + wave * 0.16f + (wallNoise(size, x, y, 21) - 0.5f) * 0.35f);
        Colour colour = heat < 0.5f ? mix(rgb(70, 0, 40), rgb(230, 60, 20), heat * 2)
                                    : mix(rgb(230, 60, 20), rgb(255, 220, 90), heat * 2 - 1);
        // Scales: each cell holds a disc; the gap between them is dark.
        float u = std::fmod(x, float(cell)) - cell * 0.5f;
        float v = std::fmod(y, float(cell)) - cell * 0.5f;
        float r = std::hypot(u, v) / (cell * 0.5f);
        float rim = smoothstep(0.78f, 0.98f, r);
        colour = mix(colour, rgb(25, 0, 10), rim * 0.85f);
        // A highlight on the upper left of each scale.
        float shine = std::exp(
            -((u + cell * 0.15f) * (u + cell * 0.15f) + (v + cell * 0.18f) * (v + cell * 0.18f)) /
            (cell * cell * 0.02f));
        return mix(colour, rgb(255, 250, 220), shine * 0.45f);
    });
    return canvas;
}

// What a shiny ball reflects, seen from the front: the texel at (u, v) of a sphere map shows the
// direction reflected at the ball's point (u, v). The top of the file is the sky: texture
// coordinate t grows upwards with the reflected direction. The gold of the emblem is a room with
// a horizon, windows and a sun, so its curved cups catch sharp bright lines.
Canvas paintGoldMap(int size) {
    Canvas canvas = makeCanvas(size, rgb(0, 0, 0));
    const Colour tint = rgb(255, 196, 92);
    const Colour skyHigh = rgb(150, 80, 20);
    const Colour skyLow = rgb(255, 255, 250);
    // The ground stays warm rather than black, so the emblem's lower faces still show against
    // the night sky of part three.
    const Colour groundNear = rgb(150, 96, 40);
    const Colour groundFar = rgb(70, 48, 26);
    fillAll(canvas, [&](float x, float y) {
        float u = 2.0f * x / size - 1.0f;
        float v = 1.0f - 2.0f * y / size;
        float r2 = u * u + v * v;
        if (r2 > 0.998f) {  // the rim reflects straight back; carry the edge outward
            float scale = std::sqrt(0.998f / r2);
            u *= scale;
            v *= scale;
            r2 = 0.998f;
        }
        float nz = std::sqrt(1.0f - r2);
        float rx = 2 * nz * u;
        float ry = 2 * nz * v;
        float rz = 2 * nz * nz - 1;
        Colour colour;
        if (ry >= 0) {
            colour = mix(skyLow, skyHigh, std::pow(ry, 0.6f));
            // Tall bright windows around the horizon give the metal something to reflect.
            float azimuth = std::atan2(rx, rz);
            float window =
                smoothstep(0.55f, 0.8f, std::cos(azimuth * 5)) * (1 - smoothstep(0.25f, 0.6f, ry));
            colour = mix(colour, rgb(255, 255, 255), window * 0.6f);
        } else {
            colour = mix(groundNear, groundFar, std::pow(-ry, 0.5f));
            float stripes = smoothstep(0.7f, 0.9f, std::cos(std::atan2(rx, rz) * 9));
            colour = mix(colour, rgb(90, 80, 70), stripes * 0.3f * (1 + ry));
        }
        // A sharp horizon line and a sun up and to the left.
        colour = mix(colour, rgb(255, 255, 255), std::exp(-ry * ry * 900) * 0.7f);
        float sx = -0.45f, sy = 0.62f, sz = 0.64f;
        float sun = std::max(0.0f, rx * sx + ry * sy + rz * sz);
        float highlight = std::pow(sun, 180.0f) + 0.35f * std::pow(sun, 12.0f);
        colour = {colour.r * tint.r, colour.g * tint.g, colour.b * tint.b, 1.0f};
        return mix(colour, rgb(255, 255, 255), clamp01(highlight));
    });
    return canvas;
}

// The silver of the ten small star rings, drawn about 25 pixels wide over the night sky. A room
// with a horizon would split each face-on star into sky and ground; this map is a soft studio
// instead: what faces the viewer (the middle of the map) is a bright, even silver with a light
// from the upper left, what turns half away darkens to steel, and what turns right away (the rim)
// catches a cool back light, so every star shows as a light face whose edges stand out from the
// dark sky.
Canvas paintSilverMap(int size) {
    Canvas canvas = makeCanvas(size, rgb(0, 0, 0));
    fillAll(canvas, [&](float x, float y) {
        const float u = 2.0f * x / size - 1.0f;
        const float v = 1.0f - 2.0f * y / size;
        const float radius = std::min(1.0f, std::hypot(u, v));
        Colour colour =
            mix(rgb(226, 232, 246), rgb(150, 162, 196), smoothstep(0.0f, 0.55f, radius));
        colour = mix(colour, rgb(84, 96, 134), smoothstep(0.5f, 0.78f, radius));
        colour = mix(colour, rgb(190, 214, 255), smoothstep(0.8f, 0.97f, radius));
        // The upper half a little cooler, the lower a little warmer, like sky and floor.
        colour = mix(colour, v > 0 ? rgb(170, 200, 250) : rgb(190, 176, 180), std::fabs(v) * 0.2f);
        // A soft window light up and to the left, and a faint one opposite.
        const float light = std::exp(-((u + 0.3f) * (u + 0.3f) + (v - 0.3f) * (v - 0.3f)) / 0.02f);
        const float fill =
            std::exp(-((u - 0.4f) * (u - 0.4f) + (v + 0.35f) * (v + 0.35f)) / 0.015f);
        colour = mix(colour, rgb(255, 255, 255), clamp01(light * 0.9f + fill * 0.35f));
        return colour;
    });
    return canvas;
}

// Part three's night sky. It fills the view behind the credits card, which covers the middle of
// its left half: the card's texels are 0.12 to 0.62 across and 0.25 to 0.75 down. There the sky
// is one even grey, the colour of the card's margin, so the card meets it without an edge; the
// stars keep to the rest, most of them round the turning ring on the right.
Canvas paintBackground(int size) {
    Canvas canvas = makeCanvas(size, kNightSky);
    const float s = static_cast<float>(size);
    const float cardLeft = s * 0.10f, cardRight = s * 0.64f;
    const float cardTop = s * 0.23f, cardBottom = s * 0.77f;
    for (int i = 0; i < 260; ++i) {
        const float x = latticeValue(i, 1, 5) * s;
        const float y = latticeValue(i, 2, 5) * s;
        const float radius = (0.35f + 0.35f * latticeValue(i, 3, 5)) * s / 256.0f;
        if (x + radius > cardLeft && x - radius < cardRight && y + radius > cardTop &&
            y - radius < cardBottom) {
            continue;
        }
        const int grey = 70 + static_cast<int>(150 * latticeValue(i, 4, 5));
        fillCircle(canvas, x, y, radius, solid(rgb(grey, grey, grey)));
    }
    return canvas;
}
