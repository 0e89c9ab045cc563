// Keying and uploading: the colour key over every colour, and textures read back from a real
// (headless) GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

#include "assets/archive_images.h"
#include "assets/png.h"
#include "assets/textures.h"
#include "platform/win32.h"
#include "tests/assets/archive_folder.h"
#include "tests/assets/stream_builders.h"
#include "tests/support/gl_context.h"

namespace {

TEST(ColourKeyTest, OnlyTheExactKeyColourBecomesTransparent) {
    // Every RGB colour once, with an alpha that keying must replace.
    std::vector<uint8_t> pixels(size_t(1) << 26);
    for (uint32_t colour = 0; colour < (1u << 24); ++colour) {
        pixels[colour * 4] = uint8_t(colour >> 16);
        pixels[colour * 4 + 1] = uint8_t(colour >> 8);
        pixels[colour * 4 + 2] = uint8_t(colour);
        pixels[colour * 4 + 3] = uint8_t(colour * 7);
    }
    applyColourKey(pixels.data(), 4096, 4096, 42, 42, 42);
    for (uint32_t colour = 0; colour < (1u << 24); ++colour) {
        uint8_t expected = colour == 0x2A2A2A ? 0 : 255;
        if (pixels[colour * 4 + 3] != expected || pixels[colour * 4] != uint8_t(colour >> 16)) {
            FAIL() << "colour " << std::hex << colour;
        }
    }
}

TEST(ColourKeyTest, KeyComponentsAreComparedSeparately) {
    struct {
        uint8_t rgb[3];
        int key[3];
        uint8_t alpha;
    } cases[] = {
        {{42, 42, 42}, {42, 42, 42}, 0},     {{42, 42, 43}, {42, 42, 42}, 255},
        {{255, 0, 180}, {255, 0, 180}, 0},   {{42, 42, 42}, {255, 0, 180}, 255},
        {{180, 0, 255}, {255, 0, 180}, 255},
    };
    for (const auto& c : cases) {
        uint8_t pixel[4] = {c.rgb[0], c.rgb[1], c.rgb[2], 0};
        applyColourKey(pixel, 1, 1, c.key[0], c.key[1], c.key[2]);
        EXPECT_EQ(pixel[3], c.alpha)
            << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
    }
}

// A folder holding a "davirize.avfs", made the working directory for the test. Each test starts
// with the loads forgotten, as a run starts: the whole archive budget, no name listed.
class TextureLoadTest : public testing::Test {
protected:
    void SetUp() override {
        ensureHeadlessGlContext(64, 64);
        forgetTextureLoads();
    }

    static void writeArchive(const std::vector<ArchiveTestEntry>& entries) {
        ArchiveFolder::writeArchive(entries);
    }

    // The texture's level 0 as R, G, B, A, and its size (0 x 0 when it has no image).
    static Bytes readTexture(int number, int* width, int* height) {
        glBindTexture(GL_TEXTURE_2D, GLuint(number));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, height);
        Bytes pixels(size_t(*width) * *height * 4);
        if (!pixels.empty()) {
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        return pixels;
    }

    ArchiveFolder folder_;
};

LibpngImage rgbaImage(int width, int height, const std::vector<uint8_t>& samples) {
    LibpngImage image;
    image.width = width;
    image.height = height;
    image.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    image.samples = samples;
    return image;
}

TEST_F(TextureLoadTest, KeyedAndUnkeyedImagesReadBackAsLoaded) {
    // 2 x 2, top row first in the PNG: key colour, near-key; then alpha 0 red, opaque blue.
    Bytes png = encodeWithLibpng(rgbaImage(2, 2,
                                           {42, 42, 42, 200, 42, 42, 43, 200,  // top row
                                            255, 0, 0, 0, 0, 0, 255, 255}),    // bottom row
                                 PNG_ALL_FILTERS, 6);
    writeArchive({{"keyed.png", png}, {"plain.png", png}});
    loadTexture("keyed.png", 2, 1, 42, 42, 42);
    loadTexture("plain.png", 3, 0, 0, 0, 0);
    int width = 0;
    int height = 0;
    // Bottom row first: the PNG's last row lies at t = 0.
    EXPECT_EQ(readTexture(2, &width, &height),
              Bytes({255, 0, 0, 255, 0, 0, 255, 255, 42, 42, 42, 0, 42, 42, 43, 255}));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    // GL_RGB drops the alpha: it reads back as 255.
    EXPECT_EQ(readTexture(3, &width, &height),
              Bytes({255, 0, 0, 255, 0, 0, 255, 255, 42, 42, 42, 255, 42, 42, 43, 255}));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, 2);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
}

TEST_F(TextureLoadTest, NonSquareImageIsKeyedAndUploadedWithItsTrueHeight) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 3; ++i) {
        samples.insert(samples.end(), {42, 42, 42, 255});
    }
    Bytes png = encodeWithLibpng(rgbaImage(1, 3, samples), PNG_FILTER_NONE, 6);
    writeArchive({{"tall.png", png}});
    loadTexture("tall.png", 4, 1, 42, 42, 42);
    int width = 0;
    int height = 0;
    EXPECT_EQ(readTexture(4, &width, &height),
              Bytes({42, 42, 42, 0, 42, 42, 42, 0, 42, 42, 42, 0}));
    EXPECT_EQ(height, 3);
}

TEST_F(TextureLoadTest, MissingOrUndecodableEntriesLeaveTheNumberWithoutAnImage) {
    writeArchive({{"broken.png", Bytes(40, 7)}});
    loadTexture("broken.png", 5, 0, 0, 0, 0);
    loadTexture("absent.png", 6, 1, 42, 42, 42);
    for (int number : {5, 6, 23, 0}) {
        int width = -1;
        int height = -1;
        readTexture(number, &width, &height);
        EXPECT_EQ(width, 0) << number;
    }
}

bool listedAsNotLoaded(const std::string& name) {
    const std::vector<std::string>& names = imagesNotLoaded();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(TextureLoadTest, NamesNotLoadedAreListedOnceUntilALoadSucceeds) {
    Bytes png = encodeWithLibpng(rgbaImage(1, 1, {1, 2, 3, 4}), PNG_FILTER_NONE, 6);
    writeArchive({{"broken.png", Bytes(40, 7)}, {"good.png", png}});
    loadTexture("broken.png", 5, 0, 0, 0, 0);
    loadTexture("absent.png", 6, 1, 42, 42, 42);
    loadTexture("absent.png", 6, 1, 42, 42, 42);
    loadTexture("good.png", 7, 0, 0, 0, 0);
    EXPECT_TRUE(listedAsNotLoaded("broken.png"));
    EXPECT_EQ(std::count(imagesNotLoaded().begin(), imagesNotLoaded().end(), "absent.png"), 1);
    EXPECT_FALSE(listedAsNotLoaded("good.png"));
    writeArchive({{"absent.png", png}});
    loadTexture("absent.png", 6, 1, 42, 42, 42);
    EXPECT_FALSE(listedAsNotLoaded("absent.png"));
}

// The GL implementation's largest texture bounds the image before it is decoded.
TEST_F(TextureLoadTest, ImageWiderThanTheLargestTextureIsNotLoaded) {
    GLint largestSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    ASSERT_GT(largestSide, 0);
    ASSERT_LE(uint64_t(largestSide) + 1, pngPixelBudget);
    writeArchive({{"widest.png", blackGreyPng(uint32_t(largestSide), 1)},
                  {"too_wide.png", blackGreyPng(uint32_t(largestSide) + 1, 1)}});
    loadTexture("widest.png", 8, 0, 0, 0, 0);
    loadTexture("too_wide.png", 9, 0, 0, 0, 0);
    int width = 0;
    int height = 0;
    readTexture(8, &width, &height);
    EXPECT_EQ(width, largestSide);
    readTexture(9, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(listedAsNotLoaded("too_wide.png"));
}

// Four images just under the pixel budget nearly fill the archive's, and a fifth at the pixel
// budget gets no image. Loading a number again replaces its image, so its own pixels do not count
// against it. The sizes leave room for 256 Ki pixels held by others.
TEST_F(TextureLoadTest, ArchiveBudgetIsSharedByTheTexturesAndFreedByReloading) {
    static_assert(archivePixelBudget == 4 * pngPixelBudget, "four images fill the budget");
    writeArchive({{"nearly.png", blackGreyPng(2048, 1984)},
                  {"full.png", blackGreyPng(2048, 2048)},
                  {"small.png", blackGreyPng(2, 2)}});
    for (int number = 11; number <= 14; ++number) {
        loadTexture("nearly.png", number, 0, 0, 0, 0);
    }
    loadTexture("full.png", 15, 0, 0, 0, 0);
    int width = -1;
    int height = -1;
    readTexture(15, &width, &height);
    EXPECT_EQ(height, 0) << "a fifth image past the archive's budget";
    loadTexture("full.png", 11, 0, 0, 0, 0);
    loadTexture("small.png", 14, 0, 0, 0, 0);
    loadTexture("full.png", 15, 0, 0, 0, 0);
    struct {
        int number;
        int height;
    } expected[] = {{11, 2048}, {12, 1984}, {13, 1984}, {14, 2}, {15, 2048}};
    for (const auto& e : expected) {
        readTexture(e.number, &width, &height);
        EXPECT_EQ(height, e.height) << e.number;
    }
}

// The archive may come open from the caller (a buffer, here): the load is the one loadTexture
// runs over "davirize.avfs", which this test's folder does not hold. An archive that could not
// be opened holds nothing.
TEST_F(TextureLoadTest, ImagesLoadFromAnArchiveTheCallerOpened) {
    Bytes png = encodeWithLibpng(rgbaImage(1, 2, {42, 42, 42, 9, 1, 2, 3, 9}), PNG_FILTER_NONE, 6);
    Bytes archive = archiveOf({{"keyed.png", png}});
    FILE* file = fmemopen(archive.data(), archive.size(), "rb");
    ASSERT_NE(file, nullptr);
    loadTextureFrom(file, "keyed.png", 16, 1, 42, 42, 42);
    std::fclose(file);
    int width = 0;
    int height = 0;
    EXPECT_EQ(readTexture(16, &width, &height), Bytes({1, 2, 3, 255, 42, 42, 42, 0}));
    EXPECT_FALSE(listedAsNotLoaded("keyed.png"));

    loadTexture("keyed.png", 17, 1, 42, 42, 42);  // no archive in the working folder
    loadTextureFrom(nullptr, "keyed.png", 18, 1, 42, 42, 42);
    for (int number : {17, 18}) {
        readTexture(number, &width, &height);
        EXPECT_EQ(width, 0) << number;
    }
    EXPECT_TRUE(listedAsNotLoaded("keyed.png"));
}

// Forgetting the loads gives back the whole archive budget and empties the list of names not
// loaded, as at the start of a run; the loads after it count afresh.
TEST_F(TextureLoadTest, ForgettingTheLoadsStartsTheBudgetAndTheListAfresh) {
    writeArchive(
        {{"nearly.png", blackGreyPng(2048, 1984)}, {"full.png", blackGreyPng(2048, 2048)}});
    for (int number = 11; number <= 14; ++number) {
        loadTexture("nearly.png", number, 0, 0, 0, 0);
    }
    loadTexture("full.png", 15, 0, 0, 0, 0);
    loadTexture("absent.png", 16, 0, 0, 0, 0);
    ASSERT_TRUE(listedAsNotLoaded("full.png"));

    forgetTextureLoads();
    EXPECT_TRUE(imagesNotLoaded().empty());
    loadTexture("full.png", 15, 0, 0, 0, 0);
    int width = 0;
    int height = 0;
    readTexture(15, &width, &height);
    EXPECT_EQ(height, 2048);
    // Only the pixels loaded since count: three more fill the budget, a fourth is refused.
    for (int number = 11; number <= 13; ++number) {
        loadTexture("full.png", number, 0, 0, 0, 0);
    }
    loadTexture("full.png", 14, 0, 0, 0, 0);
    readTexture(13, &width, &height);
    EXPECT_EQ(height, 2048);
    readTexture(14, &width, &height);
    EXPECT_EQ(height, 1984) << "texture 14 keeps its earlier image";
    EXPECT_EQ(imagesNotLoaded(), std::vector<std::string>({"full.png"}));
}

}  // namespace
