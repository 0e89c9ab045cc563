// Golden frames: the show rendered at a table of moments with the real art and meshes, compared
// with the reviewed pictures in this folder. The tolerances absorb rasteriser differences
// (another Mesa, another CPU), not changes in what is drawn.
//
// DAVIRIZE_GOLDEN_WRITE=folder writes the rendered frames there instead of comparing; the
// regenerate script beside this file uses it.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/scripted/scripted.h"
#include "platform/win32.h"
#include "scenes/frame.h"
#include "timeline/star_burst.h"
#include "shell/render_state.h"
#include "shell/startup.h"
#include "tests/support/gl_context.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

namespace {

constexpr int width = 640;
constexpr int height = 480;
constexpr int channelTolerance = 10;
constexpr double differingShareAllowed = 0.003;

struct GoldenMoment {
    const char* name;
    int32_t part;
    int32_t slide;
    float animTime;  // about where the show is at that slide
    uint32_t levelLeft, levelRight;
    int32_t fadeLevel;
    int starUpdates;  // ticks since the burst began
};

// Levels on the back-end's 0..128 scale; the left and right differ so the bars and quads do.
const GoldenMoment moments[] = {
    {"part1_slide00", 1, 0, 5.0f, 40, 90, 0, 0},
    {"part1_slide01", 1, 1, 10.0f, 100, 60, 0, 0},
    {"part1_slide06_stars", 1, 6, 33.0f, 120, 110, 0, 40},
    {"part1_slide10", 1, 10, 71.0f, 80, 30, 0, 0},
    {"part1_slide11", 1, 11, 74.0f, 64, 64, 0, 0},
    {"part1_slide15", 1, 15, 90.0f, 20, 127, 0, 0},
    {"part1_slide16", 1, 16, 105.0f, 127, 20, 0, 0},
    {"part2_slide1", 2, 1, 140.0f, 90, 70, 0, 0},
    {"part2_slide2", 2, 2, 180.0f, 110, 100, 0, 0},
    {"part3_slide1", 3, 1, 236.0f, 0, 0, 0, 0},
    {"part3_slide1_flash", 3, 1, 235.0f, 0, 0, 170, 0},  // 16 ticks into part three
    {"part3_slide5", 3, 5, 260.0f, 0, 0, 0, 0},
    {"fade128_part1", 1, 3, 16.0f, 60, 60, 128, 0},
    {"fade255_part2", 2, 1, 118.0f, 60, 60, 255, 0},
};

bool writePng(const std::string& path, const std::vector<uint8_t>& topFirstRgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, topFirstRgba.data(), 0, nullptr) != 0;
}

bool readPng(const std::string& path, std::vector<uint8_t>& topFirstRgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (image.width != width || image.height != height) {
        png_image_free(&image);
        return false;
    }
    topFirstRgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, topFirstRgba.data(), 0, nullptr) != 0;
}

// The picture as a viewer sees it: top row first, opaque (the framebuffer's alpha is whatever the
// last blend left and is never shown).
std::vector<uint8_t> topFirst(const std::vector<uint8_t>& bottomFirst) {
    std::vector<uint8_t> rows(bottomFirst.size());
    const size_t rowBytes = width * 4;
    for (int row = 0; row < height; ++row) {
        std::copy_n(&bottomFirst[static_cast<size_t>(height - 1 - row) * rowBytes], rowBytes,
                    &rows[static_cast<size_t>(row) * rowBytes]);
    }
    for (size_t alpha = 3; alpha < rows.size(); alpha += 4) {
        rows[alpha] = 255;
    }
    return rows;
}

class GoldenFrameTest : public ::testing::TestWithParam<GoldenMoment> {
protected:
    static void SetUpTestSuite() {
        ensureHeadlessGlContext(width, height);
        useOffscreenContextInScript(true);
        resizeViewport(width, height);
        initRenderState();
        // The scripted platform keeps the music and the timer still, so the globals below are
        // the only clock.
        demoStartup();
    }

    static std::vector<uint8_t> renderMoment(const GoldenMoment& moment) {
        starClock = 0.0f;
        initStars();
        for (int update = 0; update < moment.starUpdates; ++update) {
            updateStars();
        }
        animTime = moment.animTime;
        levelLeft = moment.levelLeft;
        levelRight = moment.levelRight;
        currentPart = moment.part;
        slideIndex = moment.slide;
        fadeLevel = moment.fadeLevel;
        renderFrame();
        return topFirst(readFramebufferRgba());
    }
};

TEST_P(GoldenFrameTest, FrameMatchesTheReviewedPicture) {
    ASSERT_EQ(access("davirize.avfs", R_OK), 0)
        << "the golden frames need davirize.avfs in the working folder (target davirize_data)";
    const GoldenMoment& moment = GetParam();
    const std::vector<uint8_t> actual = renderMoment(moment);

    if (const char* writeFolder = std::getenv("DAVIRIZE_GOLDEN_WRITE")) {
        const std::string path = std::string(writeFolder) + "/" + moment.name + ".png";
        ASSERT_TRUE(writePng(path, actual)) << "cannot write " << path;
        return;
    }

    const std::string goldenPath = std::string(DAVIRIZE_GOLDEN_DIR) + "/" + moment.name + ".png";
    std::vector<uint8_t> golden;
    ASSERT_TRUE(readPng(goldenPath, golden)) << "no readable 640x480 golden " << goldenPath;

    size_t differing = 0;
    int worst = 0;
    for (size_t pixel = 0; pixel < actual.size(); pixel += 4) {
        int largest = 0;
        for (size_t channel = 0; channel < 3; ++channel) {
            largest =
                std::max(largest, std::abs(actual[pixel + channel] - golden[pixel + channel]));
        }
        worst = std::max(worst, largest);
        differing += largest > channelTolerance;
    }
    const double share = static_cast<double>(differing) / (width * height);
    if (share > differingShareAllowed) {
        const std::string actualPath = testing::TempDir() + moment.name + "-actual.png";
        writePng(actualPath, actual);
        ADD_FAILURE() << moment.name << ": " << differing << " pixels (" << share * 100
                      << " %) differ by more than " << channelTolerance << ", worst " << worst
                      << "; this run's frame is " << actualPath;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, GoldenFrameTest, ::testing::ValuesIn(moments),
                         [](const ::testing::TestParamInfo<GoldenMoment>& moment) {
                             return std::string(moment.param.name);
                         });

}  // namespace
