// Recordings with --smooth: each frame between two ticks shows the show at its own moment, and a
// frame on a tick is that tick's own.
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

std::vector<std::string> recordFrames(const std::string& folder, std::vector<std::string> arguments,
                                      bool smooth) {
    arguments.insert(arguments.begin(), {"--frames", folder});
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
// frame for frame, through every part, slide, fade and the burst, up to the show's end.
TEST(SmoothRunTest, AtTheTickRateEachFrameIsATicksOwn) {
    const std::string folder = makeTemporaryFolder("smooth50");
    const std::vector<std::string> arguments = {"--fps", "50", "--size", "160x120"};
    const std::vector<std::string> plain = recordFrames(folder + "/plain", arguments, false);
    const std::vector<std::string> smooth = recordFrames(folder + "/smooth", arguments, true);
    ASSERT_EQ(plain.size(), 1318u);
    ASSERT_EQ(smooth.size(), plain.size());
    int different = 0;
    for (size_t k = 0; k < smooth.size(); ++k) {
        if (smooth[k] != plain[k] && ++different <= 5) {
            ADD_FAILURE() << "frame " << k << " differs";
        }
    }
    EXPECT_EQ(different, 0);
}

// At 60 frames per second the plain recording shows one tick in five twice; the smooth one
// repeats no frame, through a slide's switch and the burst's end, and ends where it does.
TEST(SmoothRunTest, AtSixtyNoFrameRepeatsTheOneBefore) {
    const std::string folder = makeTemporaryFolder("smooth60");
    const std::vector<std::string> arguments = {"--fps", "60", "--from", "5", "--to", "6"};
    const std::vector<std::string> plain = recordFrames(folder + "/plain", arguments, false);
    const std::vector<std::string> smooth = recordFrames(folder + "/smooth", arguments, true);
    ASSERT_EQ(plain.size(), 60u);
    ASSERT_EQ(smooth.size(), plain.size());
    EXPECT_EQ(repeats(plain), 10);
    EXPECT_EQ(repeats(smooth), 0);
}

}  // namespace
