#include "assets/png_filters.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int filterSub = 1;
constexpr int filterUp = 2;
constexpr int filterAverage = 3;
constexpr int filterPaeth = 4;

#if defined(__SSE2__)
// Pixels of 4 bytes, one at a time with a 16-bit lane per sample: the samples of a pixel are
// independent, so the chain from one pixel to the next (its left neighbour `a`) runs once per
// pixel rather than once per byte. Loads and stores touch exactly the pixel's bytes. (3-byte
// pixels went slower this way than byte by byte, 0.2 against 0.6 GB/s: they stay scalar.)
template <int bytesPerPixel>
__m128i loadPixel(const uint8_t* pixel) {
    uint32_t word = 0;
    std::memcpy(&word, pixel, bytesPerPixel);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), _mm_setzero_si128());
}

template <int bytesPerPixel>
void storePixel(uint8_t* pixel, __m128i samples) {
    uint32_t word = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(samples, samples)));
    std::memcpy(pixel, &word, bytesPerPixel);
}

__m128i absolute16(__m128i value) {
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

__m128i select(__m128i mask, __m128i ifSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, otherwise));
}

// paethPredictor on each lane: a if pa is the smallest distance, else b if pb is, else c.
template <int bytesPerPixel>
void unfilterPaethPixels(uint8_t* row, const uint8_t* prior, size_t length) {
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    for (size_t j = 0; j < length; j += bytesPerPixel) {
        __m128i b = loadPixel<bytesPerPixel>(prior + j);
        __m128i x = loadPixel<bytesPerPixel>(row + j);
        __m128i towardA = _mm_sub_epi16(b, c);  // p - a
        __m128i towardB = _mm_sub_epi16(a, c);  // p - b
        __m128i pc = absolute16(_mm_add_epi16(towardA, towardB));
        __m128i pa = absolute16(towardA);
        __m128i pb = absolute16(towardB);
        __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        __m128i nearest =
            select(_mm_cmpeq_epi16(pa, smallest), a, select(_mm_cmpeq_epi16(pb, smallest), b, c));
        a = _mm_and_si128(_mm_add_epi16(x, nearest), lowByte);
        storePixel<bytesPerPixel>(row + j, a);
        c = b;
    }
}

template <int bytesPerPixel>
void unfilterAveragePixels(uint8_t* row, const uint8_t* prior, size_t length) {
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    __m128i a = _mm_setzero_si128();
    for (size_t j = 0; j < length; j += bytesPerPixel) {
        __m128i b = loadPixel<bytesPerPixel>(prior + j);
        __m128i x = loadPixel<bytesPerPixel>(row + j);
        __m128i average = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
        a = _mm_and_si128(_mm_add_epi16(x, average), lowByte);
        storePixel<bytesPerPixel>(row + j, a);
    }
}
#endif

// One row in place. `prior` is the unfiltered row above, or null for the first row, where b and
// c are 0. The filter type is chosen per row, so the loops inside carry no branch on it.
template <int bytesPerPixel>
void unfilterRow(int filter, uint8_t* row, const uint8_t* prior, size_t length) {
    constexpr size_t bpp = bytesPerPixel;
#if defined(__SSE2__)
    constexpr bool wholePixels = bytesPerPixel == 4;
#endif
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
#if defined(__SSE2__)
            if constexpr (wholePixels) {
                unfilterAveragePixels<bytesPerPixel>(row, prior, length);
                break;
            }
#endif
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
#if defined(__SSE2__)
            if constexpr (wholePixels) {
                unfilterPaethPixels<bytesPerPixel>(row, prior, length);
                break;
            }
#endif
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
