// Legibility of the lettering, checked while it is painted.
//
// Every text the painters set is noted with its fill (the two ends of its gradient), the colour
// right behind it in the picture (its outline, plate or paper) and the strongest white flash it
// is shown under. The show's fade overlay adds alpha / 255 of white to every channel and clamps,
// so a flash lifts the dark side of a pair more than the light one and lowers the contrast.
// Contrast is the WCAG 2 ratio of relative luminances, (lighter + 0.05) / (darker + 0.05); the
// art asks 4.5:1 of every text.
#pragma once

#include <string>
#include <vector>

#include "tools/art/canvas.h"

constexpr float kLegibleContrast = 4.5f;

float relativeLuminance(Colour colour);
float contrastRatio(Colour a, Colour b);
// The colour after the fade overlay at the given alpha (0..255).
Colour underFlash(Colour colour, int alpha);

struct TextNote {
    std::string picture;
    std::string text;
    Colour fillTop, fillBottom;
    Colour ground;
    int flash;  // the strongest fade alpha the text must stay legible under
};

// The picture being painted and the flash its text must stand; notes are filed under it.
void beginPicture(const std::string& name, int flash);
void noteText(const std::string& text, Colour fillTop, Colour fillBottom, Colour ground);

// The lowest contrast along the fill's gradient against the ground, under the flash.
float worstContrast(const TextNote& note, int flash);
// The strongest flash under which the text still keeps 4.5:1 (0 to 255; -1 when not even
// without a flash).
int strongestLegibleFlash(const TextNote& note);

const std::vector<TextNote>& textNotes();
