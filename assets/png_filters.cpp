#include "assets/png_filters.h"

#include <cstddef>

namespace {

constexpr int filterSub = 1;
constexpr int filterUp = 2;
constexpr int filterAverage = 3;
constexpr int filterPaeth = 4;

// One row in place. `prior` is the unfiltered row above, or null for the first row, where b and
// c are 0. The filter type is chosen per row, so the loops inside carry no branch on it.
template <int bytesPerPixel>
void unfilterRow(int filter, uint8_t* row, const uint8_t* prior, size_t length) {
    constexpr size_t bpp = bytesPerPixel;
    switch (filter) {
        case filterSub:
            for (size_t j = bpp; j < length; ++j) {
                row[j] = uint8_t(row[j] + row[j - bpp]);
            }
            break;
        case filterUp:
            if (prior) {
                for (size_t j = 0; j < length; ++j) {
                    row[j] = uint8_t(row[j] + prior[j]);
                }
            }
            break;
        case filterAverage:
            if (!prior) {
                for (size_t j = bpp; j < length; ++j) {
                    row[j] = uint8_t(row[j] + (row[j - bpp] >> 1));
                }
                break;
            }
            for (size_t j = 0; j < bpp && j < length; ++j) {
                row[j] = uint8_t(row[j] + (prior[j] >> 1));
            }
            for (size_t j = bpp; j < length; ++j) {
                row[j] = uint8_t(row[j] + ((unsigned(row[j - bpp]) + prior[j]) >> 1));
            }
            break;
        case filterPaeth:
            // With no row above, Paeth(a, 0, 0) is a: the filter acts like Sub.
            if (!prior) {
                unfilterRow<bytesPerPixel>(filterSub, row, prior, length);
                break;
            }
            for (size_t j = 0; j < bpp && j < length; ++j) {
                row[j] = uint8_t(row[j] + prior[j]);  // Paeth(0, b, 0) is b
            }
            for (size_t j = bpp; j < length; ++j) {
                row[j] = uint8_t(row[j] + paethPredictor(row[j - bpp], prior[j], prior[j - bpp]));
            }
            break;
        default:  // None, and any unknown type
            break;
    }
}

template <int bytesPerPixel>
void unfilterRows(uint8_t* raw, int32_t width, int32_t height) {
    size_t sampleBytes = size_t(width) * bytesPerPixel;
    size_t stride = sampleBytes + 1;
    const uint8_t* prior = nullptr;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = raw + size_t(y) * stride;
        unfilterRow<bytesPerPixel>(row[0], row + 1, prior, sampleBytes);
        prior = row + 1;
    }
}

}  // namespace

void unfilterScanlines(uint8_t* raw, int32_t width, int32_t height, int bytesPerPixel) {
    switch (bytesPerPixel) {
        case 1:
            unfilterRows<1>(raw, width, height);
            break;
        case 2:
            unfilterRows<2>(raw, width, height);
            break;
        case 3:
            unfilterRows<3>(raw, width, height);
            break;
        default:
            unfilterRows<4>(raw, width, height);
            break;
    }
}
