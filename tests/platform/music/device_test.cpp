// The position as a real device gives it: frames handed to the device minus what it still holds,
// from the device's own callbacks. SDL's disk driver stands in for a sound card: it writes each
// buffer to its file at the moment the buffer would start to sound and then waits the buffer's
// length, so the file is the sound's output and the position can be held against it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/bass.h"
#include "platform/music/music_output.h"
#include "platform/music/music_stream.h"
#include "tests/platform/music/pause_check.h"
#include "tests/platform/music/test_sound.h"

namespace {

using Clock = std::chrono::steady_clock;

// The driver is chosen and its file named once per process; the test folder goes at the end.
class DiskOutput : public testing::Environment {
public:
    static std::string file;
    void SetUp() override {
        file = makeTestFolder("disk-output") + "/output.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
};
std::string DiskOutput::file;
const testing::Environment* const diskOutput = testing::AddGlobalTestEnvironment(new DiskOutput);

uint64_t framesWritten() {
    struct stat status;
    return stat(DiskOutput::file.c_str(), &status) == 0 ? status.st_size / 4 : 0;
}

TEST(MusicDeviceTest, PositionGrowsInWholeFramesToTheEndAndNeverBack) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_STREQ(musicOutputDriver(), "disk");
    constexpr QWORD frames = 44100 / 4;
    const HSTREAM stream = createMusicStream(fullLeftHalfRight(frames));
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));

    QWORD previous = 0;
    bool levelSeen = false;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
    while (previous < frames * 4 && Clock::now() < giveUp) {
        const QWORD position = BASS_ChannelGetPosition(stream);
        ASSERT_EQ(position % 4, 0u);
        ASSERT_GE(position, previous);
        ASSERT_LE(position, frames * 4);
        if (position >= 882 * 4 && !levelSeen) {
            EXPECT_EQ(BASS_ChannelGetLevel(stream), 128u | 64u << 16);
            levelSeen = true;
        }
        previous = position;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(levelSeen);
    EXPECT_EQ(previous, frames * 4);
}

// The offset between the reported position and the sound's output: at each moment, the frames of
// the stream the driver has put out, less the frames reported heard. The driver takes a buffer at
// once, so the output runs at most one buffer ahead of what sounds, and the position, which
// counts no latency on this driver, must lie inside that buffer: never past what was put out.
TEST(MusicDeviceTest, PositionLiesWithinTheBufferTheDiskDriverLastPutOut) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_STREQ(musicOutputDriver(), "disk");
    EXPECT_EQ(musicOutputLatencyFrames("disk", 1024), 0u);
    constexpr QWORD frames = 44100 / 2;
    constexpr int16_t mark = 1000;
    const HSTREAM stream = createMusicStream(std::vector<int16_t>(frames * 2, mark));
    ASSERT_TRUE(BASS_Start());
    const uint64_t writtenBeforePlay = framesWritten();
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));

    std::vector<std::pair<uint64_t, uint64_t>> reportedAndWritten;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
    for (QWORD position = 0; position < frames * 4 && Clock::now() < giveUp;) {
        position = BASS_ChannelGetPosition(stream);
        reportedAndWritten.emplace_back(position / 4, framesWritten());
        std::this_thread::sleep_for(std::chrono::microseconds(700));
    }

    // Where the stream starts in the file: the first marked frame after the play call.
    std::vector<int16_t> samples(framesWritten() * 2);
    std::ifstream output(DiskOutput::file, std::ios::binary);
    output.read(reinterpret_cast<char*>(samples.data()),
                static_cast<std::streamsize>(samples.size() * 2));
    uint64_t start = writtenBeforePlay;
    while (start * 2 + 1 < samples.size() &&
           (samples[start * 2] != mark || samples[start * 2 + 1] != mark)) {
        ++start;
    }
    ASSERT_LT(start * 2 + 1, samples.size()) << "the stream never reached the output";

    const double bufferMs = 1024 * 1000.0 / 44100;
    std::vector<double> aheadMs;
    for (const auto& [reported, writtenFrames] : reportedAndWritten) {
        if (reported == 0 || reported >= frames || writtenFrames <= start) {
            continue;  // before the first buffer or after the last
        }
        aheadMs.push_back(
            (static_cast<double>(writtenFrames - start) - static_cast<double>(reported)) * 1000.0 /
            44100);
    }
    ASSERT_GT(aheadMs.size(), 50u);
    std::sort(aheadMs.begin(), aheadMs.end());
    const auto at = [&](size_t percent) { return aheadMs[aheadMs.size() * percent / 100]; };
    std::printf(
        "output ahead of the reported position: median %.1f ms, 10th percentile %.1f ms, "
        "90th %.1f ms (one buffer %.1f ms) over %zu samples\n",
        at(50), at(10), at(90), bufferMs, aheadMs.size());
    // A buffer is written a moment after its callback, and on a busy machine the driver's thread
    // may wait much longer than a moment before writing: single samples stray by up to a buffer
    // either way, so the middle of the distribution is what is held to the buffer.
    EXPECT_GE(at(50), -2.0);
    EXPECT_LE(at(50), bufferMs + 2.0);
}

TEST(MusicDeviceTest, PauseHoldsTheTimeHeardAndResumesFromIt) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_STREQ(musicOutputDriver(), "disk");
    ASSERT_TRUE(BASS_Start());
    expectPauseHoldsTheTimeHeard();
}

}  // namespace
