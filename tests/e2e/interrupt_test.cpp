// An interrupt during a headless recording: the show's window is closed as a close box would
// close it, the loop ends, and the half-made recording is removed rather than left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

// Runs the program headless in the data folder and sends it `signal` after `delay`; the exit
// code, or -1 when it did not exit by itself.
int runAndInterrupt(const std::vector<std::string>& arguments, int signal,
                    std::chrono::milliseconds delay) {
    return runProgramSignalled(DAVIRIZE_PROGRAM, arguments, DAVIRIZE_DATA_DIR, signal, delay)
        .exitCode;
}

TEST(InterruptTest, StoppedRecordingIsRemovedAndTheRunFails) {
    for (int signal : {SIGINT, SIGTERM}) {
        const std::string folder = makeTemporaryFolder("interrupt");
        const int exitCode =
            runAndInterrupt({"--record", folder + "/show.mp4", "--fps", "10", "--size", "320x240"},
                            signal, std::chrono::milliseconds(2000));
        EXPECT_EQ(exitCode, 1) << "signal " << signal;
        EXPECT_TRUE(folderEntries(folder).empty()) << "signal " << signal;
        rmdir(folder.c_str());
    }
}

// Early in the start-up, before or just after the capture begins, an interrupt must not pass
// for a finished run and must leave no half-written file. Frames already written are whole
// pictures and stay, as the run's last line says; nothing else does (no partial frame, no sound).
TEST(InterruptTest, EarlyInterruptLeavesOnlyWholeFrames) {
    for (int delayMs : {100, 300, 600}) {
        const std::string folder = makeTemporaryFolder("interrupt-early");
        const int exitCode =
            runAndInterrupt({"--frames", folder + "/frames", "--fps", "10", "--size", "320x240"},
                            SIGINT, std::chrono::milliseconds(delayMs));
        EXPECT_NE(exitCode, 0) << delayMs << " ms";
        for (const std::string& name : folderEntries(folder + "/frames")) {
            const bool wholeFrame = name.size() == 16 && name.compare(0, 6, "frame_") == 0 &&
                                    name.compare(12, 4, ".png") == 0;
            EXPECT_TRUE(wholeFrame) << delayMs << " ms: " << name << " left";
            unlink((folder + "/frames/" + name).c_str());
        }
        rmdir((folder + "/frames").c_str());
        rmdir(folder.c_str());
    }
}

}  // namespace
