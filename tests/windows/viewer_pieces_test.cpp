// The Windows viewer's pieces that need no system, checked on Linux: its option on the whole
// command line, the clock its frames follow, its screenshots' PNG bytes (libpng decodes them, as
// the peer) and their names.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/command_line.h"
#include "platform/win32/png_encode.h"
#include "platform/win32/screenshot_file.h"
#include "platform/win32/sound_clock.h"

namespace {

struct CommandLineCase {
    const char* commandLine;
    bool asks;
};

// The rows fix where the program name ends. A leading quote runs to its closing quote, so an
// option right behind that quote counts even with no blank, and an unclosed quote takes the whole
// line as the name. Without quotes the name ends at the first space or tab.
const CommandLineCase commandLineCases[] = {
    {"davirize.exe", false},
    {"davirize.exe --viewer", true},
    {"davirize.exe\t--viewer\t", true},
    {"davirize.exe --window --viewer --window", true},
    {"\"C:\\Games\\x y\\davirize.exe\" --viewer", true},
    {"\"C:\\Games\\x y\\davirize.exe\"--viewer", true},
    // The program's own name is not an option, quoted or not, whatever it holds.
    {"\"C:\\a --viewer b\\davirize.exe\"", false},
    {"--viewer", false},
    {"\"unclosed --viewer", false},
    // Only the whole word.
    {"davirize.exe --viewers", false},
    {"davirize.exe x--viewer", false},
    {"davirize.exe --view", false},
    {"davirize.exe -viewer", false},
    {"", false},
    {nullptr, false},
};

TEST(WindowsCommandLineTest, TheViewerIsAskedForByItsWholeWordAfterTheProgramName) {
    for (const CommandLineCase& c : commandLineCases) {
        EXPECT_EQ(commandLineAsksForViewer(c.commandLine), c.asks)
            << (c.commandLine != nullptr ? c.commandLine : "(null)");
    }
}

// One action on the clock at a moment, then what it reads at another.
struct ClockStep {
    // The none action leaves the clock alone and only reads it, so its now is unused; movedTo
    // matters to move alone.
    enum { pause, resume, move, none } action;
    int64_t now;
    int64_t movedTo;
    int64_t readAt;
    int64_t expected;
};

struct ClockCase {
    const char* name;
    std::vector<ClockStep> steps;
};

// Steps of a case build on one another. In the pause case the clock runs 300 units from 0, still
// reads 300 at 900, and after the resume at 1000 reads 300 + 500 = 800 at 1500. In the last case a
// move at 10 to -20 gives -20 + 30 = 10 at 40.
const ClockCase clockCases[] = {
    {"stands at 0 until it is resumed", {{ClockStep::none, 0, 0, 5000, 0}}},
    {"runs at the real rate once resumed",
     {{ClockStep::resume, 1000, 0, 1000, 0}, {ClockStep::none, 0, 0, 4000, 3000}}},
    {"holds while paused and goes on from there",
     {{ClockStep::resume, 0, 0, 0, 0},
      {ClockStep::pause, 300, 0, 900, 300},
      {ClockStep::resume, 1000, 0, 1500, 800}}},
    {"a second pause or resume changes nothing",
     {{ClockStep::resume, 0, 0, 100, 100},
      {ClockStep::resume, 100, 0, 200, 200},
      {ClockStep::pause, 200, 0, 400, 200},
      {ClockStep::pause, 400, 0, 600, 200}}},
    {"moved while paused, it stays there",
     {{ClockStep::move, 50, 7000, 900, 7000}, {ClockStep::resume, 1000, 0, 1010, 7010}}},
    {"moved while playing, it plays on from there",
     {{ClockStep::resume, 0, 0, 500, 500},
      {ClockStep::move, 500, 100, 500, 100},
      {ClockStep::none, 0, 0, 700, 300}}},
    {"moved back before the start, it counts up from there",
     {{ClockStep::resume, 0, 0, 0, 0}, {ClockStep::move, 10, -20, 40, 10}}},
};

TEST(SoundClockTest, RunsAtTheRealRateFromWhereItWasMovedAndStandsStillWhilePaused) {
    for (const ClockCase& c : clockCases) {
        SoundClock clock;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const ClockStep& step = c.steps[i];
            switch (step.action) {
                case ClockStep::pause:
                    clock.pause(true, step.now);
                    break;
                case ClockStep::resume:
                    clock.pause(false, step.now);
                    break;
                case ClockStep::move:
                    clock.moveTo(step.movedTo, step.now);
                    break;
                case ClockStep::none:
                    break;
            }
            EXPECT_EQ(clock.at(step.readAt), step.expected) << c.name << ", step " << i;
        }
    }
}

// Every byte a different value from its neighbours, so a swapped channel, a shifted row or a
// flipped picture shows.
std::vector<uint8_t> patternPicture(int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        // The first term repeats every 256 bytes, and a 640-pixel row is 2560 bytes, a multiple of
        // that, so alone it would make all those rows equal. The second term adds 11 per 1024
        // bytes: row 0 starts with 0, row 1 with 2 * 11 = 22.
        rgba[i] = uint8_t(i * 37 + i / 1024 * 11);
    }
    return rgba;
}

// Sets width and height only on success; a refused file records a test failure and gives back an
// empty vector.
std::vector<uint8_t> decodeWithLibpng(const std::vector<uint8_t>& png, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << "libpng refuses the file: " << image.message;
        return {};
    }
    // PNG_IMAGE_SIZE works from the format, so the three-byte format has to be chosen before the
    // buffer is sized.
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

TEST(ScreenshotPngTest, LibpngReadsThePictureBackTopFirstWithoutItsAlpha) {
    // Rows of 17 pixels are 51 RGB bytes, not a multiple of four, so any row padding would show.
    const struct { int width, height; } sizes[] = {{1, 1}, {3, 2}, {17, 5}, {2, 300}, {640, 480}};
    for (const auto& size : sizes) {
        const std::vector<uint8_t> rgba = patternPicture(size.width, size.height);
        std::vector<uint8_t> expected;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // The end of the range is exclusive: bytes i to i + 2 are kept and the alpha at i + 3
            // is dropped.
            expected.insert(expected.end(), &rgba[i], &rgba[i + 3]);
        }
        // A failed decode leaves these at 0, so the size checks fail as well.
        int width = 0;
        int height = 0;
        const std::vector<uint8_t> decoded =
            decodeWithLibpng(encodePng(rgba.data(), size.width, size.height), width, height);
        EXPECT_EQ(width, size.width);
        EXPECT_EQ(height, size.height);
        EXPECT_TRUE(decoded == expected) << size.width << "x" << size.height;
    }
}

TEST(ScreenshotPngTest, APictureWithoutPixelsGivesNoFile) {
    // One real pixel backs every call, so only the zero or negative size can be the cause of the
    // empty result.
    const uint8_t pixel[4] = {};
    EXPECT_TRUE(encodePng(pixel, 0, 1).empty());
    EXPECT_TRUE(encodePng(pixel, 1, 0).empty());
    EXPECT_TRUE(encodePng(pixel, -1, 1).empty());
}

TEST(ScreenshotNameTest, LaterScreenshotsOfAMomentAreNumberedBeforeTheExtension) {
    // Number 1 leaves the name as it is. The number goes before the last dot, not the first, so
    // 3.04s stays whole, and a name with no dot gets it at the end.
    const struct {
        const char* name;
        int number;
        const char* expected;
    } cases[] = {
        {"davirize-3.04s.png", 1, "davirize-3.04s.png"},
        {"davirize-3.04s.png", 2, "davirize-3.04s-2.png"},
        {"davirize-3.04s.png", 10, "davirize-3.04s-10.png"},
        {"davirize-0.00s.png", 3, "davirize-0.00s-3.png"},
        {"picture", 2, "picture-2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberedFileName(c.name, c.number), c.expected) << c.name << " " << c.number;
    }
}

}  // namespace
