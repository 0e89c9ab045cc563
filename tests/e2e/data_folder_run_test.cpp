// Where the program takes its data from, seen from outside: the program's own folder (the build
// folder here) holds both data files, so a run elsewhere that took the first folder holding both
// would quietly play those instead of the user's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string dataFolder = DAVIRIZE_DATA_DIR;

void copyData(const std::string& folder, const std::string& name) {
    std::ofstream(folder + "/" + name, std::ios::binary) << readWholeFile(dataFolder + "/" + name);
}

// A short headless run into frames, so that a run that should have been refused ends soon.
std::vector<std::string> shortRunInto(const std::string& frames) {
    return {"--frames", frames, "--fps", "1", "--size", "64x48"};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> split;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        split.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) {
        split.push_back(text.substr(start));
    }
    return split;
}

struct PartnerMissing {
    const char* name;
    const char* present;
    const char* missing;
};

class PartnerMissingRunTest : public ::testing::TestWithParam<PartnerMissing> {};

// The first folder that holds either file is the data folder: the user's own file wins, and its
// missing partner is named instead of being taken from the program's folder.
TEST_P(PartnerMissingRunTest, FailsWithOneLineNamingTheFileAndTheFolder) {
    const PartnerMissing& c = GetParam();
    const std::string folder = fs::canonical(makeTemporaryFolder("partner-missing")).string();
    copyData(folder, c.present);
    const ProgramRun run = runProgram(DAVIRIZE_PROGRAM, shortRunInto("frames"), folder);
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(run.standardError, "davirize: " + std::string(c.missing) + " is missing from " +
                                     folder + ", the first folder that holds " + c.present + "\n");
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{c.present}));
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PartnerMissingRunTest,
    ::testing::Values(PartnerMissing{"ArchiveOnly", "davirize.avfs", "muzak.mp3"},
                      PartnerMissing{"MusicOnly", "muzak.mp3", "davirize.avfs"}),
    [](const ::testing::TestParamInfo<PartnerMissing>& c) { return std::string(c.param.name); });

// A folder removed under the program has no path to anchor the outputs to: the run is refused
// before it looks for data or writes anything, instead of recording into the program's folder.
TEST(DataFolderRunTest, StartingFolderRemovedUnderTheProgramIsRefusedWithOneLine) {
    const std::string parent = makeTemporaryFolder("removed-start");
    const std::string removed = parent + "/removed";
    const std::string frames = parent + "/frames";
    ASSERT_TRUE(fs::create_directory(removed));
    const std::vector<std::string> arguments = shortRunInto(frames);
    std::vector<std::string> shell = {"-c", "cd \"$0\" && rmdir \"$0\" && exec \"$@\"", removed,
                                      DAVIRIZE_PROGRAM};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    const ProgramRun run = runProgram("/bin/sh", shell, parent);
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(lines(run.standardError).size(), 1u) << run.standardError;
    EXPECT_EQ(run.standardError.rfind("davirize: cannot resolve the folder it was started in: ", 0),
              0u)
        << run.standardError;
    EXPECT_EQ(folderEntries(parent), std::vector<std::string>{});
    fs::remove_all(parent);
}

// --version still answers there, and says why it cannot name a data folder.
TEST(DataFolderRunTest, VersionFromARemovedStartingFolderSaysItCannotResolveIt) {
    const std::string parent = makeTemporaryFolder("removed-start");
    const std::string removed = parent + "/removed";
    ASSERT_TRUE(fs::create_directory(removed));
    const ProgramRun run = runProgram(
        "/bin/sh",
        {"-c", "cd \"$0\" && rmdir \"$0\" && exec \"$1\" --version >&2", removed, DAVIRIZE_PROGRAM},
        parent);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::vector<std::string> printed = lines(run.standardError);
    ASSERT_EQ(printed.size(), 2u) << run.standardError;
    EXPECT_EQ(printed[1],
              "data folder: none (the current folder cannot be resolved: No such "
              "file or directory)");
    fs::remove_all(parent);
}

struct VersionCase {
    const char* name;
    std::vector<std::string> dataFiles;  // copied into the folder the program starts in
    const char* after;                   // what follows the folder on the line
};

class VersionRunTest : public ::testing::TestWithParam<VersionCase> {};

// --version keeps its first line and adds the data folder a run started there would use.
TEST_P(VersionRunTest, SecondLineNamesTheDataFolder) {
    const VersionCase& c = GetParam();
    const std::string folder = fs::canonical(makeTemporaryFolder("version")).string();
    for (const std::string& name : c.dataFiles) {
        copyData(folder, name);
    }
    // Standard output is what is looked at; runProgram keeps standard error only.
    const ProgramRun run =
        runProgram("/bin/sh", {"-c", "exec \"$0\" --version >&2", DAVIRIZE_PROGRAM}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::vector<std::string> printed = lines(run.standardError);
    ASSERT_EQ(printed.size(), 2u) << run.standardError;
    EXPECT_EQ(printed[0].rfind("davirize ", 0), 0u) << printed[0];
    const std::string expectedFolder =
        c.dataFiles.empty() ? fs::canonical(dataFolder).string() : folder;
    EXPECT_EQ(printed[1], "data folder: " + expectedFolder + c.after);
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionRunTest,
    ::testing::Values(VersionCase{"BothHere", {"davirize.avfs", "muzak.mp3"}, ""},
                      VersionCase{
                          "ArchiveOnlyHere", {"davirize.avfs"}, ", but muzak.mp3 is missing there"},
                      VersionCase{"NoneHereSoTheProgramsFolder", {}, ""}),
    [](const ::testing::TestParamInfo<VersionCase>& c) { return std::string(c.param.name); });

// Started in a folder without the data, the program moves into its own folder for it: every
// relative path, the outputs' and a relative TMPDIR alike, still means the starting folder, and
// nothing is written or made in the data folder.
TEST(DataFolderRunTest, RelativePathsMeanTheStartingFolderAfterTheMove) {
    const std::string started = fs::canonical(makeTemporaryFolder("started-elsewhere")).string();
    ASSERT_TRUE(fs::create_directory(started + "/tmp"));
    const std::vector<std::string> dataBefore = folderEntries(dataFolder);
    RunSetup setup;
    setup.environment = {{"TMPDIR", "tmp"}};
    RunningProgram running = startProgram(
        DAVIRIZE_PROGRAM, {"--record", "short.mkv", "--size", "64x48", "--fps", "5", "--to", "1"},
        started, setup);
    const ProgramRun run = finishProgram(running, std::chrono::seconds(120));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(folderEntries(started), (std::vector<std::string>{"short.mkv", "tmp"}))
        << run.standardError;
    EXPECT_EQ(folderEntries(started + "/tmp"), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(dataFolder), dataBefore);
    fs::remove_all(started);
}

}  // namespace
