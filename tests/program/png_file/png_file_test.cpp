// The program's PNG pictures (program/png_file/png_file.h), read back by libpng as the peer:
// every pixel where it was, top row first whichever order the rows came in, without the alpha.
#include "program/png_file/png_file.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Every byte a different value from its neighbours, so a swapped channel, a shifted row, a
// flipped picture or a filter applied against the wrong neighbour shows.
std::vector<uint8_t> patternPicture(int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = uint8_t(i * 37 + i / 1024 * 11);
    }
    return rgba;
}

std::vector<uint8_t> decodeWithLibpng(const std::vector<uint8_t>& png, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << "libpng refuses the file: " << image.message;
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng cannot decode the file: " << image.message;
        return {};
    }
    width = int(image.width);
    height = int(image.height);
    return rgb;
}

TEST(PngFileTest, LibpngReadsThePictureBackTopFirstWithoutItsAlpha) {
    const struct { int width, height; } sizes[] = {{1, 1}, {3, 2}, {17, 5}, {2, 300}, {640, 480}};
    for (const auto& size : sizes) {
        for (const RowOrder order : {RowOrder::topFirst, RowOrder::bottomFirst}) {
            SCOPED_TRACE(order == RowOrder::topFirst ? "top first" : "bottom first");
            const std::vector<uint8_t> rgba = patternPicture(size.width, size.height);
            std::vector<uint8_t> expected;
            for (int y = 0; y < size.height; ++y) {
                const int row = order == RowOrder::topFirst ? y : size.height - 1 - y;
                const uint8_t* pixel = &rgba[size_t(row) * size_t(size.width) * 4];
                for (int x = 0; x < size.width; ++x, pixel += 4) {
                    expected.insert(expected.end(), pixel, pixel + 3);
                }
            }
            int width = 0;
            int height = 0;
            const std::vector<uint8_t> decoded = decodeWithLibpng(
                encodePng(rgba.data(), size.width, size.height, order), width, height);
            EXPECT_EQ(width, size.width);
            EXPECT_EQ(height, size.height);
            EXPECT_TRUE(decoded == expected) << size.width << "x" << size.height;
        }
    }
}

TEST(PngFileTest, APictureWithoutPixelsGivesNoFile) {
    const uint8_t pixel[4] = {};
    EXPECT_TRUE(encodePng(pixel, 0, 1, RowOrder::topFirst).empty());
    EXPECT_TRUE(encodePng(pixel, 1, 0, RowOrder::topFirst).empty());
    EXPECT_TRUE(encodePng(pixel, -1, 1, RowOrder::bottomFirst).empty());
    EXPECT_TRUE(encodePng(nullptr, 1, 1, RowOrder::topFirst).empty());
}

}  // namespace
