// The Windows back-end decodes MP3 frames with the system's codec, which knows nothing of the
// encoder tag, and trims the result itself. These tests hold that trim to libmpg123's own
// gapless decoding (what the Linux back-end plays) on files made by the lame encoder, and feed
// the frame scanner malformed bytes.
#include "platform/win32/mp3_stream_info.h"

#include <gtest/gtest.h>
#include <mpg123.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program/wav_file/wav_file.h"

namespace {

struct EncodedCase {
    const char* name;
    uint32_t rate;
    uint32_t channels;
    uint32_t frames;
    const char* lameOptions;
};

std::string temporaryPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/davirize-windows-music-" +
           std::to_string(::getpid()) + "-" + name;
}

// A tone with a beat on each channel, different left and right, written as a WAV file.
void writeWav(const std::string& path, const EncodedCase& c) {
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(c.frames) * c.channels);
    for (uint32_t frame = 0; frame < c.frames; ++frame) {
        const double t = double(frame) / c.rate;
        const double beat = std::exp(-8.0 * std::fmod(t, 0.25));
        for (uint32_t channel = 0; channel < c.channels; ++channel) {
            const double tone = std::sin(2 * M_PI * (440.0 + 110.0 * channel) * t);
            samples.push_back(int16_t(12000 * beat * tone));
        }
    }
    std::string error;
    ASSERT_TRUE(writeWavFile(path, samples, int(c.rate), int(c.channels), error)) << error;
}

std::vector<uint8_t> encodeWithLame(const EncodedCase& c) {
    const std::string wavPath = temporaryPath(std::string(c.name) + ".wav");
    const std::string mp3Path = temporaryPath(std::string(c.name) + ".mp3");
    writeWav(wavPath, c);
    const std::string command =
        "lame --quiet " + std::string(c.lameOptions) + " '" + wavPath + "' '" + mp3Path + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(mp3Path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::remove(wavPath.c_str());
    std::remove(mp3Path.c_str());
    EXPECT_EQ(status, 0) << command;
    return bytes;
}

// Decodes with libmpg123 in feed mode, as a codec fed by its caller does. With gapless on it
// reads the encoder tag and trims; with the tag ignored it gives every sample of every frame.
std::vector<int16_t> decodeWithMpg123(const uint8_t* data, size_t size, bool gapless,
                                      const EncodedCase& c) {
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    const long flags = MPG123_QUIET | (gapless ? MPG123_GAPLESS : MPG123_IGNORE_INFOFRAME);
    mpg123_param(decoder, MPG123_FLAGS, flags, 0.0);
    mpg123_format_none(decoder);
    mpg123_format(decoder, long(c.rate), c.channels == 1 ? MPG123_MONO : MPG123_STEREO,
                  MPG123_ENC_SIGNED_16);
    mpg123_open_feed(decoder);
    std::vector<int16_t> samples;
    std::vector<unsigned char> out(1 << 16);
    int result = mpg123_feed(decoder, data, size);
    while (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
        size_t done = 0;
        result = mpg123_read(decoder, out.data(), out.size(), &done);
        const int16_t* got = reinterpret_cast<const int16_t*>(out.data());
        samples.insert(samples.end(), got, got + done / 2);
    }
    mpg123_delete(decoder);
    return samples;
}

class EncodedFileTest : public ::testing::TestWithParam<EncodedCase> {
protected:
    static void SetUpTestSuite() { mpg123_init(); }
};

TEST_P(EncodedFileTest, FramingAndFormatAreRead) {
    const EncodedCase& c = GetParam();
    const std::vector<uint8_t> file = encodeWithLame(c);
    Mp3StreamInfo info;
    ASSERT_TRUE(readMp3StreamInfo(file.data(), file.size(), &info));
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.samplesPerFrame, c.rate >= 32000 ? 1152u : 576u);
    EXPECT_GT(info.audioOffset, 0u);  // after the encoder-tag frame
    EXPECT_EQ(info.audioEnd, file.size());
    EXPECT_GT(info.firstFrameBytes, 0u);
    // The encoder accounts for every sample: delay + music + padding fill the frames.
    ASSERT_TRUE(info.hasEncoderDelays);
    EXPECT_EQ(uint64_t(info.audioFrames) * info.samplesPerFrame,
              uint64_t(info.encoderDelay) + c.frames + info.encoderPadding);
}

TEST_P(EncodedFileTest, TrimmedFramesAreWhatTheGaplessDecoderPlays) {
    const EncodedCase& c = GetParam();
    const std::vector<uint8_t> file = encodeWithLame(c);
    Mp3StreamInfo info;
    ASSERT_TRUE(readMp3StreamInfo(file.data(), file.size(), &info));

    const std::vector<int16_t> played = decodeWithMpg123(file.data(), file.size(), true, c);
    const std::vector<int16_t> raw = decodeWithMpg123(file.data() + info.audioOffset,
                                                      info.audioEnd - info.audioOffset, false, c);
    const PcmTrim trim = gaplessTrim(info, raw.size() / c.channels);

    EXPECT_EQ(trim.keepFrames, c.frames);
    ASSERT_EQ(trim.keepFrames * c.channels, played.size());
    const std::vector<int16_t> trimmed(
        raw.begin() + long(trim.skipFrames * c.channels),
        raw.begin() + long((trim.skipFrames + trim.keepFrames) * c.channels));
    EXPECT_TRUE(trimmed == played);
}

INSTANTIATE_TEST_SUITE_P(Formats, EncodedFileTest,
                         ::testing::Values(EncodedCase{"Stereo44k", 44100, 2, 44100, "-b 128"},
                                           EncodedCase{"Mono44k", 44100, 1, 30000, "-b 64 -m m"},
                                           EncodedCase{"Stereo48kVbr", 48000, 2, 20000, "-V 2"},
                                           EncodedCase{"Mpeg2Stereo22k", 22050, 2, 22050, "-b 64"}),
                         [](const ::testing::TestParamInfo<EncodedCase>& param) {
                             return param.param.name;
                         });

// A 128 kbit/s MPEG-1 stereo frame header at 44.1 kHz, no padding: 417 bytes a frame.
const uint8_t FRAME_HEADER[4] = {0xFF, 0xFB, 0x90, 0x00};
constexpr size_t FRAME_BYTES = 417;

std::vector<uint8_t> silentFrames(int count) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), FRAME_HEADER, FRAME_HEADER + 4);
        bytes.resize(bytes.size() + FRAME_BYTES - 4, 0);
    }
    return bytes;
}

TEST(Mp3StreamInfoTest, MalformedBytesFindNoFrames) {
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {0xFF},
        {0xFF, 0xFB, 0x90},
        {0xFF, 0xFB, 0xF0, 0x00, 0, 0, 0, 0},              // bitrate index 15
        {0xFF, 0xFB, 0x9C, 0x00, 0, 0, 0, 0},              // sample-rate index 3
        {0xFF, 0xFD, 0x90, 0x00, 0, 0, 0, 0},              // Layer II
        {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F},  // a tag far longer than the file
        {'I', 'D', '3', 4, 0, 0, 0x80, 0, 0, 0},           // a size byte with its top bit set
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        Mp3StreamInfo info;
        EXPECT_FALSE(readMp3StreamInfo(bytes.data(), bytes.size(), &info)) << bytes.size();
    }
    Mp3StreamInfo info;
    EXPECT_FALSE(readMp3StreamInfo(nullptr, 100, &info));
}

TEST(Mp3StreamInfoTest, AFrameCutShortIsNotCounted) {
    std::vector<uint8_t> bytes = silentFrames(3);
    bytes.resize(bytes.size() - 1);
    Mp3StreamInfo info;
    ASSERT_TRUE(readMp3StreamInfo(bytes.data(), bytes.size(), &info));
    EXPECT_EQ(info.audioFrames, 2u);
    EXPECT_EQ(info.audioEnd, 2 * FRAME_BYTES);
    EXPECT_FALSE(info.hasEncoderDelays);
}

TEST(Mp3StreamInfoTest, JunkAndALoneSyncWordBeforeTheFramesAreSkipped) {
    std::vector<uint8_t> bytes = {'j', 'u', 'n', 'k', 0xFF, 0xFB, 0x90, 0x00, 1, 2, 3};
    const std::vector<uint8_t> frames = silentFrames(2);
    bytes.insert(bytes.end(), frames.begin(), frames.end());
    bytes.insert(bytes.end(), {'T', 'A', 'G'});  // the start of an ID3v1 tag
    Mp3StreamInfo info;
    ASSERT_TRUE(readMp3StreamInfo(bytes.data(), bytes.size(), &info));
    EXPECT_EQ(info.audioOffset, 11u);
    EXPECT_EQ(info.audioFrames, 2u);
    EXPECT_EQ(info.audioEnd, 11 + 2 * FRAME_BYTES);
}

// Writes an "Info" tag with the given flags into the first frame, right after the header and
// the 32 bytes of stereo side information.
void writeInfoTag(std::vector<uint8_t>& bytes, uint8_t flags) {
    const char tag[] = "Info";
    std::copy(tag, tag + 4, bytes.begin() + 36);
    bytes[43] = flags;
}

TEST(Mp3StreamInfoTest, TheTagFrameIsSkippedAndItsDelaysRead) {
    std::vector<uint8_t> bytes = silentFrames(3);
    writeInfoTag(bytes, 0x0F);  // frame count, byte count, seek table, quality
    // The extension starts after 4 + 4 + 100 + 4 bytes of fields; delay and padding at +21.
    const size_t extension = 44 + 112;
    bytes[extension + 21] = 0x24;  // delay 0x240 = 576
    bytes[extension + 22] = 0x04;  // padding 0x4D2 = 1234
    bytes[extension + 23] = 0xD2;
    Mp3StreamInfo info;
    ASSERT_TRUE(readMp3StreamInfo(bytes.data(), bytes.size(), &info));
    EXPECT_EQ(info.audioOffset, FRAME_BYTES);
    EXPECT_EQ(info.audioFrames, 2u);
    ASSERT_TRUE(info.hasEncoderDelays);
    EXPECT_EQ(info.encoderDelay, 576u);
    EXPECT_EQ(info.encoderPadding, 1234u);
}

TEST(Mp3StreamInfoTest, ATagWithoutRoomForItsExtensionGivesNoDelays) {
    // 32 kbit/s at 48 kHz: 96-byte frames, too short for a seek table and the extension.
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 3; ++i) {
        bytes.insert(bytes.end(), {0xFF, 0xFB, 0x14, 0x00});
        bytes.resize(bytes.size() + 92, 0);
    }
    writeInfoTag(bytes, 0x04);
    Mp3StreamInfo info;
    ASSERT_TRUE(readMp3StreamInfo(bytes.data(), bytes.size(), &info));
    EXPECT_EQ(info.sampleRate, 48000u);
    EXPECT_EQ(info.audioOffset, 96u);
    EXPECT_EQ(info.audioFrames, 2u);
    EXPECT_FALSE(info.hasEncoderDelays);
}

TEST(GaplessTrimTest, EdgesOfTheDecodedLength) {
    Mp3StreamInfo info{};
    info.audioFrames = 10;
    info.samplesPerFrame = 1152;
    info.hasEncoderDelays = true;
    info.encoderDelay = 576;
    info.encoderPadding = 1000;
    struct Case {
        uint64_t decoded;
        uint64_t skip;
        uint64_t keep;
    };
    const Case cases[] = {
        {11520, 1105, 11520 + 529 - 1000 - 1105},  // the full decode
        {5000, 1105, 5000 - 1105},                 // a decoder that stopped early
        {1105, 0, 0},                              // nothing after the delay
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        const PcmTrim trim = gaplessTrim(info, c.decoded);
        EXPECT_EQ(trim.skipFrames, c.skip) << c.decoded;
        EXPECT_EQ(trim.keepFrames, c.keep) << c.decoded;
    }
    info.encoderPadding = 4095;
    info.audioFrames = 1;
    EXPECT_EQ(gaplessTrim(info, 1152).keepFrames, 0u);  // padding larger than the frames
    info.hasEncoderDelays = false;
    EXPECT_EQ(gaplessTrim(info, 1152).keepFrames, 1152u);  // no tag: nothing is trimmed
    EXPECT_EQ(gaplessTrim(info, 1152).skipFrames, 0u);
}

}  // namespace
