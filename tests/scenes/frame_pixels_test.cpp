// What the composer and the overlays put on screen, read back from a real framebuffer. Without
// the art loaded every sprite shows its plain colour, which is what these checks want.
#include <cmath>

#include "scenes/frame.h"
#include "scenes/level_meter.h"
#include "scenes/level_quad.h"
#include "scenes/stars.h"
#include "scenes/tunnel.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using FramePixelsTest = SceneTest;

TEST_F(FramePixelsTest, FadeAlphaIsTheLowByteOfFadeLevel) {
    struct Case {
        int32_t fadeLevel;
        int expectedGrey;
    };
    const Case cases[] = {{0, 0}, {256, 0}, {255, 255}, {128, 128}, {511, 255}};
    for (const Case& c : cases) {
        currentPart = 0;  // no scene: the overlay alone over black
        fadeLevel = c.fadeLevel;
        renderFrame();
        const std::vector<uint8_t> rgba = readFramebufferRgba();
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{320, 240}, std::pair{639, 479}}) {
            const uint8_t* pixel = pixelAt(rgba, x, y);
            EXPECT_NEAR(pixel[0], c.expectedGrey, 1) << "fadeLevel " << c.fadeLevel;
            EXPECT_EQ(pixel[0], pixel[2]);
        }
    }
}

TEST_F(FramePixelsTest, FadeAt255WhitensEveryPartEntirely) {
    levelLeft = 100;
    levelRight = 100;
    for (int32_t part = 1; part <= 3; ++part) {
        currentPart = part;
        slideIndex = 1;
        fadeLevel = 255;
        renderFrame();
        const std::vector<uint8_t> rgba = readFramebufferRgba();
        EXPECT_EQ(countPixels(rgba, 255, 255, 255), sceneWidth * sceneHeight) << "part " << part;
    }
}

TEST_F(FramePixelsTest, LevelQuadOpacityIsTheLowByteOfTheLevel) {
    struct Case {
        uint32_t level;
        int expectedGrey;  // the quad darkens a white frame
    };
    const Case cases[] = {{0, 255}, {255, 0}, {256, 255}, {383, 128}, {512, 255}};
    for (const Case& c : cases) {
        clearLikeAFrame(1.0f);
        glDisable(GL_DEPTH_TEST);
        drawLevelQuad(-10.0f, c.level);
        const std::vector<uint8_t> rgba = readFramebufferRgba();
        EXPECT_NEAR(pixelAt(rgba, 100, 240)[0], c.expectedGrey, 1) << "level " << c.level;
        // The left quad stops at the centre line; the right half stays white.
        EXPECT_EQ(pixelAt(rgba, 540, 240)[0], 255) << "level " << c.level;
    }
}

// Magenta pixels of the two bars, 1 unit long per 20 steps of level, at 10 units from the eye.
int barPixels(uint32_t left, uint32_t right) {
    levelLeft = left;
    levelRight = right;
    SceneTest::clearLikeAFrame();
    renderLevelMeter();
    const std::vector<uint8_t> rgba = readFramebufferRgba();
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        count += rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 169;
    }
    return count;
}

TEST_F(FramePixelsTest, LevelBarLengthTruncatesBeforeTheConversion) {
    EXPECT_EQ(barPixels(0, 0), 0);
    EXPECT_EQ(barPixels(19, 19), 0);
    const int oneUnit = barPixels(20, 0);
    // One unit at depth 10 is 480 / (20 tan 30 deg), about 41.6 pixels, over 2 or 3 rows.
    EXPECT_GT(oneUnit, 60);
    EXPECT_LT(oneUnit, 140);
    EXPECT_EQ(barPixels(39, 0), oneUnit);
    EXPECT_NEAR(barPixels(40, 0), 2 * oneUnit, 6);
    EXPECT_EQ(barPixels(0, 20), barPixels(20, 0));
}

TEST_F(FramePixelsTest, HugeLevelDrawsABarAcrossTheWholeView) {
    EXPECT_GE(barPixels(65535, 0), sceneWidth);
}

TEST_F(FramePixelsTest, LevelMeterLiesOverPartsOneAndTwoButNotThree) {
    levelLeft = 128;
    levelRight = 128;
    for (int32_t part = 1; part <= 3; ++part) {
        currentPart = part;
        slideIndex = 1;
        fadeLevel = 0;
        renderFrame();
        const int magenta = countPixels(readFramebufferRgba(), 255, 0, 169);
        if (part == 3) {
            EXPECT_EQ(magenta, 0);
        } else {
            EXPECT_GT(magenta, 100) << "part " << part;
        }
    }
}

TEST_F(FramePixelsTest, StarAlphaByteIsTheTruncatedLowByte) {
    struct Case {
        float alpha;
        int expectedGrey;  // one white star over black
    };
    const Case cases[] = {{0.9f, 0}, {0.0003f, 0}, {254.9f, 254}, {253.3f, 253}, {255.0f, 255}};
    for (const Case& c : cases) {
        // One star shows; the others, at alpha 0, draw nothing over it.
        for (Star& star : stars) {
            star.alpha = 0.0f;
        }
        stars[0].alpha = c.alpha;
        clearLikeAFrame();
        drawStars();
        const std::vector<uint8_t> rgba = readFramebufferRgba();
        EXPECT_NEAR(pixelAt(rgba, 320, 240)[0], c.expectedGrey, 1) << "alpha " << c.alpha;
    }
}

}  // namespace
