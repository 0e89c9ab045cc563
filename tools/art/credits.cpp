// The five credits cards of part three: pages of dark ink on white.
//
// Part three lays each card, unkeyed, over a white background that fills the view, so a card's
// white ground meets the background without an edge; the card spans the left two thirds of the
// view, and the turning ring of stars reaches over its right edge. So the lettering is centred a
// little left of the card's middle and keeps clear of its right tenth, and each card's pale motif
// fills the rest of the page but fades out before the card's border.
//
// The first card ("CODE") appears under the white flash that opens part three: the flash adds
// white to everything and fades over a second, longer than the card is shown. Only the darkest
// ink keeps any contrast through it, so that card is lettered in near-black, large and bold.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art/pictures.h"
#include "tools/art/text.h"

namespace {

const float kPi = 3.14159265358979f;
const Colour kWhite = rgb(255, 255, 255);
const Colour kInk = rgb(22, 22, 34);
const Colour kGreyInk = rgb(78, 80, 96);

// Where the lettering is centred, as a fraction of the card's width, and how wide it may run.
constexpr float kTextCentre = 0.47f;
constexpr float kTextWidth = 0.80f;

struct Card {
    const char* heading;
    const char* name;
    const char* note;
    Colour headingInk;
    Colour accent;  // the rule under the heading
    Colour pale;    // the motif
};

// The largest size up to `pixelSize` at which the text fits the lettering's width.
int fittingSize(Face face, int pixelSize, const std::string& text, float width) {
    while (pixelSize > 8 && textWidth(face, pixelSize, text) > width) {
        --pixelSize;
    }
    return pixelSize;
}

void letter(Canvas& canvas, Face face, int pixelSize, float baseline, const std::string& text,
            Colour ink) {
    const float s = static_cast<float>(canvas.size);
    Mask mask = makeMask(canvas.size);
    setTextCentred(mask, face, fittingSize(face, pixelSize, text, s * kTextWidth), s * kTextCentre,
                   baseline, text);
    paintMask(canvas, mask, solid(ink));
}

// A glyph used as a picture, in a pale tint.
void motifGlyph(Canvas& canvas, Face face, float pixelSize, float centreX, float baseline,
                const std::string& glyph, Colour pale) {
    Mask mask = makeMask(canvas.size);
    setTextCentred(mask, face, static_cast<int>(pixelSize), centreX, baseline, glyph);
    paintMask(canvas, mask, solid(pale));
}

// CODE: a pair of braces the height of the page.
void paintBraces(Canvas& canvas, Colour pale) {
    const float s = static_cast<float>(canvas.size);
    motifGlyph(canvas, Face::monoBold, s * 0.64f, s * 0.16f, s * 0.70f, "{", pale);
    motifGlyph(canvas, Face::monoBold, s * 0.64f, s * 0.78f, s * 0.70f, "}", pale);
}

// GRAPHICS: three overlapping discs of printer's colours.
void paintInkDiscs(Canvas& canvas) {
    const float s = static_cast<float>(canvas.size);
    const float r = s * 0.23f;
    fillCircle(canvas, s * 0.34f, s * 0.40f, r, solid(rgb(0, 190, 240, 0.16f)));
    fillCircle(canvas, s * 0.60f, s * 0.40f, r, solid(rgb(240, 0, 140, 0.14f)));
    fillCircle(canvas, s * 0.47f, s * 0.62f, r, solid(rgb(255, 220, 0, 0.22f)));
}

// MUSIC: a stave across the foot of the page with notes on it, and a few notes above.
void paintStave(Canvas& canvas, Colour pale) {
    const float s = static_cast<float>(canvas.size);
    for (int line = 0; line < 5; ++line) {
        const float y = s * (0.79f + 0.028f * line);
        strokeSegment(canvas, s * 0.07f, y, s * 0.87f, y, s * 0.004f, solid(pale));
    }
    motifGlyph(canvas, Face::sans, s * 0.16f, s * 0.20f, s * 0.88f, "\u266A", pale);
    motifGlyph(canvas, Face::sans, s * 0.16f, s * 0.42f, s * 0.86f, "\u266B", pale);
    motifGlyph(canvas, Face::sans, s * 0.16f, s * 0.66f, s * 0.90f, "\u266A", pale);
    motifGlyph(canvas, Face::sans, s * 0.22f, s * 0.16f, s * 0.26f, "\u266B", pale);
    motifGlyph(canvas, Face::sans, s * 0.18f, s * 0.78f, s * 0.22f, "\u266A", pale);
}

// THANKS: hearts scattered round the lettering.
void paintHearts(Canvas& canvas, Colour pale) {
    const float s = static_cast<float>(canvas.size);
    struct Heart {
        float x, y, size;
    };
    const Heart hearts[] = {
        {0.14f, 0.22f, 0.20f}, {0.79f, 0.18f, 0.14f}, {0.47f, 0.14f, 0.10f},
        {0.12f, 0.86f, 0.13f}, {0.80f, 0.88f, 0.19f}, {0.47f, 0.90f, 0.09f},
    };
    for (const Heart& h : hearts) {
        motifGlyph(canvas, Face::sans, s * h.size, s * h.x, s * (h.y + h.size * 0.35f), "\u2665",
                   pale);
    }
}

// THE END: rays of light from behind the lettering, fading out before the border, and stars.
void paintRays(Canvas& canvas, Colour pale, Colour star) {
    const float s = static_cast<float>(canvas.size);
    const float cx = s * kTextCentre;
    const float cy = s * 0.46f;
    const int rays = 16;
    fillAll(canvas, [=](float x, float y) {
        const float dx = x - cx;
        const float dy = y - cy;
        const float radius = std::hypot(dx, dy) / s;
        const float angle = std::atan2(dy, dx);
        const float ray = 0.5f + 0.5f * std::cos(angle * rays);
        const float inRay = std::clamp((ray - 0.55f) * 6.0f, 0.0f, 1.0f);
        const float reach =
            std::clamp((0.44f - radius) * 8.0f, 0.0f, 1.0f) * std::clamp(radius * 6.0f, 0.0f, 1.0f);
        Colour c = pale;
        c.a = inRay * reach;
        return c;
    });
    struct Spot {
        float x, y, size;
    };
    const Spot stars[] = {
        {0.10f, 0.12f, 0.035f}, {0.84f, 0.14f, 0.045f}, {0.08f, 0.80f, 0.04f},
        {0.85f, 0.84f, 0.03f},  {0.30f, 0.90f, 0.025f}, {0.66f, 0.08f, 0.025f},
    };
    for (const Spot& p : stars) {
        fillStar(canvas, s * p.x, s * p.y, s * p.size, s * p.size * 0.42f, 5, solid(star));
    }
}

const Card kCards[5] = {
    {"CODE", "Pelikanus", "C++ and a lot of tea", rgb(6, 10, 30), rgb(40, 80, 200),
     rgb(226, 234, 250)},
    {"GRAPHICS", "Gwizdol", "painted by a program", rgb(170, 20, 80), rgb(0, 160, 220),
     rgb(0, 0, 0)},
    {"MUSIC", "Pelikanus", "a tiny synth, 26 seconds", rgb(10, 110, 64), rgb(30, 170, 100),
     rgb(208, 236, 218)},
    {"THANKS", "to you", "for watching", rgb(200, 80, 0), rgb(240, 150, 20), rgb(252, 222, 214)},
    {"THE END", ".: Rule Da Davirize! :.", "see you next party", rgb(80, 30, 150), rgb(255, 180, 0),
     rgb(238, 230, 252)},
};

}  // namespace

// Credits cards are not keyed: each is a whole page, white where nothing is painted.
Canvas paintCreditsCard(int size, int index) {
    const int which = (index - 1) % 5;
    const Card& card = kCards[which];
    Canvas canvas = makeCanvas(size, kWhite);
    const float s = static_cast<float>(size);
    switch (which) {
        case 0:
            paintBraces(canvas, card.pale);
            break;
        case 1:
            paintInkDiscs(canvas);
            break;
        case 2:
            paintStave(canvas, card.pale);
            break;
        case 3:
            paintHearts(canvas, card.pale);
            break;
        default:
            paintRays(canvas, card.pale, rgb(255, 214, 120));
            break;
    }
    const bool underTheFlash = which == 0;
    letter(canvas, Face::sansBold, static_cast<int>(s * (underTheFlash ? 0.22f : 0.19f)), s * 0.43f,
           card.heading, card.headingInk);
    fillRoundedBox(canvas, s * kTextCentre, s * 0.485f, s * 0.20f, s * 0.011f, s * 0.011f,
                   solid(card.accent));
    letter(canvas, Face::sansBold, static_cast<int>(s * (underTheFlash ? 0.13f : 0.11f)), s * 0.62f,
           card.name, underTheFlash ? card.headingInk : kInk);
    letter(canvas, Face::sans, static_cast<int>(s * 0.058f), s * 0.72f, card.note,
           underTheFlash ? kInk : kGreyInk);
    return canvas;
}
