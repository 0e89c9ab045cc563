#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program/linux/options.h"

namespace {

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
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.version);
}

// The show moves on a 50 Hz tick: any other default rate repeats or drops ticks in every
// recording made without --fps.
TEST(OptionsTest, DefaultFrameRateIsOneFramePerTick) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--record", "show.mp4"}, &options, &error));
    EXPECT_EQ(options.framesPerSecond, 50);
}

TEST(OptionsTest, EveryOptionWithItsValue) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--fullscreen", "--record", "out.MKV", "--fps=30", "--size", "1920x1080",
                       "--help", "--version"},
                      &options, &error))
        << error;
    EXPECT_EQ(options.startAnswer, ProgramOptions::StartAnswer::Fullscreen);
    EXPECT_EQ(options.recordFile, "out.MKV");
    EXPECT_EQ(options.framesPerSecond, 30);
    EXPECT_EQ(options.width, 1920);
    EXPECT_EQ(options.height, 1080);
    EXPECT_TRUE(options.help);
    EXPECT_TRUE(options.version);

    ProgramOptions frames;
    ASSERT_TRUE(parse({"--window", "--frames", "shots", "-h"}, &frames, &error)) << error;
    EXPECT_EQ(frames.startAnswer, ProgramOptions::StartAnswer::Window);
    EXPECT_EQ(frames.framesDir, "shots");
    EXPECT_TRUE(frames.help);
    EXPECT_FALSE(frames.viewer);

    ProgramOptions viewer;
    ASSERT_TRUE(parse({"--viewer", "--window"}, &viewer, &error)) << error;
    EXPECT_TRUE(viewer.viewer);
}

// Times of a recording are seconds of the 20 ms tick, however a number is written; a time too
// long for any counter is still one past the show's end.
TEST(OptionsTest, RangeTimesAreWholeTicks) {
    const struct {
        const char* text;
        int64_t ticks;
    } times[] = {{"0.02", 1},  {".02", 1},    {"0.020", 1},   {"12", 600},
                 {"12.", 600}, {"12.2", 610}, {"12.20", 610}, {"012.200", 610}};
    for (const auto& time : times) {
        ProgramOptions options;
        std::string error;
        ASSERT_TRUE(parse({"--frames", "shots", "--from", time.text}, &options, &error))
            << time.text << ": " << error;
        EXPECT_EQ(options.fromTick, time.ticks) << time.text;
    }
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--record", "a.mp4", "--from=26.34"}, &options, &error)) << error;
    EXPECT_EQ(options.fromTick, 1317);
    EXPECT_EQ(options.toTick, 0);
    ASSERT_TRUE(parse({"--record", "a.mp4", "--to", "99999999999999999999.98"}, &options, &error))
        << error;
    EXPECT_GT(options.toTick, 1318);
}

// A time is a moment of the show, the picture after tick 50 T, and a range is taken when it
// holds a frame at the run's rate. The show's last picture, at 26.36 s, is the last frame of
// every recording at 50 frames per second and the one the viewer holds at the end.
TEST(OptionsTest, RangeIsTakenWhenItHoldsAFrame) {
    const std::vector<std::vector<const char*>> taken = {
        {"--from", "26.36"},
        {"--from", "26.00", "--fps", "1"},
        {"--from", "26.32", "--fps", "3"},  // the last frame is at 26.333 s
        {"--to", "0.04"},                   // the first frame is at 0.02 s
        {"--from", "12.98", "--to", "13.02", "--fps", "1"},
    };
    for (std::vector<const char*> arguments : taken) {
        arguments.insert(arguments.begin(), {"--frames", "shots"});
        ProgramOptions options;
        std::string error;
        EXPECT_TRUE(parse(arguments, &options, &error)) << arguments[3] << ": " << error;
    }
}

// A range that holds no frame would record nothing: it is refused, naming the frames nearest it.
TEST(OptionsTest, RangeWithoutAFrameIsRefusedNamingTheNearestFrames) {
    const struct {
        std::vector<const char*> arguments;
        const char* error;
    } refused[] = {
        {{"--to", "0.02"},
         "--to 0.02 holds no frame at 50 frames per second: the first is at "
         "0.02 s"},
        {{"--to", ".02"},
         "--to .02 holds no frame at 50 frames per second: the first is at 0.02 s"},
        {{"--fps", "1", "--from", "26.34"},
         "--from 26.34 holds no frame at 1 frame per second: the last is at 26.00 s"},
        {{"--fps", "3", "--from", "26.34"},
         "--from 26.34 holds no frame at 3 frames per second: the last is at 26.333 s"},
        {{"--fps", "1", "--from", "12.5", "--to", "12.9"},
         "--from 12.5 --to 12.9 holds no frame at 1 frame per second: the nearest are at 12.00 s "
         "and 13.00 s"},
        {{"--fps", "7", "--to", "0.14"},
         "--to 0.14 holds no frame at 7 frames per second: the first is at 0.143 s"},
        {{"--from", "26.38"}, "--from 26.38 is past the show's last picture, at 26.36 s"},
    };
    for (const auto& range : refused) {
        std::vector<const char*> arguments = range.arguments;
        arguments.insert(arguments.begin(), {"--frames", "shots"});
        ProgramOptions options;
        std::string error;
        EXPECT_FALSE(parse(arguments, &options, &error)) << range.error;
        EXPECT_EQ(error, range.error);
    }
}

// --help and the manual page are both written from the table that parses: every option the
// parser knows is in the usage, with its value's name, and the usage fits a terminal.
TEST(OptionsTest, UsageListsEveryOptionOfTheTableAndFitsSeventyNineColumns) {
    const std::string usage = usageText();
    for (const OptionRow& row : optionTable()) {
        std::string label = row.name;
        if (row.valueName != nullptr) {
            label += std::string(" ") + row.valueName;
        }
        EXPECT_NE(usage.find(" " + label + "  "), std::string::npos) << label;
        EXPECT_NE(std::string(usageSynopsis()).find(label), std::string::npos) << label;
    }
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_NE(usage.find("default 50"), std::string::npos);
    EXPECT_NE(usage.find("repeat"), std::string::npos);
}

// Scripts read the exit code: --help (and the manual page, from the same list) gives each code the
// program uses, in order, after the options.
TEST(OptionsTest, UsageListsTheExitCodesZeroOneAndTwoInOrder) {
    std::vector<int> codes;
    for (const ExitStatus& status : exitStatuses()) {
        codes.push_back(status.code);
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2}));
    const std::string usage = usageText();
    size_t at = usage.find("\nExit status:\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, usage.find("--help  "));
    for (const ExitStatus& status : exitStatuses()) {
        const std::string meaning = status.meaning;
        const std::string firstWords = meaning.substr(0, meaning.find(' ', 12));
        const std::string line = "\n  " + std::to_string(status.code) + std::string(15, ' ');
        at = usage.find(line + firstWords, at);
        EXPECT_NE(at, std::string::npos) << status.code;
    }
}

// A refused command line gets its reason and this one line, not the whole usage that would bury
// the reason; the option it points at prints the usage.
TEST(OptionsTest, RefusalHintIsOneLinePointingAtTheHelpOption) {
    const std::string hint = usageHint();
    EXPECT_EQ(hint.find('\n'), hint.size() - 1) << hint;
    EXPECT_EQ(hint.find("usage:"), std::string::npos) << hint;
    const size_t quoted = hint.find("'davirize ");
    ASSERT_NE(quoted, std::string::npos) << hint;
    const size_t optionStart = quoted + std::string("'davirize ").size();
    const std::string option = hint.substr(optionStart, hint.find('\'', optionStart) - optionStart);
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({option.c_str()}, &options, &error)) << option << ": " << error;
    EXPECT_TRUE(options.help) << option;
}

TEST(OptionsTest, VersionIsTheProjectVersion) {
    EXPECT_EQ(std::string(versionText()),
              std::string("davirize ") + DAVIRIZE_PROJECT_VERSION + "\n");
}

struct BadCommandLine {
    std::vector<const char*> arguments;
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

INSTANTIATE_TEST_SUITE_P(
    Malformed, BadOptionsTest,
    testing::Values(BadCommandLine{{"--bogus"}, "unknown option '--bogus'"},
                    BadCommandLine{{"window"}, "unknown option 'window'"},
                    BadCommandLine{{"-h=1"}, "unknown option '-h=1'"},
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
                    BadCommandLine{{"--version=2"}, "takes no value"},
                    BadCommandLine{{"--window", "--fullscreen"}, "exclude each other"},
                    BadCommandLine{{"--record", "a.mp4", "--frames", "b"}, "exclude each other"},
                    BadCommandLine{{"--viewer", "--record", "a.mp4"}, "--viewer is for watching"},
                    BadCommandLine{{"--frames", "b", "--viewer"}, "--viewer is for watching"},
                    BadCommandLine{{"--viewer=1"}, "takes no value"},
                    BadCommandLine{{"--frames", "b", "--from", "."}, "--from needs seconds"},
                    BadCommandLine{{"--frames", "b", "--to", ".0.2"}, "--to needs seconds"}));

}  // namespace
