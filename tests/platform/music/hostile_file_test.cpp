// Music files as a careless or hostile user leaves them: named things that are not files, and
// MP3s with junk between their frames. Whatever it is, the decoder answers at once, with one
// reason when it refuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "program/wav_file/wav_file.h"
#include "platform/music/mpeg_audio.h"
#include "tests/platform/music/test_sound.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Outcome {
    bool decoded = false;
    size_t frames = 0;
    std::string reason;
};

// Decodes the file on a thread of its own and waits at most five seconds. A decoder still waiting
// in open on a FIFO is let go by opening the FIFO's other end, so that the test ends either way.
Outcome decodeWithin5Seconds(const std::string& path) {
    auto decoding = std::async(std::launch::async, [path] {
        Outcome outcome;
        std::vector<int16_t> samples;
        outcome.decoded = decodeMpegAudioFile(path.c_str(), samples, outcome.reason);
        outcome.frames = samples.size() / musicChannels;
        return outcome;
    });
    if (decoding.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << path << ": still decoding after 5 s";
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
        }
    }
    return decoding.get();
}

TEST(HostileMusicFileTest, WhatIsNotARegularFileIsRefusedBeforeItIsRead) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& path)> make;
    };
    const Case cases[] = {
        {"fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
        {"link to /dev/zero",
         [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
        {"link to /dev/null",
         [](const std::string& path) { return symlink("/dev/null", path.c_str()) == 0; }},
        {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }},
    };
    const std::string folder = makeTestFolder("not-a-file");
    int number = 0;
    for (const Case& c : cases) {
        const std::string path = folder + "/muzak" + std::to_string(number++) + ".mp3";
        ASSERT_TRUE(c.make(path)) << c.name;
        const Outcome outcome = decodeWithin5Seconds(path);
        EXPECT_FALSE(outcome.decoded) << c.name;
        EXPECT_EQ(outcome.reason, "not a regular file") << c.name;
    }
}

// MPEG-1 Layer III frames, as lame writes them at 44.1 kHz: where each one starts and how long
// it is, from its header's bitrate, rate and padding fields.
std::vector<std::pair<size_t, size_t>> layer3Frames(const Bytes& bytes) {
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int rates[] = {44100, 48000, 32000};
    std::vector<std::pair<size_t, size_t>> frames;
    size_t offset = 0;
    while (offset + 4 <= bytes.size() && bytes[offset] == 0xFF &&
           (bytes[offset + 1] & 0xFE) == 0xFA) {
        const int bitrateIndex = bytes[offset + 2] >> 4;
        const int rateIndex = (bytes[offset + 2] >> 2) & 3;
        if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
            break;
        }
        const size_t length =
            144000 * kbps[bitrateIndex] / rates[rateIndex] + ((bytes[offset + 2] >> 1) & 1);
        frames.emplace_back(offset, length);
        offset += length;
    }
    return frames;
}

Bytes noise(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(random());
    }
    return bytes;
}

// A frame header that does not belong: MPEG-1 Layer III, 128 kbit/s, 48 kHz, mono, followed by
// a frame's length of noise.
Bytes frameOf48kHzMono(unsigned seed) {
    Bytes frame = {0xFF, 0xFB, 9 << 4 | 1 << 2, 0xC0};
    const Bytes body = noise(144000 * 128 / 48000 - 4, seed);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

Bytes readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string encodedSound(const std::string& folder, const std::string& name, int rate, int channels,
                         double seconds) {
    const uint64_t frames = static_cast<uint64_t>(seconds * rate);
    std::vector<int16_t> samples = fullLeftHalfRight(frames);
    if (channels == 1) {
        samples.resize(frames);
    }
    const std::string wav = folder + "/" + name + ".wav";
    const std::string mp3 = folder + "/" + name + ".mp3";
    std::string error;
    if (!writeWavFile(wav, samples, rate, channels, error) || !encodeMp3(wav, mp3)) {
        return std::string();
    }
    return mp3;
}

TEST(HostileMusicFileTest, JunkBetweenFramesIsSkippedAsPlayersSkipIt) {
    // What goes after which frame (0 is the encoder's tag frame); `afterLast` after the end.
    struct Insertion {
        size_t afterFrame;
        Bytes junk;
    };
    struct Case {
        const char* name;
        std::vector<Insertion> insertions;
    };
    const size_t afterLast = ~size_t{0};
    const Case cases[] = {
        {"noise here and there",
         {{5, noise(400, 1)}, {15, noise(400, 2)}, {25, noise(400, 3)}, {35, noise(400, 4)}}},
        {"more noise than one resync searches by default", {{30, noise(3000, 5)}}},
        {"a lone frame of another rate", {{20, frameOf48kHzMono(6)}}},
        {"two frames of another rate", {{20, frameOf48kHzMono(7)}, {20, frameOf48kHzMono(8)}}},
        {"a frame of another rate at the end", {{afterLast, frameOf48kHzMono(9)}}},
        {"noise at the end", {{afterLast, noise(2000, 10)}}},
    };
    const std::string folder = makeTestFolder("junk");
    const std::string clean = encodedSound(folder, "clean", 44100, 2, 3.0);
    ASSERT_FALSE(clean.empty());
    const Bytes original = readBytes(clean);
    const auto frames = layer3Frames(original);
    ASSERT_GT(frames.size(), 100u);
    ASSERT_EQ(frames.back().first + frames.back().second, original.size());

    for (const Case& c : cases) {
        Bytes spoiled;
        for (size_t frame = 0; frame < frames.size(); ++frame) {
            const auto [offset, length] = frames[frame];
            spoiled.insert(spoiled.end(), original.begin() + std::ptrdiff_t(offset),
                           original.begin() + std::ptrdiff_t(offset + length));
            for (const Insertion& insertion : c.insertions) {
                if (insertion.afterFrame == frame ||
                    (insertion.afterFrame == afterLast && frame + 1 == frames.size())) {
                    spoiled.insert(spoiled.end(), insertion.junk.begin(), insertion.junk.end());
                }
            }
        }
        const std::string path = folder + "/spoiled.mp3";
        writeBytes(path, spoiled);
        const Outcome outcome = decodeWithin5Seconds(path);
        EXPECT_TRUE(outcome.decoded) << c.name << ": " << outcome.reason;
        // The frames beside the junk may be lost (their bit reservoir is), no more than that.
        EXPECT_NEAR(static_cast<double>(outcome.frames), 3.0 * 44100, 8 * 1152) << c.name;
    }
}

TEST(HostileMusicFileTest, MusicWhoseFormatReallyChangesIsRefused) {
    const std::string folder = makeTestFolder("format-change");
    struct Case {
        const char* name;
        int rate;
        int channels;
    };
    const Case cases[] = {{"to 22.05 kHz mono", 22050, 1},
                          {"to 48 kHz stereo", 48000, 2},
                          {"to 44.1 kHz mono", 44100, 1}};
    const std::string first = encodedSound(folder, "first", 44100, 2, 1.0);
    ASSERT_FALSE(first.empty());
    for (const Case& c : cases) {
        const std::string second = encodedSound(folder, "second", c.rate, c.channels, 1.0);
        ASSERT_FALSE(second.empty()) << c.name;
        Bytes joined = readBytes(first);
        const Bytes tail = readBytes(second);
        joined.insert(joined.end(), tail.begin(), tail.end());
        const std::string path = folder + "/joined.mp3";
        writeBytes(path, joined);
        const Outcome outcome = decodeWithin5Seconds(path);
        EXPECT_FALSE(outcome.decoded) << c.name;
        EXPECT_EQ(outcome.reason, "its sound format changes midway") << c.name;
    }
}

}  // namespace
