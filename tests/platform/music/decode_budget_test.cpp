// How much memory decoding takes, whatever the file: a long file keeps only what the show could
// use, and a huge one is refused before it is read. Its own program, since it counts every byte
// held through operator new.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/music/mpeg_audio.h"
#include "tests/platform/music/test_sound.h"

namespace {

std::atomic<size_t> bytesHeld{0};
std::atomic<size_t> mostBytesHeld{0};

void noteHeld(size_t held) {
    size_t most = mostBytesHeld.load();
    while (held > most && !mostBytesHeld.compare_exchange_weak(most, held)) {
    }
}

// The most held at once by whatever `step` does, beyond what was held before it.
template <typename Step>
size_t mostBytesHeldBy(Step step) {
    const size_t before = bytesHeld.load();
    mostBytesHeld = before;
    step();
    return mostBytesHeld.load() - before;
}

}  // namespace

void* operator new(size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    noteHeld(bytesHeld += malloc_usable_size(block));
    return block;
}

// Not inlined, so that the compiler does not take the free below for a mismatch with new.
[[gnu::noinline]] void operator delete(void* block) noexcept {
    if (block != nullptr) {
        bytesHeld -= malloc_usable_size(block);
        std::free(block);
    }
}

void operator delete(void* block, size_t) noexcept {
    operator delete(block);
}

namespace {

constexpr double mebibyte = 1 << 20;

// The kept sound, and beside it for a moment the file's own samples at up to 48 kHz stereo.
constexpr double decodingBudgetBytes =
    maxKeptMusicFrames * musicBytesPerFrame * (1.0 + 48000.0 / musicSampleRate) + mebibyte;

// A file of `count` copies of one frame: a header and a body of zeros, which decodes to silence.
struct RepeatedFrame {
    const char* name;
    uint8_t header[4];
    size_t frameBytes;
    size_t count;
};

class LongMusicTest : public testing::TestWithParam<RepeatedFrame> {};

TEST_P(LongMusicTest, KeepsOnlyWhatTheShowCouldUseWithinItsBudget) {
    const RepeatedFrame& file = GetParam();
    const std::string path = makeTestFolder(file.name) + "/long.mp3";
    {
        std::vector<char> frame(file.frameBytes, 0);
        std::copy(std::begin(file.header), std::end(file.header), frame.begin());
        std::ofstream out(path, std::ios::binary);
        for (size_t i = 0; i < file.count; ++i) {
            out.write(frame.data(), std::streamsize(frame.size()));
        }
        ASSERT_TRUE(out.good());
    }
    std::vector<int16_t> samples;
    std::string reason;
    bool decoded = false;
    const size_t most =
        mostBytesHeldBy([&] { decoded = decodeMpegAudioFile(path.c_str(), samples, reason); });
    unlink(path.c_str());

    ASSERT_TRUE(decoded) << reason;
    EXPECT_EQ(samples.size(), maxKeptMusicFrames * musicChannels);
    EXPECT_LE(most, decodingBudgetBytes) << most / mebibyte << " MiB";
}

INSTANTIATE_TEST_SUITE_P(
    Files, LongMusicTest,
    testing::Values(
        // MPEG-2.5 Layer III, 8 kbit/s, 8 kHz, mono: 72 bytes for 576 samples; ten hours, 36 MB.
        RepeatedFrame{"ten_hours_8kHz_mono", {0xFF, 0xE3, 1 << 4 | 2 << 2, 0xC0}, 72, 500000},
        // MPEG-1 Layer III, 32 kbit/s, 48 kHz, stereo: 96 bytes for 1152 samples; four minutes.
        RepeatedFrame{"four_minutes_48kHz_stereo", {0xFF, 0xFB, 1 << 4 | 1 << 2, 0x40}, 96, 10000}),
    [](const testing::TestParamInfo<RepeatedFrame>& param) {
        return std::string(param.param.name);
    });

TEST(HugeMusicFileTest, IsRefusedBeforeItIsRead) {
    const std::string path = makeTestFolder("huge") + "/sparse.mp3";
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    // Sparse: two gigabytes of nothing on disk.
    const bool sized = ftruncate(descriptor, off_t{2} << 30) == 0;
    close(descriptor);
    ASSERT_TRUE(sized);

    std::vector<int16_t> samples;
    std::string reason;
    bool decoded = true;
    const size_t most =
        mostBytesHeldBy([&] { decoded = decodeMpegAudioFile(path.c_str(), samples, reason); });
    unlink(path.c_str());
    EXPECT_FALSE(decoded);
    EXPECT_EQ(reason, "larger than 1 GiB");
    EXPECT_LT(most, mebibyte);
}

}  // namespace
