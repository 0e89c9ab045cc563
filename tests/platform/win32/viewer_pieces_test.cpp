// The Windows viewer's pieces that need no system, checked on Linux: its option on the whole
// command line and the clock its frames follow.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32/command_line.h"
#include "platform/win32/sound_clock.h"

namespace {

// A whole command line, program name included, and whether --viewer counts as asked for in it.
struct CommandLineCase {
    const char* commandLine;
    bool asks;
};

// A quoted program name ends at its closing quote, so an option may follow even without a space;
// with no closing quote the name takes up the whole line. Spaces and tabs both separate words.
const CommandLineCase commandLineCases[] = {
    {"davirize.exe", false},
    {"davirize.exe --viewer", true},
    {"davirize.exe\t--viewer\t", true},
    {"davirize.exe --window --viewer --window", true},
    {"\"C:\\Games\\x y\\davirize.exe\" --viewer", true},
    {"\"C:\\Games\\x y\\davirize.exe\"--viewer", true},
    // The program's own name is not an option, quoted or not, whatever it holds.
    {"\"C:\\a --viewer b\\davirize.exe\"", false},
    {"--viewer", false},
    {"\"unclosed --viewer", false},
    // Only the whole word.
    {"davirize.exe --viewers", false},
    {"davirize.exe x--viewer", false},
    {"davirize.exe --view", false},
    {"davirize.exe -viewer", false},
    {"", false},
    {nullptr, false},
};

TEST(WindowsCommandLineTest, TheViewerIsAskedForByItsWholeWordAfterTheProgramName) {
    for (const CommandLineCase& c : commandLineCases) {
        // The message swaps in a text for null, because a null pointer must not be streamed as a
        // string.
        EXPECT_EQ(commandLineAsksForViewer(c.commandLine), c.asks)
            << (c.commandLine != nullptr ? c.commandLine : "(null)");
    }
}

// Both questions are put to the same line, so that one option is seen neither to hide nor to imply
// the other.
TEST(WindowsCommandLineTest, SmoothFramesAreAskedForByTheirWholeWord) {
    struct Case {
        const char* commandLine;
        bool viewer;
        bool smooth;
    };
    const Case cases[] = {
        {"davirize.exe --smooth", false, true},
        {"davirize.exe --viewer --smooth", true, true},
        {"\"C:\\x --smooth\\davirize.exe\" --viewer", true, false},
        {"davirize.exe --smoother", false, false},
        {"davirize.exe --viewer", true, false},
        {nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine != nullptr ? c.commandLine : "(null)");
        EXPECT_EQ(commandLineAsksForViewer(c.commandLine), c.viewer);
        EXPECT_EQ(commandLineAsksForSmooth(c.commandLine), c.smooth);
    }
}

// One action on the clock at a moment, then what it reads at another.
struct ClockStep {
    // With none, the clock is left alone and just read once more.
    enum { pause, resume, move, none } action;
    // The moment of the action; readAt is the later or equal moment at which the clock is read.
    int64_t now;
    // Used by move alone, and 0 in the other steps.
    int64_t movedTo;
    int64_t readAt;
    int64_t expected;
};

// The steps of a case act on one clock and build on each other.
struct ClockCase {
    const char* name;
    std::vector<ClockStep> steps;
};

// In the pausing case the clock runs from 0 to 300, still reads 300 at 900, and after the resume
// at 1000 reads 300 + 500 = 800 at 1500. In the last case it is set to -20 at moment 10, so at 40
// it reads -20 + 30 = 10: negative positions are not cut off at 0.
const ClockCase clockCases[] = {
    {"stands at 0 until it is resumed", {{ClockStep::none, 0, 0, 5000, 0}}},
    {"runs at the real rate once resumed",
     {{ClockStep::resume, 1000, 0, 1000, 0}, {ClockStep::none, 0, 0, 4000, 3000}}},
    {"holds while paused and goes on from there",
     {{ClockStep::resume, 0, 0, 0, 0},
      {ClockStep::pause, 300, 0, 900, 300},
      {ClockStep::resume, 1000, 0, 1500, 800}}},
    {"a second pause or resume changes nothing",
     {{ClockStep::resume, 0, 0, 100, 100},
      {ClockStep::resume, 100, 0, 200, 200},
      {ClockStep::pause, 200, 0, 400, 200},
      {ClockStep::pause, 400, 0, 600, 200}}},
    {"moved while paused, it stays there",
     {{ClockStep::move, 50, 7000, 900, 7000}, {ClockStep::resume, 1000, 0, 1010, 7010}}},
    {"moved while playing, it plays on from there",
     {{ClockStep::resume, 0, 0, 500, 500},
      {ClockStep::move, 500, 100, 500, 100},
      {ClockStep::none, 0, 0, 700, 300}}},
    {"moved back before the start, it counts up from there",
     {{ClockStep::resume, 0, 0, 0, 0}, {ClockStep::move, 10, -20, 40, 10}}},
};

// A fresh clock for each case starts paused at 0, which is why most cases open with a resume. Time
// is passed in with each call, so the test needs no waiting and gives the same result on each run.
TEST(SoundClockTest, RunsAtTheRealRateFromWhereItWasMovedAndStandsStillWhilePaused) {
    for (const ClockCase& c : clockCases) {
        SoundClock clock;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const ClockStep& step = c.steps[i];
            switch (step.action) {
                case ClockStep::pause:
                    clock.pause(true, step.now);
                    break;
                case ClockStep::resume:
                    clock.pause(false, step.now);
                    break;
                case ClockStep::move:
                    clock.moveTo(step.movedTo, step.now);
                    break;
                case ClockStep::none:
                    break;
            }
            EXPECT_EQ(clock.at(step.readAt), step.expected) << c.name << ", step " << i;
        }
    }
}

}  // namespace
