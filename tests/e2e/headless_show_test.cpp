// The whole show, headless at 50 frames per second: one frame per tick, starting with the first
// tick, so the frame of tick n (file n - 1) shows the state after that tick, whose music position
// is n x 3528 bytes (20 ms of 16-bit stereo at 44.1 kHz). The schedule's positions then say
// exactly which tick's frame each change lands on.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

constexpr uint32_t bytesPerTick = 3528;
// The first tick that has sampled a position above `threshold`.
constexpr int firstFrameBeyond(uint32_t threshold) {
    return static_cast<int>(threshold / bytesPerTick) + 1;
}

const uint32_t partOneSlidePositions[] = {
    0x00028200, 0x000305E8, 0x00040400, 0x0004FC00, 0x00067A00, 0x0007F200, 0x000FDA00, 0x0010CC00,
    0x00124A00, 0x0012C800, 0x0013C200, 0x0014C400, 0x00163A00, 0x0016B840, 0x0017B200, 0x001BA9FC};
constexpr uint32_t partTwoPosition = 0x001F82DC;
constexpr uint32_t partThreePosition = 0x003F1000;
constexpr uint32_t lastPosition = 0x00470000;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

Picture readFrame(const std::string& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        picture.rgb.clear();
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

std::string frameName(int64_t number) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(number));
    return name;
}

double shareOfWhite(const Picture& picture) {
    size_t white = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        white += picture.rgb[i] >= 245 && picture.rgb[i + 1] >= 245 && picture.rgb[i + 2] >= 245;
    }
    return picture.rgb.empty() ? 0.0 : static_cast<double>(white) / (picture.rgb.size() / 3);
}

// A part-one frame with the opening flash taken off again: the overlay adds the fade's alpha to
// every channel, 256 - 5 n after tick n (256 showing as 0), so a still picture keeps its values
// from frame to frame. Channels the flash saturated are unknown (-1).
std::vector<int> withoutOpeningFlash(const Picture& picture, int frameNumber) {
    const int fade = frameNumber == 0 ? 256 : std::max(0, 256 - 5 * frameNumber);
    const int alpha = fade & 0xFF;
    std::vector<int> values(picture.rgb.size());
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = picture.rgb[i] == 255 && alpha > 0 ? -1 : picture.rgb[i] - alpha;
    }
    return values;
}

bool channelsWithin(const std::vector<int>& a, const std::vector<int>& b, size_t pixel,
                    int tolerance) {
    for (size_t channel = pixel * 3; channel < pixel * 3 + 3; ++channel) {
        if (a[channel] < 0 || b[channel] < 0 || std::abs(a[channel] - b[channel]) > tolerance) {
            return false;
        }
    }
    return true;
}

// How much still picture changes between frame `first - 1` and frame `first`: of the pixels
// that stood still on the three frames before, the share that changes, plus, of the pixels that
// stand still on the three frames from `first` on, the share that was different before. A slide
// change swaps or adds pictures that then stay put, so this jumps on the frame of the change;
// the tunnel moves on every frame and its pixels are seldom still three frames running.
double stillPictureChange(const std::function<Picture(int)>& frame, int first) {
    std::vector<std::vector<int>> window;
    for (int number = first - 3; number <= first + 2; ++number) {
        window.push_back(withoutOpeningFlash(frame(number), number));
    }
    const auto& last = window[2];
    const auto& next = window[3];
    size_t stillBefore = 0, changedBefore = 0, stillAfter = 0, changedAfter = 0;
    for (size_t pixel = 0; pixel < last.size() / 3; ++pixel) {
        const bool changes = !channelsWithin(last, next, pixel, 48);
        if (channelsWithin(window[0], window[1], pixel, 4) &&
            channelsWithin(window[1], window[2], pixel, 4)) {
            ++stillBefore;
            changedBefore += changes;
        }
        if (channelsWithin(window[3], window[4], pixel, 4) &&
            channelsWithin(window[4], window[5], pixel, 4)) {
            ++stillAfter;
            changedAfter += changes;
        }
    }
    return (stillBefore ? static_cast<double>(changedBefore) / stillBefore : 0.0) +
           (stillAfter ? static_cast<double>(changedAfter) / stillAfter : 0.0);
}

class HeadlessShowTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        framesFolder = makeTemporaryFolder("frames");
        run = runProgram(DAVIRIZE_PROGRAM, {"--frames", framesFolder, "--fps", "50"},
                         DAVIRIZE_DATA_DIR);
        for (const std::string& name : folderEntries(framesFolder)) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
                frameNames.push_back(name);
            }
        }
    }

    // The frame of tick `tick` (from 1): the recording starts with the first tick.
    static Picture frame(int tick) { return readFrame(framesFolder + "/" + frameName(tick - 1)); }

    static std::string framesFolder;
    static ProgramRun run;
    static std::vector<std::string> frameNames;
};

std::string HeadlessShowTest::framesFolder;
ProgramRun HeadlessShowTest::run;
std::vector<std::string> HeadlessShowTest::frameNames;

TEST_F(HeadlessShowTest, ShowEndsByItselfWithExitCodeZero) {
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
}

TEST_F(HeadlessShowTest, FrameCountIsTheShowLengthWithinOneTick) {
    // The tick that passes the last position asks the loop to stop; no frame follows it.
    const int expected = firstFrameBeyond(lastPosition);
    ASSERT_EQ(expected, 1319);  // 26.38 s, the frame of every tick but the last
    EXPECT_NEAR(static_cast<int>(frameNames.size()), expected - 1, 1);
    for (const std::string& name : frameNames) {
        EXPECT_EQ(name.find(".partial"), std::string::npos) << "left behind: " << name;
    }
}

// Before the first tick the picture has no fade at all; the recording leaves those frames out.
TEST_F(HeadlessShowTest, RecordingOpensOnTheWhiteFlashAtFullSize) {
    const Picture first = frame(1);
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 480);
    EXPECT_GT(shareOfWhite(first), 0.99);
    EXPECT_LT(shareOfWhite(frame(26)), 0.9);
}

TEST_F(HeadlessShowTest, PartSwitchesFlashWhiteAndHalfASecondLaterTheyDoNot) {
    // The switch out of part two compares the previous tick's position, so it lands one tick
    // later than the position alone says. Part three is a white page, so half a second on only
    // its ink and its stars stand out.
    struct Switch {
        int tick;
        double whiteAfterHalfASecond;
    };
    const Switch switches[] = {{firstFrameBeyond(partTwoPosition), 0.9},
                               {firstFrameBeyond(partThreePosition) + 1, 0.97}};
    for (const Switch& s : switches) {
        EXPECT_GT(shareOfWhite(frame(s.tick)), 0.99) << "tick " << s.tick;
        EXPECT_LT(shareOfWhite(frame(s.tick + 25)), s.whiteAfterHalfASecond)
            << "tick " << s.tick + 25;
        EXPECT_LT(shareOfWhite(frame(s.tick - 1)), 0.9) << "tick " << s.tick - 1;
    }
}

// The music beside the frames, from the first tick on and exactly as long as they are.
TEST_F(HeadlessShowTest, SoundBesideTheFramesLastsAsLongAsThey) {
    std::FILE* sound = std::fopen((framesFolder + "/audio.wav").c_str(), "rb");
    ASSERT_NE(sound, nullptr);
    std::fseek(sound, 0, SEEK_END);
    const long bytes = std::ftell(sound);
    std::fclose(sound);
    constexpr long framesPerTick = 44100 / 50;
    EXPECT_EQ(bytes, 44 + static_cast<long>(frameNames.size()) * framesPerTick * 4);
}

TEST_F(HeadlessShowTest, SlideChangesLandOnTheScheduledTicks) {
    ASSERT_GE(frameNames.size(), static_cast<size_t>(firstFrameBeyond(partTwoPosition)));
    const std::function<Picture(int)> frames = &HeadlessShowTest::frame;
    for (uint32_t position : partOneSlidePositions) {
        const int change = firstFrameBeyond(position);
        const double onChange = stillPictureChange(frames, change);
        double elsewhere = 0.0;
        for (int neighbour : {change - 2, change - 1, change + 1, change + 2}) {
            elsewhere = std::max(elsewhere, stillPictureChange(frames, neighbour));
        }
        EXPECT_GT(onChange, 0.04) << "frame " << change;
        EXPECT_GT(onChange, 3 * elsewhere)
            << "frame " << change << ": " << onChange << " against " << elsewhere << " nearby";
    }
}

// A recording from --from T is the whole recording from its frame of tick 50 T on (the moment the
// viewer shows as T), frame for frame and sample for sample, though the show runs up to there
// without drawing: every tick before T still runs at its own moment. At another frame rate each
// frame is the whole run's at the same moment, so frame i of that run (i / fps seconds of show
// time) shows the state of the last tick by then.
struct RangeCase {
    int fromTick;  // --from, in ticks
    int toTick;    // --to, in ticks; 0 for none
    int fps;
    const char* why;
};

std::string secondsArgument(int ticks) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", ticks / 50, ticks % 50 * 2);
    return text;
}

TEST_F(HeadlessShowTest, RangeRecordingIsTheWholeRecordingsOwnFramesAndSound) {
    const RangeCase cases[] = {
        {150, 160, 50, "three ticks into the star burst, whose every tick moves each star"},
        {600, 610, 30, "frames between ticks, at the moments a whole run at 30 fps draws them"},
        {1310, 0, 50, "to the show's end"},
    };
    const std::string whole = readWholeFile(framesFolder + "/audio.wav");
    ASSERT_GT(whole.size(), 44u);
    const int wholeFrames = static_cast<int>(frameNames.size());
    constexpr int64_t nanosecondsPerTick = 20000000;
    constexpr int64_t wavHeaderBytes = 44, bytesPerSoundFrame = 4, soundFramesPerTick = 882;
    for (const RangeCase& range : cases) {
        SCOPED_TRACE(range.why);
        const std::string folder = makeTemporaryFolder("range");
        std::vector<std::string> arguments = {"--frames", folder,
                                              "--fps",    std::to_string(range.fps),
                                              "--from",   secondsArgument(range.fromTick)};
        if (range.toTick != 0) {
            arguments.insert(arguments.end(), {"--to", secondsArgument(range.toTick)});
        }
        const ProgramRun rangeRun = runProgram(DAVIRIZE_PROGRAM, arguments, DAVIRIZE_DATA_DIR);
        ASSERT_EQ(rangeRun.exitCode, 0) << rangeRun.standardError;

        // The whole run at this rate keeps the frames drawn from the first tick on; the range
        // those from its start's frame on, until its end's.
        const int64_t step = (1000000000 + range.fps / 2) / range.fps;
        const auto firstFrameFrom = [&](int64_t tick) {
            return (tick * nanosecondsPerTick + step - 1) / step;
        };
        const int64_t firstFrame = firstFrameFrom(range.fromTick);
        const int64_t endFrame =
            range.toTick != 0 ? firstFrameFrom(range.toTick) : firstFrameFrom(wholeFrames + 1);
        int64_t frames = 0;
        for (int64_t frame = firstFrame; frame < endFrame; ++frame, ++frames) {
            const int tick = static_cast<int>(frame * step / nanosecondsPerTick);
            const Picture shot = readFrame(folder + "/" + frameName(frames));
            ASSERT_FALSE(shot.rgb.empty()) << "no frame " << frames;
            EXPECT_TRUE(shot.rgb == HeadlessShowTest::frame(tick).rgb)
                << "frame " << frames << " is not the whole run's of tick " << tick;
        }
        EXPECT_FALSE(fileExists(folder + "/" + frameName(frames))) << "a frame past the range";
        EXPECT_NE(rangeRun.standardError.find(": " + std::to_string(frames) + " frames at"),
                  std::string::npos)
            << rangeRun.standardError;

        // The sound heard from the first frame's moment on, as long as the frames last; the
        // whole run's starts at the first tick.
        const std::string sound = readWholeFile(folder + "/audio.wav");
        const int64_t soundStart = firstFrame * step * 44100 / 1000000000 - soundFramesPerTick;
        const int64_t soundBytes = frames * 44100 / range.fps * bytesPerSoundFrame;
        ASSERT_EQ(static_cast<int64_t>(sound.size()), wavHeaderBytes + soundBytes);
        EXPECT_TRUE(sound.substr(wavHeaderBytes) ==
                    whole.substr(wavHeaderBytes + soundStart * bytesPerSoundFrame, soundBytes));
    }
}

// A video's sound is cut to its range before it is encoded; FLAC gives the samples back as they
// went in.
TEST_F(HeadlessShowTest, RangeVideoCarriesTheWholeRecordingsSamples) {
    const std::string folder = makeTemporaryFolder("range-video");
    const ProgramRun rangeRun = runProgram(
        DAVIRIZE_PROGRAM,
        {"--record", folder + "/range.mkv", "--size", "64x48", "--from", "12.00", "--to", "12.20"},
        DAVIRIZE_DATA_DIR);
    ASSERT_EQ(rangeRun.exitCode, 0) << rangeRun.standardError;
    const std::string command = "ffmpeg -v error -i '" + folder +
                                "/range.mkv' -map 0:a -f s16le '" + folder + "/range.raw'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string sound = readWholeFile(folder + "/range.raw");
    const std::string whole = readWholeFile(framesFolder + "/audio.wav");
    // The sound from 12.00 s, the moment of tick 600, for ten ticks; the whole run's sound
    // starts at the first tick.
    constexpr size_t header = 44, tickBytes = 882 * 4;
    ASSERT_EQ(sound.size(), 10 * tickBytes);
    EXPECT_TRUE(sound == whole.substr(header + 599 * tickBytes, 10 * tickBytes));
}

TEST_F(HeadlessShowTest, QuietOnAPipeApartFromTheFinalLine) {
    EXPECT_EQ(run.standardError.find('\r'), std::string::npos);
    EXPECT_NE(run.standardError.find("davirize: recorded " + framesFolder + ": 1318 frames"),
              std::string::npos)
        << run.standardError;
}

}  // namespace
