// The five credits cards of part three: paper cards on the night sky, lettered large.
//
// Part three lays each card, unkeyed, over its background, where the card covers the left two
// thirds of the view and the top and bottom nearly to the edges: on screen a card is about 410
// pixels square. So a card's margin is the sky's own grey and meets the background without an
// edge, and inside it a rounded sheet of paper carries three lines: a heading some 80 pixels
// high on screen, a name of 50 and a note of 30. The turning ring of stars reaches over the card's
// right tenth, so the lettering keeps to the middle eight tenths; the motifs keep to a strip at
// the top and one at the foot of the sheet, clear of the words.
//
// The first two cards come in under the white flash that opens part three. The flash adds white
// to every colour, and only near-black ink keeps its contrast through it: the second card, shown
// from 27 ticks into the flash (alpha 115), is inked in black and navy; the first, shown only
// under the flash's strongest part, is inked in black too, to come through it the soonest.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/art/contrast.h"
#include "tools/art/pictures.h"
#include "tools/art/text.h"

namespace {

const float kPi = 3.14159265358979f;

// The sheet of paper inside the card's margin, and the band the lettering keeps to.
constexpr float kSheetInset = 0.035f;
constexpr float kTextWidth = 0.80f;

struct Card {
    const char* heading;
    const char* name;
    const char* note;
    Colour paperTop, paperBottom;
    Colour headingInk, nameInk, noteInk;
    Colour accent;  // the frame, the rule under the heading, the motifs
};

const Card kCards[5] = {
    {"CODE", "Pelikanus", "C++ and a lot of tea", rgb(240, 245, 255), rgb(222, 232, 252),
     rgb(4, 8, 36), rgb(0, 0, 0), rgb(10, 10, 24), rgb(40, 90, 220)},
    {"GRAPHICS", "Gwizdol", "painted by a program", rgb(255, 255, 255), rgb(246, 240, 250),
     rgb(0, 0, 40), rgb(0, 0, 0), rgb(0, 0, 30), rgb(230, 0, 130)},
    {"MUSIC", "Pelikanus", "a tiny synth, 26 seconds", rgb(240, 252, 244), rgb(222, 244, 230),
     rgb(0, 70, 40), rgb(6, 20, 14), rgb(16, 40, 28), rgb(20, 170, 100)},
    {"THANKS", "to you", "for watching", rgb(255, 246, 236), rgb(252, 230, 214), rgb(150, 46, 0),
     rgb(40, 16, 6), rgb(70, 32, 12), rgb(240, 120, 40)},
    {"THE END", ".: Rule Da Davirize! :.", "see you next party", rgb(246, 240, 255),
     rgb(232, 222, 252), rgb(72, 20, 140), rgb(24, 10, 50), rgb(50, 30, 80), rgb(255, 170, 0)},
};

// One line centred on the sheet, as large as fits the lettering's band up to pixelSize.
void letter(Canvas& canvas, Face face, int pixelSize, float baseline, const std::string& text,
            Colour ink, Colour paper) {
    const float s = static_cast<float>(canvas.size);
    Mask mask = makeMask(canvas.size);
    setTextCentred(mask, face, fittingSize(face, pixelSize, text, s * kTextWidth), s * 0.5f,
                   baseline, text);
    paintMask(canvas, mask, solid(ink));
    noteText(text, ink, ink, paper);
}

// A pictograph (a note, a heart) used as a motif.
void motifGlyph(Canvas& canvas, float pixelSize, float centreX, float baseline,
                const std::string& glyph, Colour colour) {
    Mask mask = makeMask(canvas.size);
    setTextCentred(mask, Face::sans, static_cast<int>(pixelSize), centreX, baseline, glyph);
    paintMask(canvas, mask, solid(colour));
}

// CODE: rows of pixels lit like the bits of a byte.
void paintBits(Canvas& canvas, Colour accent) {
    const float s = static_cast<float>(canvas.size);
    const char* const rows[2] = {"0110100101110010", "1001011010001101"};
    for (int strip = 0; strip < 2; ++strip) {
        const float y = strip == 0 ? s * 0.115f : s * 0.885f;
        for (int i = 0; i < 16; ++i) {
            const float x = s * (0.155f + i * 0.0460f);
            const bool lit = rows[strip][i] == '1';
            fillRoundedBox(canvas, x, y, s * 0.017f, s * 0.017f, s * 0.005f,
                           solid(lit ? accent : mix(accent, rgb(255, 255, 255), 0.75f)));
        }
    }
}

// GRAPHICS: the printer's three inks as overlapping discs, a set at each end of both strips.
void paintInkDiscs(Canvas& canvas) {
    const float s = static_cast<float>(canvas.size);
    const float r = s * 0.045f;
    for (float cx : {0.20f, 0.80f}) {
        for (float cy : {0.125f, 0.87f}) {
            fillCircle(canvas, s * (cx - 0.04f), s * cy, r, solid(rgb(0, 180, 240, 0.85f)));
            fillCircle(canvas, s * (cx + 0.04f), s * cy, r, solid(rgb(240, 0, 140, 0.75f)));
            fillCircle(canvas, s * cx, s * (cy + 0.03f), r, solid(rgb(255, 220, 0, 0.7f)));
        }
    }
    // A brush stroke of the three inks between them.
    for (int i = 0; i < 3; ++i) {
        const Colour inks[3] = {rgb(0, 180, 240), rgb(240, 0, 140), rgb(255, 200, 0)};
        const float y = s * (0.105f + i * 0.022f);
        strokeSegment(canvas, s * 0.33f, y, s * 0.67f, y, s * 0.007f, solid(inks[i]));
    }
}

// MUSIC: a stave across the foot of the sheet with notes on it, and notes along the top.
void paintStave(Canvas& canvas, Colour accent) {
    const float s = static_cast<float>(canvas.size);
    for (int line = 0; line < 5; ++line) {
        const float y = s * (0.835f + 0.02f * line);
        strokeSegment(canvas, s * 0.10f, y, s * 0.90f, y, s * 0.003f, solid(accent));
    }
    const float notes[][3] = {{0.20f, 0.905f, 0.13f},
                              {0.38f, 0.885f, 0.13f},
                              {0.58f, 0.915f, 0.13f},
                              {0.78f, 0.875f, 0.13f}};
    for (const auto& n : notes) {
        motifGlyph(canvas, s * n[2], s * n[0], s * n[1], "\u266A", accent);
    }
    motifGlyph(canvas, s * 0.12f, s * 0.22f, s * 0.17f, "\u266B", accent);
    motifGlyph(canvas, s * 0.12f, s * 0.78f, s * 0.17f, "\u266B", accent);
}

// THANKS: hearts along the top and the foot of the sheet.
void paintHearts(Canvas& canvas, Colour accent) {
    const float s = static_cast<float>(canvas.size);
    const float hearts[][3] = {{0.16f, 0.17f, 0.11f}, {0.33f, 0.15f, 0.07f}, {0.50f, 0.17f, 0.10f},
                               {0.67f, 0.15f, 0.07f}, {0.84f, 0.17f, 0.11f}, {0.22f, 0.92f, 0.09f},
                               {0.50f, 0.93f, 0.11f}, {0.78f, 0.92f, 0.09f}};
    for (const auto& h : hearts) {
        const Colour c = mix(accent, rgb(240, 40, 90), h[0]);
        motifGlyph(canvas, s * h[2], s * h[0], s * h[1], "\u2665", c);
    }
}

// THE END: a sunrise of rays above the lettering and stars along the foot.
void paintRays(Canvas& canvas, Colour accent) {
    const float s = static_cast<float>(canvas.size);
    const float cx = s * 0.5f;
    const float cy = s * 0.205f;
    for (int ray = 0; ray < 9; ++ray) {
        const float angle = kPi * (0.1f + 0.8f * ray / 8.0f);
        const float inner = s * 0.055f, outer = s * 0.13f;
        strokeSegment(canvas, cx - std::cos(angle) * inner, cy - std::sin(angle) * inner,
                      cx - std::cos(angle) * outer, cy - std::sin(angle) * outer, s * 0.011f,
                      solid(accent));
    }
    fillCircle(canvas, cx, cy, s * 0.04f, solid(accent));
    for (int i = 0; i < 5; ++i) {
        const float x = s * (0.18f + i * 0.16f);
        const float size = s * (i % 2 == 0 ? 0.04f : 0.03f);
        fillStar(canvas, x, s * 0.89f, size, size * 0.42f, 5, solid(accent));
    }
}

}  // namespace

// Credits cards are not keyed: each is a whole page.
Canvas paintCreditsCard(int size, int index) {
    const int which = (index - 1) % 5;
    const Card& card = kCards[which];
    Canvas canvas = makeCanvas(size, kNightSky);
    const float s = static_cast<float>(size);
    const float half = s * (0.5f - kSheetInset);
    fillRoundedBox(
        canvas, s * 0.5f, s * 0.5f, half, half, s * 0.06f,
        verticalGradient(card.paperTop, card.paperBottom, s * kSheetInset, s * (1 - kSheetInset)));
    // A thin frame of the card's colour inside the paper's edge.
    const float frame = half - s * 0.022f;
    fillShape(
        canvas,
        [=](float x, float y) {
            const float d = roundedBoxDistance(x, y, s * 0.5f, s * 0.5f, frame, frame, s * 0.045f);
            return std::fabs(d) - s * 0.004f;
        },
        solid(card.accent), 0, 0, s, s);
    switch (which) {
        case 0:
            paintBits(canvas, card.accent);
            break;
        case 1:
            paintInkDiscs(canvas);
            break;
        case 2:
            paintStave(canvas, card.accent);
            break;
        case 3:
            paintHearts(canvas, card.accent);
            break;
        default:
            paintRays(canvas, card.accent);
            break;
    }
    // The darker end of the paper is the lettering's ground.
    const Colour paper = card.paperBottom;
    letter(canvas, Face::sansBold, static_cast<int>(s * 0.2f), s * 0.42f, card.heading,
           card.headingInk, paper);
    fillRoundedBox(canvas, s * 0.5f, s * 0.475f, s * 0.22f, s * 0.012f, s * 0.012f,
                   solid(card.accent));
    letter(canvas, Face::sansBold, static_cast<int>(s * 0.135f), s * 0.63f, card.name, card.nameInk,
           paper);
    letter(canvas, Face::sansBold, static_cast<int>(s * 0.07f), s * 0.75f, card.note, card.noteInk,
           paper);
    return canvas;
}
