// Pictures shown as sprites that are mostly drawing rather than text.
//
// Parts of some sprites fall under the meter's black bands: an animation frame (6 x 6 at
// y = -2.1) shows only its upper 70 %, the group logo its band from 42 % to 66 % when it hangs
// at the top of part two, the meter face its upper 77 % before the screen's edge.
#include <algorithm>
#include <cmath>

#include "tools/art/contrast.h"
#include "tools/art/pictures.h"
#include "tools/art/text.h"

namespace {

const float kPi = 3.14159265358979f;
const Colour kWarmWhite = rgb(255, 250, 225);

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

// A sparkle of the star burst: four long rays and four short ones round a white-hot core, on the
// magenta key. Two hundred of them fly out over the slide's lettering, so the sparkle keeps its
// body slim (about a tenth of its square) and leaves the words between its rays readable. Each
// is drawn about 20 pixels wide without mipmaps: rays narrower than a few texels at their root
// would flicker, so they taper from a broad base.
Canvas paintStar(int size) {
    Canvas canvas = makeCanvas(size);
    const float c = size * 0.5f;
    const Colour rim = rgb(255, 150, 30);
    fillStar(canvas, c, c, size * 0.47f, size * 0.085f, 4, solid(rim));
    fillStar(canvas, c, c, size * 0.43f, size * 0.065f, 4,
             radialGradient(c, c, size * 0.43f, rgb(255, 255, 240), rgb(255, 200, 80)));
    fillStar(canvas, c, c, size * 0.24f, size * 0.06f, 4, solid(rim), kPi / 4);
    fillStar(canvas, c, c, size * 0.21f, size * 0.045f, 4, solid(rgb(255, 236, 170)), kPi / 4);
    fillCircle(canvas, c, c, size * 0.085f, solid(rgb(255, 255, 255)));
    return canvas;
}

// The group's name plate, a strip from 55 % to 68 % of the picture. The show hangs the picture
// twice: nearer than the slides on the star burst's slide, where that strip lies right over the
// lower band, below the burst's dense middle; and large at the top of part two, where the strip
// comes just above the middle and the bouncing "RULE!" passes under it. Everything else is key,
// so the slides and the dancers behind it stay in view.
Canvas paintGroupLogo(int size) {
    Canvas canvas = makeCanvas(size);
    const float s = static_cast<float>(size);
    const Colour plate = rgb(14, 12, 46);
    const float centreY = s * 0.615f;
    paintPlate(canvas, s * 0.5f, centreY, s * 0.47f, s * 0.052f, plate, rgb(90, 200, 255));
    const std::string name = "PELIKANUS";
    const std::string partner = "& gwizdol";
    int nameSize = size * 50 / 512;
    int partnerSize = size * 38 / 512;
    const float gap = s * 0.025f;
    while (textWidth(Face::sansBold, nameSize, name) + gap +
               textWidth(Face::serifBold, partnerSize, partner) >
           s * 0.84f) {
        --nameSize;
        partnerSize = nameSize * 38 / 50;
    }
    const float nameWidth = textWidth(Face::sansBold, nameSize, name);
    const float left = (s - nameWidth - gap - textWidth(Face::serifBold, partnerSize, partner)) / 2;
    const float baseline = centreY + nameSize * 0.36f;
    const Colour nameTop = rgb(255, 240, 150), nameBottom = rgb(255, 150, 30);
    const Colour partnerTop = rgb(210, 250, 255), partnerBottom = rgb(100, 205, 255);
    Mask nameMask = makeMask(size);
    setText(nameMask, Face::sansBold, nameSize, left, baseline, name);
    const float capTop = baseline - nameSize * 0.73f;
    paintLettering(canvas, nameMask,
                   {verticalGradient(nameTop, nameBottom, capTop, baseline), plate, 2, plate, 0});
    noteText(name, nameTop, nameBottom, plate);
    Mask partnerMask = makeMask(size);
    setText(partnerMask, Face::serifBold, partnerSize, left + nameWidth + gap, baseline, partner);
    paintLettering(
        canvas, partnerMask,
        {verticalGradient(partnerTop, partnerBottom, capTop, baseline), plate, 2, plate, 0});
    noteText(partner, partnerTop, partnerBottom, plate);
    sparkle(canvas, s * 0.035f, centreY, s * 0.05f, rgb(255, 255, 255));
    sparkle(canvas, s * 0.965f, centreY, s * 0.05f, rgb(255, 255, 255));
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
    // The name on a plate of its own: the rings of the little tunnel run right behind it.
    const Colour plate = rgb(14, 12, 46);
    const Colour ink = rgb(255, 220, 120);
    paintPlate(canvas, c, s * 0.77f, s * 0.25f, s * 0.055f, plate, rgb(90, 230, 255));
    Mask mask = makeMask(size);
    setTextCentred(mask, Face::sansBold, size * 22 / 256, c, s * 0.8f, "DAVIRIZE");
    paintMask(canvas, mask, solid(ink));
    noteText("DAVIRIZE", ink, ink, plate);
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

// The two frames of each side of part two swap at every 380 ms, so each pair differs in more than
// a pose: a frame stands on a disc of colour, a burst of rays on one frame and rings on the other,
// and the burst changes sides with every swap (slide 1: burst left, rings right; slide 2: rings
// left, burst right). The pictures hang under the group's plate at the bottom of the view: only
// their band from 12 % to 70 % shows, so the discs and the figures keep to it.
struct Backdrop {
    bool burst;  // rays, or rings
    Colour light, deep;
};

void paintBackdrop(Canvas& canvas, float cx, float cy, float radius, const Backdrop& backdrop) {
    const Colour edge = rgb(20, 10, 50);
    fillCircle(canvas, cx, cy, radius + canvas.size / 64.0f, solid(edge));
    if (backdrop.burst) {
        fillCircle(canvas, cx, cy, radius, solid(backdrop.deep));
        fillStar(canvas, cx, cy, radius * 0.98f, radius * 0.45f, 12, solid(backdrop.light));
        fillCircle(canvas, cx, cy, radius * 0.42f, solid(mix(backdrop.light, kWarmWhite, 0.5f)));
    } else {
        for (int ring = 0; ring < 4; ++ring) {
            const float r = radius * (1.0f - ring * 0.24f);
            fillCircle(canvas, cx, cy, r, solid(ring % 2 == 0 ? backdrop.deep : backdrop.light));
        }
    }
}

// A stick dancer on the left; the two frames swap arms and legs and the note jumps across. The
// dancer sways left of "RULE!", so the figure keeps to the outer side of its picture.
Canvas paintDancer(int size, bool armsUp) {
    Canvas canvas = makeCanvas(size);
    float u = size / 256.0f;
    // Drawn in a 256-wide design space centred on 128, shrunk and moved to the left.
    auto X = [=](float x) { return (88 + (x - 128) * 0.8f) * u; };
    auto Y = [=](float y) { return (34 + y * 0.8f) * u; };
    const Backdrop backdrop = armsUp ? Backdrop{false, rgb(90, 220, 255), rgb(30, 90, 210)}
                                     : Backdrop{true, rgb(255, 90, 190), rgb(170, 20, 110)};
    paintBackdrop(canvas, X(128), Y(108), 74 * u, backdrop);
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
    setTextCentred(note, Face::sansBold, static_cast<int>(48 * u), armsUp ? X(40) : X(206),
                   armsUp ? Y(70) : Y(60), "\xE2\x99\xAA");
    paintLettering(
        canvas, note,
        {solid(armsUp ? rgb(255, 110, 200) : rgb(120, 255, 140)), outline, 3, rgb(0, 0, 0), 0});
    return canvas;
}

// A loudspeaker on the right; the loud frame pushes the cone out and sends three waves. It sways
// right of "RULE!", so it keeps to the outer side of its picture.
Canvas paintSpeaker(int size, bool loud) {
    Canvas canvas = makeCanvas(size);
    float u = size / 256.0f;
    float boxX = 160 * u, boxY = 112 * u;
    const Backdrop backdrop = loud ? Backdrop{true, rgb(255, 220, 60), rgb(230, 100, 20)}
                                   : Backdrop{false, rgb(140, 255, 170), rgb(20, 150, 110)};
    paintBackdrop(canvas, boxX + 4 * u, boxY, 70 * u, backdrop);
    Colour edge = rgb(20, 10, 30);
    fillRoundedBox(canvas, boxX, boxY, 34 * u, 56 * u, 8 * u, solid(edge));
    fillRoundedBox(canvas, boxX, boxY, 30 * u, 52 * u, 6 * u,
                   verticalGradient(rgb(120, 70, 40), rgb(70, 36, 20), 60 * u, 168 * u));
    float tweeterY = 78 * u, wooferY = 128 * u;
    fillCircle(canvas, boxX, tweeterY, 12 * u, solid(edge));
    fillCircle(canvas, boxX, tweeterY, 9 * u,
               radialGradient(boxX - 3 * u, tweeterY - 3 * u, 10 * u, rgb(230, 230, 240),
                              rgb(90, 90, 110)));
    float cone = loud ? 27 * u : 21 * u;
    fillCircle(canvas, boxX, wooferY, cone + 4 * u, solid(edge));
    fillCircle(
        canvas, boxX, wooferY, cone,
        radialGradient(boxX - 6 * u, wooferY - 6 * u, cone, rgb(200, 200, 215), rgb(50, 50, 70)));
    fillCircle(canvas, boxX, wooferY, cone * 0.3f, solid(rgb(25, 25, 35)));
    Colour wave = loud ? rgb(255, 255, 255) : rgb(20, 90, 200);
    int waves = loud ? 3 : 1;
    for (int i = 0; i < waves; ++i) {
        float radius = (44 + 18 * i) * u;
        fillArc(canvas, boxX + 8 * u, boxY, radius, 6 * u, 0.7f, edge);
        fillArc(canvas, boxX + 8 * u, boxY, radius, 3.5f * u, 0.67f, wave);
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
