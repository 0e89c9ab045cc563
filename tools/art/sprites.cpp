// Pictures shown as sprites that are mostly drawing rather than text.
//
// Parts of some sprites fall under the meter's black bands: an animation frame (6 x 6 at
// y = -2.1) shows only its upper 70 %, the group logo its band from 42 % to 66 % when it hangs
// at the top of part two, the meter face its upper 77 % before the screen's edge.
#include <algorithm>
#include <cmath>

#include "tools/art/pictures.h"
#include "tools/art/text.h"

namespace {

const float kPi = 3.14159265358979f;

Paint radialGradient(float cx, float cy, float radius, Colour inner, Colour outer) {
    return [=](float x, float y) { return mix(inner, outer, std::hypot(x - cx, y - cy) / radius); };
}

// A line drawn as a dark outline, then the bright stroke over it.
void outlinedStroke(Canvas& canvas, float ax, float ay, float bx, float by, float halfThickness,
                    Colour fill, Colour outline) {
    strokeSegment(canvas, ax, ay, bx, by, halfThickness + 4, solid(outline));
    strokeSegment(canvas, ax, ay, bx, by, halfThickness, solid(fill));
}

void sparkle(Canvas& canvas, float cx, float cy, float radius, Colour colour) {
    fillStar(canvas, cx, cy, radius, radius * 0.22f, 4, solid(colour));
}

// An arc of the circle (cx, cy, radius) within `spread` radians of pointing right.
void fillArc(Canvas& canvas, float cx, float cy, float radius, float halfThickness, float spread,
             Colour colour) {
    float outer = radius + halfThickness;
    fillShape(
        canvas,
        [=](float x, float y) {
            float across = std::fabs(std::hypot(x - cx, y - cy) - radius) - halfThickness;
            float along = (std::fabs(std::atan2(y - cy, x - cx)) - spread) * radius;
            return std::max(across, along);
        },
        solid(colour), cx - outer, cy - outer, cx + outer, cy + outer);
}

}  // namespace

// A five-pointed star, white-hot in the middle, on the magenta key.
Canvas paintStar(int size) {
    Canvas canvas = makeCanvas(size);
    float c = size * 0.5f;
    fillStar(canvas, c, c * 1.04f, size * 0.48f, size * 0.21f, 5, solid(rgb(170, 60, 0)));
    fillStar(canvas, c, c * 1.04f, size * 0.44f, size * 0.18f, 5,
             radialGradient(c, c, size * 0.42f, rgb(255, 255, 230), rgb(255, 150, 20)));
    fillCircle(canvas, c, c * 1.04f, size * 0.07f, solid(rgb(255, 255, 255)));
    return canvas;
}

// The group's name plate. It hangs at the top of part two, where only its band from 42 % to
// 97 % is seen and the bouncing "RULE!" passes just under its lower line.
Canvas paintGroupLogo(int size) {
    Canvas canvas = makeCanvas(size);
    float s = static_cast<float>(size);
    // A bar of light behind the name.
    fillRoundedBox(canvas, s * 0.5f, s * 0.545f, s * 0.47f, s * 0.012f, s * 0.012f,
                   [=](float x, float) {
                       float t = std::fabs(x / s - 0.5f) * 2;
                       return mix(rgb(120, 240, 255), rgb(40, 60, 200), t);
                   });
    paintTextLines(
        canvas,
        {{"PELIKANUS", Face::sansBold, size * 68 / 512, rgb(255, 240, 150), rgb(255, 130, 20)},
         {"& gwizdol", Face::serifBold, size * 36 / 512, rgb(200, 250, 255), rgb(90, 200, 255)}},
        0.515f, 1.4f);
    sparkle(canvas, s * 0.06f, s * 0.545f, s * 0.05f, rgb(255, 255, 255));
    sparkle(canvas, s * 0.94f, s * 0.545f, s * 0.05f, rgb(255, 255, 255));
    return canvas;
}

// The badge in the middle of part one: a ring around a small tunnel of its own.
Canvas paintCentreEmblem(int size) {
    Canvas canvas = makeCanvas(size);
    float s = static_cast<float>(size);
    float c = s * 0.5f;
    fillCircle(canvas, c, c, s * 0.48f,
               verticalGradient(rgb(255, 80, 200), rgb(60, 200, 255), 0, s));
    fillCircle(canvas, c, c, s * 0.42f,
               radialGradient(c, c, s * 0.42f, rgb(10, 10, 30), rgb(30, 24, 80)));
    for (int i = 1; i <= 6; ++i) {
        float radius = s * 0.42f * std::pow(0.72f, static_cast<float>(i));
        float fade = 1.0f - i * 0.12f;
        fillRing(canvas, c, c, radius, std::max(1.0f, s * 0.008f * (7 - i) / 3),
                 solid(rgb(90, 230, 255, fade)));
    }
    sparkle(canvas, c, c, s * 0.16f, rgb(255, 255, 255));
    Mask mask = makeMask(size);
    setTextCentred(mask, Face::sansBold, size * 22 / 256, c, s * 0.8f, "DAVIRIZE");
    paintMask(canvas, mask, solid(rgb(255, 220, 120)));
    return canvas;
}

// The level meter's face. The show draws the left and right bars at 62 % and 64 % of its height,
// growing from the middle both ways, so the scale is a dark window there with marks above.
Canvas paintMeterFace(int size) {
    Canvas canvas = makeCanvas(size);
    float s = static_cast<float>(size);
    float c = s * 0.5f;
    float barsY = s * 0.63f;
    float halfHeight = s * 0.085f;
    fillRoundedBox(canvas, c, barsY, s * 0.49f, halfHeight + 3, s * 0.05f,
                   solid(rgb(150, 230, 255)));
    fillRoundedBox(
        canvas, c, barsY, s * 0.49f - 3, halfHeight, s * 0.045f,
        verticalGradient(rgb(44, 48, 90), rgb(8, 8, 24), barsY - halfHeight, barsY + halfHeight));
    // Marks every half unit of bar from the middle: the sprite is 5 units wide.
    float unit = s / 5.0f;
    for (int k = -4; k <= 4; ++k) {
        float x = c + k * unit * 0.5f;
        float length = (k % 2 == 0) ? s * 0.05f : s * 0.03f;
        strokeSegment(canvas, x, barsY - halfHeight + 4, x, barsY - halfHeight + 4 + length, 1.2f,
                      solid(rgb(150, 230, 255)));
        strokeSegment(canvas, x, barsY + halfHeight - 4, x, barsY + halfHeight - 4 - length * 0.6f,
                      1.2f, solid(rgb(150, 230, 255)));
    }
    paintTextLines(
        canvas,
        {{"L  LEVEL  R", Face::monoBold, size * 22 / 256, rgb(200, 250, 255), rgb(120, 220, 255)}},
        0.51f);
    return canvas;
}

// A stick dancer; the two frames swap arms and legs and the note jumps across. In part two the
// dancer sways left of "RULE!", so the figure keeps to the outer side of its picture.
Canvas paintDancer(int size, bool armsUp) {
    Canvas canvas = makeCanvas(size);
    float u = size / 256.0f;
    // Drawn in a 256-wide design space centred on 128, shrunk and moved to the left.
    auto X = [=](float x) { return (84 + (x - 128) * 0.85f) * u; };
    auto Y = [=](float y) { return (10 + y * 0.85f) * u; };
    Colour body = rgb(255, 215, 60);
    Colour outline = rgb(20, 10, 50);
    float half = 5.5f * u;
    auto limb = [&](float ax, float ay, float bx, float by) {
        outlinedStroke(canvas, X(ax), Y(ay), X(bx), Y(by), half, body, outline);
    };
    limb(128, 62, 128, 118);
    if (armsUp) {
        limb(128, 74, 90, 40);
        limb(128, 74, 166, 40);
        limb(128, 118, 98, 172);
        limb(128, 118, 160, 142);
        limb(160, 142, 150, 172);
    } else {
        limb(128, 74, 84, 112);
        limb(128, 74, 172, 112);
        limb(128, 118, 96, 174);
        limb(128, 118, 160, 174);
    }
    fillCircle(canvas, X(128), Y(40), 18 * u, solid(outline));
    fillCircle(canvas, X(128), Y(40), 14.5f * u,
               radialGradient(X(122), Y(34), 17 * u, rgb(255, 230, 210), rgb(255, 150, 120)));
    Mask note = makeMask(size);
    setTextCentred(note, Face::sansBold, static_cast<int>(48 * u), armsUp ? X(200) : X(52),
                   armsUp ? Y(70) : Y(150), "\xE2\x99\xAA");
    paintLettering(canvas, note, {solid(rgb(255, 110, 200)), outline, 3, rgb(0, 0, 0), 0});
    return canvas;
}

// A loudspeaker; the loud frame pushes the cone out and sends three waves. It sways right of
// "RULE!", so it keeps to the outer side of its picture.
Canvas paintSpeaker(int size, bool loud) {
    Canvas canvas = makeCanvas(size);
    float u = size / 256.0f;
    float boxX = 138 * u, boxY = 84 * u;
    Colour edge = rgb(20, 10, 30);
    fillRoundedBox(canvas, boxX, boxY, 42 * u, 68 * u, 9 * u, solid(edge));
    fillRoundedBox(canvas, boxX, boxY, 38 * u, 64 * u, 7 * u,
                   verticalGradient(rgb(120, 70, 40), rgb(70, 36, 20), 16 * u, 152 * u));
    float tweeterY = 42 * u, wooferY = 102 * u;
    fillCircle(canvas, boxX, tweeterY, 14 * u, solid(edge));
    fillCircle(canvas, boxX, tweeterY, 11 * u,
               radialGradient(boxX - 3 * u, tweeterY - 3 * u, 12 * u, rgb(230, 230, 240),
                              rgb(90, 90, 110)));
    float cone = loud ? 33 * u : 28 * u;
    fillCircle(canvas, boxX, wooferY, cone + 4 * u, solid(edge));
    fillCircle(
        canvas, boxX, wooferY, cone,
        radialGradient(boxX - 7 * u, wooferY - 7 * u, cone, rgb(200, 200, 215), rgb(50, 50, 70)));
    fillCircle(canvas, boxX, wooferY, cone * 0.3f, solid(rgb(25, 25, 35)));
    Colour wave = loud ? rgb(120, 255, 140) : rgb(90, 200, 255);
    int waves = loud ? 3 : 1;
    for (int i = 0; i < waves; ++i) {
        float radius = (42 + 22 * i) * u;
        fillArc(canvas, boxX + 20 * u, 84 * u, radius, 7 * u, 0.75f, edge);
        fillArc(canvas, boxX + 20 * u, 84 * u, radius, 4 * u, 0.72f, wave);
    }
    return canvas;
}

// A striped walking cane with a hooked top; the second one is the mirror image in green, so the
// pair frames the last slide of part one from both sides.
Canvas paintCane(int size, bool mirrored) {
    Canvas canvas = makeCanvas(size);
    float u = size / 256.0f;
    float shaftX = 150 * u, bottomY = 240 * u, topY = 92 * u;
    float hookX = 110 * u, hookRadius = 40 * u, tipY = 118 * u;
    float hookLeft = hookX - hookRadius;
    // Distance to the cane's centre line, and how far along it the nearest point lies.
    auto centreLine = [=](float px, float py, float& along) {
        float x = mirrored ? size - px : px;
        float best = std::fabs(x - shaftX) + std::max(0.0f, std::max(topY - py, py - bottomY));
        along = bottomY - std::min(bottomY, std::max(topY, py));
        if (py <= topY) {
            float angle = std::atan2(topY - py, x - hookX);  // 0 at the shaft's top, pi at the left
            float onArc = std::fabs(std::hypot(x - hookX, py - topY) - hookRadius);
            if (onArc < best) {
                best = onArc;
                along = (bottomY - topY) + angle * hookRadius;
            }
        }
        float tail = std::fabs(x - hookLeft) + std::max(0.0f, std::max(topY - py, py - tipY));
        if (py >= topY && tail < best) {
            best = tail;
            along = (bottomY - topY) + kPi * hookRadius + (py - topY);
        }
        return best;
    };
    float half = 13 * u;
    Colour stripe = mirrored ? rgb(40, 190, 70) : rgb(225, 25, 45);
    fillShape(
        canvas,
        [=](float x, float y) {
            float along;
            return centreLine(x, y, along) - half - 3 * u;
        },
        solid(rgb(30, 5, 15)), 0, 0, static_cast<float>(size), static_cast<float>(size));
    fillShape(
        canvas,
        [=](float x, float y) {
            float along;
            return centreLine(x, y, along) - half;
        },
        [=](float x, float y) {
            float along;
            float d = centreLine(x, y, along);
            bool red = static_cast<int>(std::floor((along + d * 0.8f) / (16 * u))) % 2 == 0;
            Colour base = red ? stripe : rgb(250, 250, 250);
            return mix(base, rgb(255, 255, 255), std::max(0.0f, 0.6f - d / half) * 0.5f);
        },
        0, 0, static_cast<float>(size), static_cast<float>(size));
    float side = mirrored ? -1.0f : 1.0f;
    float mid = size * 0.5f;
    sparkle(canvas, mid + side * 96 * u, 60 * u, 18 * u, rgb(255, 230, 120));
    sparkle(canvas, mid + side * 76 * u, 170 * u, 12 * u, rgb(255, 255, 255));
    sparkle(canvas, mid - side * 70 * u, 200 * u, 14 * u, rgb(255, 230, 120));
    return canvas;
}

// A grey glint with "get ready" under it: the lower image of the last slides of part one.
Canvas paintGlint(int size) {
    Canvas canvas = makeCanvas(size);
    float s = static_cast<float>(size);
    float c = s * 0.5f;
    float cy = s * 0.36f;
    fillStar(canvas, c, cy, s * 0.36f, s * 0.035f, 4,
             radialGradient(c, cy, s * 0.36f, rgb(255, 255, 255), rgb(120, 120, 120)));
    fillStar(canvas, c, cy, s * 0.2f, s * 0.03f, 4,
             radialGradient(c, cy, s * 0.2f, rgb(255, 255, 255), rgb(150, 150, 150)), kPi / 4);
    fillCircle(canvas, c, cy, s * 0.06f, solid(rgb(255, 255, 255)));
    paintTextLines(
        canvas,
        {{"get ready...", Face::sansBold, size * 30 / 256, rgb(255, 255, 255), rgb(190, 190, 190)}},
        0.72f, 1.3f, rgb(12, 12, 12));
    return canvas;
}
