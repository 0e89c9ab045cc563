// Recordings with --smooth: each frame between two ticks shows the show at its own moment, one
// tick behind show time, and a frame on a tick is that tick's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

// The PNG frames a run wrote, in order.
std::vector<std::string> framesOf(const std::string& folder) {
    std::vector<std::string> frames;
    for (const std::string& name : folderEntries(folder)) {
        if (name.rfind("frame_", 0) == 0) {
            frames.push_back(readWholeFile(folder + "/" + name));
        }
    }
    return frames;
}

std::vector<std::string> recordFrames(const std::string& folder, const std::string& fps,
                                      bool smooth) {
    std::vector<std::string> arguments = {"--frames", folder, "--fps", fps,
                                          "--from",   "5",    "--to",  fps == "50" ? "5.4" : "6"};
    if (smooth) {
        arguments.push_back("--smooth");
    }
    const ProgramRun run = runProgram(DAVIRIZE_PROGRAM, arguments, DAVIRIZE_DATA_DIR);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    return framesOf(folder);
}

int repeats(const std::vector<std::string>& frames) {
    int repeated = 0;
    for (size_t k = 1; k < frames.size(); ++k) {
        repeated += frames[k] == frames[k - 1] ? 1 : 0;
    }
    return repeated;
}

// At 50 frames per second every frame falls on a tick: the smooth recording is the plain one,
// frame for frame, one tick later.
TEST(SmoothRunTest, AtTheTickRateEachFrameIsATicksOwn) {
    const std::string folder = makeTemporaryFolder("smooth50");
    const std::vector<std::string> plain = recordFrames(folder + "/plain", "50", false);
    const std::vector<std::string> smooth = recordFrames(folder + "/smooth", "50", true);
    ASSERT_EQ(plain.size(), 20u);
    ASSERT_EQ(smooth.size(), plain.size());
    EXPECT_NE(smooth[0], plain[0]);
    for (size_t k = 1; k < smooth.size(); ++k) {
        EXPECT_TRUE(smooth[k] == plain[k - 1]) << "frame " << k;
    }
}

// At 60 frames per second the plain recording shows one tick in five twice; the smooth one
// repeats no frame, through a slide's switch and the burst's end.
TEST(SmoothRunTest, AtSixtyNoFrameRepeatsTheOneBefore) {
    const std::string folder = makeTemporaryFolder("smooth60");
    const std::vector<std::string> plain = recordFrames(folder + "/plain", "60", false);
    const std::vector<std::string> smooth = recordFrames(folder + "/smooth", "60", true);
    ASSERT_EQ(plain.size(), 60u);
    ASSERT_EQ(smooth.size(), plain.size());
    EXPECT_EQ(repeats(plain), 10);
    EXPECT_EQ(repeats(smooth), 0);
}

}  // namespace
