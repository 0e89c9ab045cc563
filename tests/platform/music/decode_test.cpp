// Decoding MP3 files made by the test with lame: the samples come back at 44.1 kHz stereo, as
// long as what was encoded (the encoder's delay and padding trimmed), with the sound in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "program/wav_file/wav_file.h"
#include "platform/music/mpeg_audio.h"
#include "tests/platform/music/test_sound.h"

namespace {

// Silence with one loud click at a known frame.
std::vector<int16_t> clickAt(uint64_t frames, uint64_t clickFrame, int channels) {
    // Samples are interleaved, so a frame takes one slot per channel. The click is 20 frames long
    // and nothing here clips it: clickFrame + 20 must not exceed frames.
    std::vector<int16_t> samples(frames * channels, 0);
    for (int channel = 0; channel < channels; ++channel) {
        for (uint64_t frame = clickFrame; frame < clickFrame + 20; ++frame) {
            samples[frame * channels + channel] = 30000;
        }
    }
    return samples;
}

// The first frame whose left sample rises far above silence.
uint64_t firstLoudFrame(const std::vector<int16_t>& samples) {
    for (uint64_t frame = 0; frame < samples.size() / 2; ++frame) {
        // The threshold is far below the click's 30000, since lossy encoding alters the peak, yet
        // well above the faint noise it may leave in the silence.
        if (samples[frame * 2] > 8000) {
            return frame;
        }
    }
    // With nothing loud found, the largest value is returned, so the caller's position check fails
    // instead of taking frame 0 for the click.
    return ~uint64_t{0};
}

struct EncodedCase {
    const char* name;
    int sampleRate;
    int channels;
    uint64_t frames;      // at the file's rate
    uint64_t clickFrame;  // at the file's rate
};

class DecodeEncodedTest : public testing::TestWithParam<EncodedCase> {};

// Writes the click as WAV, encodes it to MP3 and decodes that. Total length shows whether padding
// was trimmed, and the click's place shows whether the sound was shifted.
TEST_P(DecodeEncodedTest, ComesBackAsLongAndInPlace) {
    const EncodedCase& c = GetParam();
    const std::string folder = makeTestFolder(c.name);
    const std::string wav = folder + "/sound.wav";
    std::string error;
    const std::string mp3 = folder + "/sound.mp3";
    ASSERT_TRUE(writeWavFile(wav, clickAt(c.frames, c.clickFrame, c.channels), c.sampleRate,
                             c.channels, error));
    ASSERT_TRUE(encodeMp3(wav, mp3));

    std::vector<int16_t> samples;
    std::string reason;
    ASSERT_TRUE(decodeMpegAudioFile(mp3.c_str(), samples, reason)) << reason;

    // Converts frames at the file's rate to frames at 44.1 kHz. For mono22050 the scale is 2, so
    // 22050 frames become 44100 and the click moves from 5000 to 10000; for stereo48000 it is
    // 0.91875, so the click moves from 12000 to 11025.
    const double scale = static_cast<double>(musicSampleRate) / c.sampleRate;
    const double expectedFrames = c.frames * scale;
    const double decodedFrames = samples.size() / 2.0;
    // Exact at the show's rate; within a resampler's few frames otherwise.
    EXPECT_NEAR(decodedFrames, expectedFrames, c.sampleRate == musicSampleRate ? 0 : 8);
    EXPECT_NEAR(static_cast<double>(firstLoudFrame(samples)), c.clickFrame * scale, 8);
    // Mono comes out on both sides alike.
    if (c.channels == 1) {
        for (size_t i = 0; i < samples.size(); i += 2) {
            // An assertion, so the first unequal pair ends the test instead of reporting
            // thousands.
            ASSERT_EQ(samples[i], samples[i + 1]) << "frame " << i / 2;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeEncodedTest,
                         testing::Values(EncodedCase{"stereo44100", 44100, 2, 44100, 10000},
                                         EncodedCase{"mono22050", 22050, 1, 22050, 5000},
                                         EncodedCase{"stereo48000", 48000, 2, 48000, 12000}),
                         [](const testing::TestParamInfo<EncodedCase>& info) {
                             // The name becomes part of the test's name and also names its folder,
                             // so it must be unique and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(DecodeTest, RefusesWhatIsNotMpegAudio) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> textBytes(5000);
    for (size_t i = 0; i < textBytes.size(); ++i) {
        // The text has 17 characters with its newline, so the index never reaches the terminating
        // zero.
        textBytes[i] = static_cast<uint8_t>("not music at all\n"[i % 17]);
    }
    const Case cases[] = {
        {"empty", {}},
        {"text", textBytes},
        {"a frame header alone", {0xFF, 0xFB, 0x90, 0x64}},
        {"zeros", std::vector<uint8_t>(100000, 0)},
    };
    for (const Case& c : cases) {
        // Starts with two samples so that the emptiness check below proves a refusal clears the
        // output.
        std::vector<int16_t> samples = {1, 2};
        std::string reason;
        EXPECT_FALSE(decodeMpegAudio(c.bytes.data(), c.bytes.size(), samples, reason)) << c.name;
        EXPECT_TRUE(samples.empty()) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
    }
}

TEST(DecodeTest, TruncatedFileDecodesWhatIsThere) {
    const std::string folder = makeTestFolder("truncated");
    const std::string wav = folder + "/sound.wav";
    std::string error;
    const std::string mp3 = folder + "/sound.mp3";
    ASSERT_TRUE(writeWavFile(wav, fullLeftHalfRight(44100), 44100, 2, error)) << error;
    ASSERT_TRUE(encodeMp3(wav, mp3));
    std::ifstream file(mp3, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    // Half the bytes of a steady sound should give about half its 88200 samples. The bounds are
    // loose, above 22050 and below 88200, because the cut need not fall on a frame boundary.
    bytes.resize(bytes.size() / 2);
    std::vector<int16_t> samples;
    std::string reason;
    EXPECT_TRUE(decodeMpegAudio(bytes.data(), bytes.size(), samples, reason)) << reason;
    EXPECT_GT(samples.size(), 2u * 44100 / 4);
    EXPECT_LT(samples.size(), 2u * 44100);
}

}  // namespace
