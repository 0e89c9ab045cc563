/*
 * Feeds made-up command lines to the option parser and checks what lands in ProgramOptions or in
 * the error text. The tests go through parse, which puts a program name in front, so each one
 * lists just the words that follow it. Lines that must succeed are checked field by field; lines
 * that must fail sit in one table, each with a piece of the message expected for it, and share one
 * parameterised test. Options and error text are local to a test, so no order between tests
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/options.h"

namespace {

// Takes the list by value, so adding the program name leaves the caller's list alone: {"--fps",
// "0"} arrives as three arguments. Unlike main's argv, no null pointer follows the last one, so
// the parser has to stop by the count.
bool parse(std::vector<const char*> arguments, ProgramOptions* options, std::string* error) {
    arguments.insert(arguments.begin(), "davirize");
    return parseOptions(static_cast<int>(arguments.size()), arguments.data(), options, error);
}

TEST(OptionsTest, NoOptionsLeaveTheShowAsItIs) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, &options, &error));
    EXPECT_EQ(options.startAnswer, ProgramOptions::StartAnswer::Ask);
    EXPECT_TRUE(options.recordFile.empty());
    EXPECT_TRUE(options.framesDir.empty());
    EXPECT_EQ(options.framesPerSecond, 60);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    EXPECT_FALSE(options.help);
}

TEST(OptionsTest, EveryOptionWithItsValue) {
    ProgramOptions options;
    std::string error;
    // Values come both as the next word and after '='. The upper-case ending shows that the file
    // type is matched without regard to case, while the name is kept as typed.
    ASSERT_TRUE(
        parse({"--fullscreen", "--record", "out.MKV", "--fps=30", "--size", "1920x1080", "--help"},
              &options, &error))
        << error;
    EXPECT_EQ(options.startAnswer, ProgramOptions::StartAnswer::Fullscreen);
    EXPECT_EQ(options.recordFile, "out.MKV");
    EXPECT_EQ(options.framesPerSecond, 30);
    EXPECT_EQ(options.width, 1920);
    EXPECT_EQ(options.height, 1080);
    EXPECT_TRUE(options.help);

    // A second line is needed because --window excludes --fullscreen and --frames excludes
    // --record.
    ProgramOptions frames;
    ASSERT_TRUE(parse({"--window", "--frames", "shots"}, &frames, &error)) << error;
    EXPECT_EQ(frames.startAnswer, ProgramOptions::StartAnswer::Window);
    EXPECT_EQ(frames.framesDir, "shots");
}

struct BadCommandLine {
    std::vector<const char*> arguments;
    // A substring of the message, not the whole of it: "--fps" just asks that the option be named.
    const char* errorMentions;
};

class BadOptionsTest : public testing::TestWithParam<BadCommandLine> {};

TEST_P(BadOptionsTest, FailsWithOneLineNamingTheProblem) {
    ProgramOptions options;
    std::string error;
    EXPECT_FALSE(parse(GetParam().arguments, &options, &error));
    EXPECT_NE(error.find(GetParam().errorMentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

// "8x8" and "100000x480" are well formed and fail by their range; the twenty-digit --fps value
// does not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Malformed, BadOptionsTest,
    testing::Values(BadCommandLine{{"--bogus"}, "unknown option '--bogus'"},
                    BadCommandLine{{"window"}, "unknown option 'window'"},
                    BadCommandLine{{"--record"}, "--record needs a value"},
                    BadCommandLine{{"--record", "show.avi"}, ".mp4, .mkv or .webm"},
                    BadCommandLine{{"--record", ".mp4"}, ".mp4, .mkv or .webm"},
                    BadCommandLine{{"--frames="}, "--frames needs a folder"},
                    BadCommandLine{{"--fps", "0"}, "--fps"},
                    BadCommandLine{{"--fps", "30fps"}, "--fps"},
                    BadCommandLine{{"--fps", "-5"}, "--fps"},
                    BadCommandLine{{"--fps", "99999999999999999999"}, "--fps"},
                    BadCommandLine{{"--size", "640"}, "--size"},
                    BadCommandLine{{"--size", "640x"}, "--size"},
                    BadCommandLine{{"--size", "8x8"}, "--size"},
                    BadCommandLine{{"--size", "100000x480"}, "--size"},
                    BadCommandLine{{"--size", "+640x480"}, "--size"},
                    BadCommandLine{{"--window=yes"}, "takes no value"},
                    BadCommandLine{{"--window", "--fullscreen"}, "exclude each other"},
                    BadCommandLine{{"--record", "a.mp4", "--frames", "b"}, "exclude each other"}));

}  // namespace
