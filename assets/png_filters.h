// Undoing the PNG row filters in place.
#pragma once

#include <cstdint>
#include <cstdlib>

// The PNG standard's predictor: of a (left), b (above) and c (above left), the one nearest to
// a + b - c, ties going to a, then b. The differences are formed without computing p itself.
// Written as selections rather than steps that replace a choice: compilers turn these into
// conditional moves, where the other form became branches that noisy rows mispredict (three
// times slower on noise).
inline uint8_t paethPredictor(int a, int b, int c) {
    int pa = std::abs(b - c);
    int pb = std::abs(a - c);
    int pc = std::abs(a + b - 2 * c);
    int nearest = pb <= pc ? b : c;
    return uint8_t(pa <= pb && pa <= pc ? a : nearest);
}

// `raw` holds `height` rows of one filter-type byte and width x bytesPerPixel samples, top row
// first; each row is unfiltered against the one above it (zeros above the first). Filter types
// other than 1 to 4 leave their row as it is.
void unfilterScanlines(uint8_t* raw, int32_t width, int32_t height, int bytesPerPixel);
