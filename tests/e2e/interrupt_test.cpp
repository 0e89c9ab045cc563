// An interrupt early in a headless recording: the show's window is closed as a close box would
// close it, the loop ends, and nothing half-made is left behind. (An interrupt in the middle of a
// recording, by every signal that ends a run, is in run_ending_test.cpp.)
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace {

// frame_NNNNNN.png, the name a frame is given once it is whole.
bool isWholeFrameName(const std::string& name) {
    return name.size() == 16 && name.compare(0, 6, "frame_") == 0 &&
           name.compare(12, 4, ".png") == 0;
}

// A moment of the start-up, each a state the run is seen to reach: the test waits for it (at most
// a minute), then interrupts.
struct EarlyMoment {
    const char* name;
    bool (*reached)(const RunningProgram& running, const std::string& frames);
};

const EarlyMoment earlyMoments[] = {
    // Before or about when the capture begins, however fast the machine: the program has just
    // taken over SIGINT from its default action, which would end it without a word.
    {"as soon as it catches SIGINT",
     [](const RunningProgram& running, const std::string&) {
         return waitUntil([&running] { return signalInSet(running.pid, "SigCgt", SIGINT); });
     }},
    {"once the capture has begun",
     [](const RunningProgram& running, const std::string&) {
         return waitForStandardError(running, "rendering headless");
     }},
    {"once the first frame is written",
     [](const RunningProgram&, const std::string& frames) {
         return waitUntil([&frames] {
             for (const std::string& name : folderEntries(frames)) {
                 if (isWholeFrameName(name)) {
                     return true;
                 }
             }
             return false;
         });
     }},
};

// Early in the start-up, before or just after the capture begins, an interrupt must not pass
// for a finished run and must leave no half-written file. Frames already written are whole
// pictures and stay, as the run's last line says; nothing else does (no partial frame, no sound).
TEST(InterruptTest, EarlyInterruptLeavesOnlyWholeFrames) {
    for (const EarlyMoment& moment : earlyMoments) {
        SCOPED_TRACE(moment.name);
        const std::string folder = makeTemporaryFolder("interrupt-early");
        const std::string frames = folder + "/frames";
        RunningProgram running =
            startProgram(DAVIRIZE_PROGRAM, {"--frames", frames, "--fps", "10", "--size", "320x240"},
                         DAVIRIZE_DATA_DIR);
        ASSERT_GT(running.pid, 0);
        EXPECT_TRUE(moment.reached(running, frames)) << "not reached within a minute";
        kill(running.pid, SIGINT);
        const ProgramRun run = finishProgram(running);
        EXPECT_NE(run.exitCode, 0) << run.standardError;
        for (const std::string& name : folderEntries(frames)) {
            EXPECT_TRUE(isWholeFrameName(name)) << name << " left";
            unlink((frames + "/" + name).c_str());
        }
        rmdir(frames.c_str());
        rmdir(folder.c_str());
    }
}

}  // namespace
