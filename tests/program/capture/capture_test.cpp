#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program/capture/frame_layout.h"
#include "program/capture/progress.h"
#include "program/wav_file/wav_file.h"

namespace {

// A 2 x 2 picture, bottom row first: its pixels are numbered 1..4 in the red byte.
const uint8_t twoByTwo[] = {1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255};

TEST(CaptureLayoutTest, RowsComeOutTopFirst) {
    std::vector<uint8_t> frame;
    placePicture(twoByTwo, 2, 2, 2, 2, frame);
    const std::vector<uint8_t> expected = {3, 0, 0, 255, 4, 0, 0, 255, 1, 0, 0, 255, 2, 0, 0, 255};
    EXPECT_EQ(frame, expected);
}

TEST(CaptureLayoutTest, PictureIsCentredOnOpaqueBlack) {
    std::vector<uint8_t> frame(7, 99);  // stale bytes from an earlier frame must not survive
    placePicture(twoByTwo, 2, 2, 4, 2, frame);
    ASSERT_EQ(frame.size(), 4u * 2 * 4);
    const uint8_t black[] = {0, 0, 0, 255};
    for (int pixel : {0, 3, 4, 7}) {
        EXPECT_TRUE(std::equal(black, black + 4, &frame[static_cast<size_t>(pixel) * 4]))
            << "pixel " << pixel;
    }
    EXPECT_EQ(frame[1 * 4], 3);
    EXPECT_EQ(frame[2 * 4], 4);
    EXPECT_EQ(frame[5 * 4], 1);
    EXPECT_EQ(frame[6 * 4], 2);
}

TEST(CaptureLayoutTest, PictureLargerThanTheFrameIsCroppedNotOverrun) {
    std::vector<uint8_t> frame;
    placePicture(twoByTwo, 2, 2, 1, 1, frame);
    EXPECT_EQ(frame.size(), 4u);
    EXPECT_EQ(frame[0], 3);
}

// Frame k of a run at N frames per second is drawn at show time k periods (1 s / N to the
// nanosecond); a recording keeps those from its start (the first tick's, 20 ms, at least) to
// before its end, and the show draws none from the tick that ends it, 26.38 s. Counted here frame
// by frame, for every tick a range can start at.
TEST(CaptureFramesTest, RecordedFramesAreThoseDrawnInTheRange) {
    const int64_t millisecond = 1000000;
    const int64_t showEnd = 26380 * millisecond;
    for (int fps : {1, 3, 7, 24, 25, 30, 50, 60, 144}) {
        const int64_t period = (1000000000 + fps / 2) / fps;
        for (int64_t fromTick = 0; fromTick <= 1320; ++fromTick) {
            for (int64_t toTick : {int64_t{0}, fromTick + 1, fromTick + 37}) {
                const int64_t from = fromTick * 20 * millisecond;
                const int64_t to = toTick * 20 * millisecond;
                RecordedFrames expected;
                bool found = false;
                for (uint64_t frame = 0; int64_t(frame) * period < showEnd; ++frame) {
                    const int64_t at = int64_t(frame) * period;
                    if (at >= 20 * millisecond && at >= from && (to == 0 || at < to)) {
                        expected.first = found ? expected.first : frame;
                        found = true;
                        ++expected.count;
                    }
                }
                const RecordedFrames frames = recordedFrames(from, to, fps);
                ASSERT_EQ(frames.count, expected.count)
                    << fps << " fps from tick " << fromTick << " to tick " << toTick;
                if (expected.count > 0) {
                    ASSERT_EQ(frames.first, expected.first)
                        << fps << " fps from tick " << fromTick << " to tick " << toTick;
                    EXPECT_EQ(frameShowTime(frames.first, fps), int64_t(frames.first) * period);
                }
            }
        }
    }
    EXPECT_EQ(lastShownTick(), 1318);
    EXPECT_EQ(showEndNanoseconds(), showEnd);
}

// The sound of the frames lasts as long as they do when played at their rate.
TEST(CaptureFramesTest, SoundIsAsLongAsTheFrames) {
    EXPECT_EQ(soundFramesOf(26, 1), 26u * 44100);
    EXPECT_EQ(soundFramesOf(79, 3), 79u * 14700);
    EXPECT_EQ(soundFramesOf(184, 7), 184u * 6300);
    EXPECT_EQ(soundFramesOf(1318, 50), 1318u * 882);
    EXPECT_EQ(soundFramesOf(1, 144), 306u);  // 306.25 samples, to the nearest
    EXPECT_EQ(soundFramesOf(0, 50), 0u);
}

TEST(CaptureProgressTest, BarShowsFramesShowSecondsAndSpeed) {
    EXPECT_EQ(progressBarText(660, 50, 6.6),
              "[###############...............] 660 frames, 13.2 s of the show, 2.00x real time");
    EXPECT_EQ(progressBarText(5000, 50, 50.0).substr(0, 32), "[##############################]");
    // A range of one second is half done after half a second.
    EXPECT_EQ(progressBarText(25, 50, 1.0, 1.0).substr(0, 32), "[###############...............]");
}

TEST(CaptureProgressTest, FinalLineSaysWhereTheRecordingWent) {
    EXPECT_EQ(finalLineText("show.mp4", 1319, 50, 26.38),
              "davirize: recorded show.mp4: 1319 frames at 50 fps (26.38 s of the show) in "
              "26.4 s, 1.00x real time");
}

TEST(CaptureSoundTest, WavHeaderDescribesTheSamples) {
    const std::string path = testing::TempDir() + "capture_test.wav";
    std::string error;
    ASSERT_TRUE(writeWavFile(path, {1, -2, 3, -4}, 44100, 2, error)) << error;
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[4], 44u);  // 36 + 8 data bytes
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[22], 2u);                      // channels
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 44100);  // sample rate
    EXPECT_EQ(bytes[40], 8u);                      // data bytes
    EXPECT_EQ(bytes[44 + 2], 0xFEu);               // -2, little-endian
    EXPECT_EQ(bytes[44 + 3], 0xFFu);
}

TEST(CaptureSoundTest, UnwritablePlaceIsAnErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(writeWavFile("/nonexistent-folder/x.wav", {0, 0}, 44100, 2, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
