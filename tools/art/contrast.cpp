/*
 * Collects the lettering of each picture in a file-wide list and measures how readable it stays
 * under a white flash. beginPicture sets the name and flash that each later noteText stores with
 * its colours, so it has to run before the painter does. Measuring needs only the stored colours
 * and can wait until the painting is done.
 */
#include "tools/art/contrast.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<TextNote> notes;
std::string currentPicture;
int currentFlash = 0;

float linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relativeLuminance(Colour colour) {
    return 0.2126f * linear(colour.r) + 0.7152f * linear(colour.g) + 0.0722f * linear(colour.b);
}

float contrastRatio(Colour a, Colour b) {
    const float la = relativeLuminance(a);
    const float lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Colour underFlash(Colour colour, int alpha) {
    // At alpha 115 black rises to 0.45, which takes black on white from 21:1 down to about 4.7:1.
    const float white = alpha / 255.0f;
    return {std::min(1.0f, colour.r + white), std::min(1.0f, colour.g + white),
            std::min(1.0f, colour.b + white), colour.a};
}

void beginPicture(const std::string& name, int flash) {
    currentPicture = name;
    currentFlash = flash;
}

void noteText(const std::string& text, Colour fillTop, Colour fillBottom, Colour ground) {
    notes.push_back({currentPicture, text, fillTop, fillBottom, ground, currentFlash});
}

// Luminance along a gradient is not monotonic between its ends, so it is sampled.
float worstContrast(const TextNote& note, int flash) {
    const Colour ground = underFlash(note.ground, flash);
    float worst = 1e9f;
    // Seventeen samples, both ends of the gradient included.
    for (int step = 0; step <= 16; ++step) {
        const Colour fill = underFlash(mix(note.fillTop, note.fillBottom, step / 16.0f), flash);
        worst = std::min(worst, contrastRatio(fill, ground));
    }
    return worst;
}

int strongestLegibleFlash(const TextNote& note) {
    int strongest = -1;
    // The search ends at the first alpha that fails, so every flash up to the result passes too.
    for (int alpha = 0; alpha <= 255 && worstContrast(note, alpha) >= kLegibleContrast; ++alpha) {
        strongest = alpha;
    }
    return strongest;
}

const std::vector<TextNote>& textNotes() {
    return notes;
}
