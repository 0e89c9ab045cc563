// Row filters against the PNG standard's definitions, over their whole input range where it is
// small enough.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "assets/png_filters.h"

namespace {

// The predictor exactly as the standard writes it.
int paethAsDefined(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    if (pb <= pc) {
        return b;
    }
    return c;
}

TEST(PngFilterTest, PaethPredictorMatchesTheDefinitionForAllInputs) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int c = 0; c < 256; ++c) {
                if (paethPredictor(a, b, c) != paethAsDefined(a, b, c)) {
                    FAIL() << "a " << a << " b " << b << " c " << c;
                }
            }
        }
    }
}

// The filter as rows of 3- and 4-byte pixels use it (4-byte pixels a whole pixel at a time
// where the machine allows), for every (a, b, c): pairs of rows, the first (filter None) holding c
// and b above, the second (Paeth) a first pixel that unfilters to a, then a zero whose unfiltered
// value is the predictor itself. Smaller pixels use paethPredictor byte by byte, tested above.
TEST(PngFilterTest, PaethRowsOfWholePixelsMatchThePredictorForAllInputs) {
    for (int bpp = 3; bpp <= 4; ++bpp) {
        const size_t stride = size_t(2 * bpp) + 1;
        std::vector<uint8_t> raw;
        for (int c = 0; c < 256; ++c) {
            raw.clear();
            for (int a = 0; a < 256; ++a) {
                for (int b = 0; b < 256; b += bpp) {
                    raw.push_back(0);  // None
                    for (int lane = 0; lane < bpp; ++lane) {
                        raw.push_back(uint8_t(c));
                    }
                    for (int lane = 0; lane < bpp; ++lane) {
                        raw.push_back(uint8_t(std::min(b + lane, 255)));
                    }
                    raw.push_back(4);  // Paeth: Paeth(0, c, 0) is c, so a - c unfilters to a
                    for (int lane = 0; lane < bpp; ++lane) {
                        raw.push_back(uint8_t(a - c));
                    }
                    for (int lane = 0; lane < bpp; ++lane) {
                        raw.push_back(0);
                    }
                }
            }
            unfilterScanlines(raw.data(), 2, int32_t(raw.size() / stride), bpp);
            size_t pair = 0;
            for (int a = 0; a < 256; ++a) {
                for (int b = 0; b < 256; b += bpp, ++pair) {
                    const uint8_t* predicted = &raw[(2 * pair + 1) * stride + 1 + bpp];
                    for (int lane = 0; lane < bpp; ++lane) {
                        int laneB = std::min(b + lane, 255);
                        if (predicted[lane] != paethAsDefined(a, laneB, c)) {
                            FAIL() << "bpp " << bpp << " a " << a << " b " << laneB << " c " << c;
                        }
                    }
                }
            }
        }
    }
}

// Reference unfiltering, one byte at a time from the definition.
void unfilterAsDefined(std::vector<uint8_t>& raw, int width, int height, int bpp) {
    size_t stride = size_t(width) * bpp + 1;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = &raw[y * stride];
        for (size_t j = 0; j < stride - 1; ++j) {
            int a = j >= size_t(bpp) ? row[1 + j - bpp] : 0;
            int b = y > 0 ? raw[(y - 1) * stride + 1 + j] : 0;
            int c = y > 0 && j >= size_t(bpp) ? raw[(y - 1) * stride + 1 + j - bpp] : 0;
            int x = row[1 + j];
            switch (row[0]) {
                case 1:
                    x += a;
                    break;
                case 2:
                    x += b;
                    break;
                case 3:
                    x += (a + b) >> 1;
                    break;
                case 4:
                    x += paethAsDefined(a, b, c);
                    break;
                default:
                    break;
            }
            row[1 + j] = uint8_t(x);
        }
    }
}

TEST(PngFilterTest, EveryFilterTypeAndPixelSizeMatchesTheDefinition) {
    std::mt19937 random(3);
    for (int bpp = 1; bpp <= 4; ++bpp) {
        for (int width : {1, 2, 5, 64}) {
            const int height = 12;
            std::vector<uint8_t> raw(size_t(width * bpp + 1) * height);
            for (uint8_t& byte : raw) {
                byte = uint8_t(random());
            }
            // Each type in the first row and below it, and unknown types 5 and 255.
            const uint8_t types[height] = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 5, 255};
            for (int y = 0; y < height; ++y) {
                raw[y * (width * bpp + 1)] = types[y];
            }
            for (int first = 0; first <= 4; ++first) {
                raw[0] = uint8_t(first);
                std::vector<uint8_t> expected = raw;
                unfilterAsDefined(expected, width, height, bpp);
                std::vector<uint8_t> actual = raw;
                unfilterScanlines(actual.data(), width, height, bpp);
                ASSERT_EQ(actual, expected)
                    << "bpp " << bpp << " width " << width << " first row type " << first;
            }
        }
    }
}

TEST(PngFilterTest, AverageOfTwoFullBytesAdds255) {
    // Row 1 under Average: 128 + (0 + 255) / 2 gives 255; then 1 + (255 + 255) / 2 wraps to 0.
    std::vector<uint8_t> raw = {0, 255, 255, 3, 128, 1};
    unfilterScanlines(raw.data(), 2, 2, 1);
    EXPECT_EQ(raw[4], 255);
    EXPECT_EQ(raw[5], 0);
}

}  // namespace
