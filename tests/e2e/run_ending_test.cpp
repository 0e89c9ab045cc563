// Every way a run can end from outside: a signal of any kind mid-recording, a file-size limit, a
// signal while a thread is blocked, a data file that would block the desktop run for ever, a
// display that does not exist, a second run into the same output, and standard output that
// cannot be written. Each ends with one line saying why, exit 1, and nothing half-written left
// in the output folder or the temporary folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace fs = std::filesystem;

namespace {

using std::chrono::seconds;

const std::string dataFolder = DAVIRIZE_DATA_DIR;
const char startedLine[] = "rendering headless";

std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') {
        trimmed.pop_back();
    }
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

size_t lineCount(const std::string& text) {
    return size_t(std::count(text.begin(), text.end(), '\n'));
}

// A recording's output folder and a temporary folder of its own (TMPDIR), both checked empty
// after the run: the sound track and ffmpeg's log live in the latter while the run lasts.
struct RecordingFolders {
    std::string output = makeTemporaryFolder("output");
    std::string temporary = makeTemporaryFolder("tmpdir");
    RunSetup setup() const {
        RunSetup made;
        made.environment = {{"TMPDIR", temporary}};
        return made;
    }
};

void expectNothingLeft(const RecordingFolders& folders, const std::string& context) {
    EXPECT_EQ(folderEntries(folders.output), std::vector<std::string>{}) << context;
    EXPECT_EQ(folderEntries(folders.temporary), std::vector<std::string>{}) << context;
}

// --- Every terminating signal mid-recording ends it as Ctrl-C does -----------------------------

class SignalMidRecordingTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalMidRecordingTest, OneLineNamingItExitOneNothingLeft) {
    const int signal = GetParam();
    const std::string name = "SIG" + std::string(sigabbrev_np(signal));
    const RecordingFolders folders;
    const std::string video = folders.output + "/show.mkv";
    RunningProgram running = startProgram(
        DAVIRIZE_PROGRAM, {"--record", video, "--size", "160x120"}, dataFolder, folders.setup());
    ASSERT_TRUE(waitForStandardError(running, startedLine));
    kill(running.pid, signal);
    const ProgramRun run = finishProgram(running, seconds(60));
    EXPECT_EQ(run.exitCode, 1) << name << ", killed by " << run.killedBy << "\n"
                               << run.standardError;
    EXPECT_EQ(lastLine(run.standardError),
              "davirize: interrupted by " + name + "; " + video + " was not written");
    EXPECT_EQ(lineCount(run.standardError), 2u) << run.standardError;
    expectNothingLeft(folders, name);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalMidRecordingTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1,
                                           SIGUSR2, SIGPIPE),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return "SIG" + std::string(sigabbrev_np(signal.param));
                         });

// --- The output's folder renamed mid-recording ---------------------------------------------------

// The run removes its partial video and its lock through the folder it made them in: renamed,
// that folder is left as it was before the run, and whatever now has the old name is not
// touched.
TEST(RenamedOutputFolderTest, InterruptedRecordingLeavesNothingInTheRenamedFolder) {
    const RecordingFolders folders;
    const std::string chosen = folders.output + "/chosen";
    const std::string renamed = folders.output + "/renamed";
    ASSERT_TRUE(fs::create_directory(chosen));
    const std::string video = chosen + "/show.mkv";
    RunningProgram running = startProgram(
        DAVIRIZE_PROGRAM, {"--record", video, "--size", "160x120"}, dataFolder, folders.setup());
    ASSERT_TRUE(waitForStandardError(running, startedLine));
    // Once ffmpeg has written into the partial video, it holds the file open and never looks for
    // it by its path again (a Matroska file is finished through that descriptor).
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& entry : fs::directory_iterator(chosen)) {
            if (entry.path().filename().string().rfind(".davirize.partial-", 0) == 0 &&
                entry.is_regular_file() && entry.file_size() > 0) {
                return true;
            }
        }
        return false;
    }));
    fs::rename(chosen, renamed);
    ASSERT_TRUE(fs::create_directory(chosen));
    kill(running.pid, SIGINT);
    const ProgramRun run = finishProgram(running, seconds(60));
    EXPECT_EQ(run.exitCode, 1) << "killed by " << run.killedBy << "\n" << run.standardError;
    EXPECT_EQ(lastLine(run.standardError),
              "davirize: interrupted by SIGINT; " + video + " was not written");
    EXPECT_EQ(folderEntries(renamed), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(chosen), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(folders.temporary), std::vector<std::string>{});
}

// --- A file-size limit is a write error, not a silent death ------------------------------------

// The limit is below the sound track's size (4.6 MB): the first large write meets it.
constexpr long long smallFileSizeLimit = 1 << 20;

TEST(FileSizeLimitTest, RecordingFailsWithOneLineAndNothingLeft) {
    const RecordingFolders folders;
    RunSetup setup = folders.setup();
    setup.fileSizeLimit = smallFileSizeLimit;
    RunningProgram running = startProgram(
        DAVIRIZE_PROGRAM, {"--record", folders.output + "/show.mkv", "--size", "64x48"}, dataFolder,
        setup);
    const ProgramRun run = finishProgram(running, seconds(120));
    EXPECT_EQ(run.exitCode, 1) << "killed by " << run.killedBy << "\n" << run.standardError;
    EXPECT_EQ(lineCount(run.standardError), 1u) << run.standardError;
    EXPECT_NE(lastLine(run.standardError).find("File too large"), std::string::npos)
        << run.standardError;
    expectNothingLeft(folders, "--record");
}

// Frames are small; the sound written beside them at the end is not. Whole frames stay, as after
// any failure of a frames run, and nothing hidden or half-written does.
TEST(FileSizeLimitTest, FramesRunFailsWithOneLineAndNoPartialFile) {
    const RecordingFolders folders;
    RunSetup setup = folders.setup();
    setup.fileSizeLimit = smallFileSizeLimit;
    const std::string frames = folders.output + "/frames";
    RunningProgram running = startProgram(
        DAVIRIZE_PROGRAM, {"--frames", frames, "--fps", "2", "--size", "64x48"}, dataFolder, setup);
    const ProgramRun run = finishProgram(running, seconds(120));
    EXPECT_EQ(run.exitCode, 1) << "killed by " << run.killedBy << "\n" << run.standardError;
    EXPECT_EQ(lastLine(run.standardError),
              "davirize: cannot write " + frames + "/audio.wav: File too large")
        << run.standardError;
    for (const std::string& name : folderEntries(frames)) {
        EXPECT_EQ(name.rfind("frame_", 0), 0u) << name << " left";
    }
    EXPECT_EQ(folderEntries(folders.temporary), std::vector<std::string>{});
}

// --- A signal while the run's thread is blocked ------------------------------------------------

// An encoder that takes no frame and never ends: the show's thread blocks on the full pipe, or
// on waiting for the encoder once the pipe is closed. It leaves its process id beside itself.
struct StuckEncoder {
    std::string folder = makeTemporaryFolder("stuck-ffmpeg");
    StuckEncoder() {
        const std::string script = folder + "/ffmpeg";
        std::ofstream(script) << "#!/bin/sh\necho $$ >" << folder << "/pid\nexec /bin/sleep 60\n";
        chmod(script.c_str(), 0755);
    }

    // Whether the frame pipe, the encoder's descriptor 3, came to be full within a minute: the
    // show's thread then blocks in the write of its next frame.
    bool pipeFills() const {
        return waitUntil([this] {
            const std::string pid = readWholeFile(folder + "/pid");
            if (pid.empty()) {
                return false;
            }
            const std::string pipe = "/proc/" + pid.substr(0, pid.find('\n')) + "/fd/3";
            const int fd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd < 0) {
                return false;
            }
            int queued = 0;
            const int capacity = fcntl(fd, F_GETPIPE_SZ);
            const bool full =
                ioctl(fd, FIONREAD, &queued) == 0 && capacity > 0 && queued >= capacity;
            close(fd);
            return full;
        });
    }
};

// The watchdog's grace: the show's own ending gets this long before the process ends itself.
constexpr seconds grace(3);

struct BlockedRunCase {
    const char* name;
    int signalsSent;
    seconds endsWithin;  // from the first signal
};

class BlockedRunTest : public ::testing::TestWithParam<BlockedRunCase> {};

TEST_P(BlockedRunTest, SignalEndsItWithTheSameCleanUp) {
    const BlockedRunCase& blocked = GetParam();
    const RecordingFolders folders;
    RunSetup setup = folders.setup();
    const StuckEncoder encoder;
    setup.pathVariable = encoder.folder;
    const std::string video = folders.output + "/show.mkv";
    RunningProgram running =
        startProgram(DAVIRIZE_PROGRAM, {"--record", video, "--size", "64x48"}, dataFolder, setup);
    ASSERT_TRUE(waitForStandardError(running, startedLine));
    EXPECT_TRUE(encoder.pipeFills()) << "the show's thread never blocked on the encoder";
    const auto signalled = std::chrono::steady_clock::now();
    for (int sent = 0; sent < blocked.signalsSent; ++sent) {
        kill(running.pid, SIGINT);
        // Taken by a thread before the next is sent: two pending at once would be one.
        EXPECT_TRUE(waitUntil([&running] { return !signalInSet(running.pid, "ShdPnd", SIGINT); }));
    }
    const ProgramRun run = finishProgram(running, seconds(120));
    const auto took = std::chrono::steady_clock::now() - signalled;
    EXPECT_LT(took, blocked.endsWithin) << run.standardError;
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(lastLine(run.standardError),
              "davirize: interrupted by SIGINT; " + video + " was not written");
    expectNothingLeft(folders, blocked.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedRunTest,
                         ::testing::Values(BlockedRunCase{"OneSignalEndsAfterTheGrace", 1,
                                                          grace + seconds(5)},
                                           BlockedRunCase{"SecondSignalEndsAtOnce", 2, grace}),
                         [](const ::testing::TestParamInfo<BlockedRunCase>& blocked) {
                             return std::string(blocked.param.name);
                         });

// --- Data files that would block the desktop run -----------------------------------------------

struct UnusableDataFile {
    const char* name;
    std::function<void(const std::string& folder)>
        make;  // makes one data file; the other is copied
    const char* made;
};

void copyData(const std::string& folder, const char* name) {
    fs::copy_file(dataFolder + "/" + name, folder + "/" + name);
}

class UnusableDataFileTest : public ::testing::TestWithParam<UnusableDataFile> {};

// A display that does not exist is named on purpose: the data files are checked first, so a run
// that would block on them never gets as far as the display.
TEST_P(UnusableDataFileTest, DesktopRunRefusesItUpFront) {
    const UnusableDataFile& file = GetParam();
    const std::string folder = makeTemporaryFolder("unusable");
    file.make(folder);
    for (const char* name : {"davirize.avfs", "muzak.mp3"}) {
        if (!fs::exists(fs::symlink_status(folder + "/" + name))) {
            copyData(folder, name);
        }
    }
    RunSetup setup;
    setup.environment = {{"DISPLAY", ":987"}, {"SDL_AUDIODRIVER", "dummy"}};
    RunningProgram running = startProgram(DAVIRIZE_PROGRAM, {"--window"}, folder, setup);
    const ProgramRun run = finishProgram(running, seconds(20));
    EXPECT_FALSE(run.timedOut) << "the run blocked on " << file.made;
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(lineCount(run.standardError), 1u) << run.standardError;
    EXPECT_EQ(lastLine(run.standardError),
              "davirize: " + std::string(file.made) + " is not a regular file");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableDataFileTest,
    ::testing::Values(UnusableDataFile{"ArchiveIsANamedPipe",
                                       [](const std::string& folder) {
                                           mkfifo((folder + "/davirize.avfs").c_str(), 0644);
                                       },
                                       "davirize.avfs"},
                      UnusableDataFile{"MusicIsANamedPipe",
                                       [](const std::string& folder) {
                                           mkfifo((folder + "/muzak.mp3").c_str(), 0644);
                                       },
                                       "muzak.mp3"},
                      UnusableDataFile{"ArchiveLinksToANamedPipe",
                                       [](const std::string& folder) {
                                           mkfifo((folder + "/pipe").c_str(), 0644);
                                           fs::create_symlink("pipe", folder + "/davirize.avfs");
                                       },
                                       "davirize.avfs"},
                      UnusableDataFile{"ArchiveLinksToADevice",
                                       [](const std::string& folder) {
                                           fs::create_symlink("/dev/zero",
                                                              folder + "/davirize.avfs");
                                       },
                                       "davirize.avfs"}),
    [](const ::testing::TestParamInfo<UnusableDataFile>& file) {
        return std::string(file.param.name);
    });

// --- A display that does not exist -------------------------------------------------------------

// Never drawn to an invisible window for the length of the show: one line names the display.
TEST(MissingDisplayTest, WindowedRunNamesTheDisplayAndFails) {
    RunSetup setup;
    setup.environment = {{"DISPLAY", ":987"}, {"SDL_AUDIODRIVER", "dummy"}};
    RunningProgram running = startProgram(DAVIRIZE_PROGRAM, {"--window"}, dataFolder, setup);
    const ProgramRun run = finishProgram(running, seconds(20));
    EXPECT_FALSE(run.timedOut) << "the show played to nobody";
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(lineCount(run.standardError), 1u) << run.standardError;
    EXPECT_EQ(
        lastLine(run.standardError).rfind("davirize: cannot open the display DISPLAY=:987", 0), 0u)
        << run.standardError;
}

// --- Two runs into one output ------------------------------------------------------------------

struct SharedOutput {
    const char* name;
    std::vector<std::string> arguments;  // OUT is the shared output
    std::vector<std::string> secondExtra;
    const char* refusal;  // the second run's line, after "davirize: "
};

class SharedOutputTest : public ::testing::TestWithParam<SharedOutput> {};

// The first run is held still (SIGSTOP) once it writes, so the second surely starts while the
// first holds the output; the first then goes on and completes as if alone.
TEST_P(SharedOutputTest, SecondRunIsRefusedAndTheFirstCompletes) {
    const SharedOutput& shared = GetParam();
    const RecordingFolders folders;
    // OUT in the arguments and the refusal stands for this name.
    const auto placed = [&folders](std::string text) {
        const size_t at = text.find("OUT");
        return at == std::string::npos ? text : text.replace(at, 3, folders.output + "/out");
    };
    std::vector<std::string> arguments;
    for (const std::string& argument : shared.arguments) {
        arguments.push_back(placed(argument));
    }
    RunningProgram first = startProgram(DAVIRIZE_PROGRAM, arguments, dataFolder, folders.setup());
    ASSERT_TRUE(waitForStandardError(first, startedLine));
    kill(first.pid, SIGSTOP);
    std::vector<std::string> secondArguments = arguments;
    secondArguments.insert(secondArguments.end(), shared.secondExtra.begin(),
                           shared.secondExtra.end());
    RunningProgram second =
        startProgram(DAVIRIZE_PROGRAM, secondArguments, dataFolder, folders.setup());
    const ProgramRun secondRun = finishProgram(second, seconds(60));
    kill(first.pid, SIGCONT);
    const ProgramRun firstRun = finishProgram(first, seconds(120));

    EXPECT_EQ(secondRun.exitCode, 1) << secondRun.standardError;
    EXPECT_EQ(lineCount(secondRun.standardError), 1u) << secondRun.standardError;
    EXPECT_EQ(lastLine(secondRun.standardError), "davirize: " + placed(shared.refusal));
    EXPECT_EQ(firstRun.exitCode, 0) << firstRun.standardError;
    const std::string firstOutput = placed(shared.arguments[1]);
    EXPECT_EQ(folderEntries(folders.output),
              std::vector<std::string>{firstOutput.substr(firstOutput.rfind('/') + 1)});
    if (fs::is_directory(firstOutput)) {
        // Every frame from the first tick to the end at 2 frames per second, and the sound.
        EXPECT_EQ(folderEntries(firstOutput).size(), 53u);
        EXPECT_TRUE(fileExists(firstOutput + "/audio.wav"));
    }
    EXPECT_EQ(folderEntries(folders.temporary), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedOutputTest,
    ::testing::Values(
        SharedOutput{"Frames",
                     {"--frames", "OUT", "--fps", "2", "--size", "64x48"},
                     {},
                     "cannot write frames to OUT: another davirize run is writing into it"},
        SharedOutput{"FramesWithForce",
                     {"--frames", "OUT", "--fps", "2", "--size", "64x48"},
                     {"--force"},
                     "cannot write frames to OUT: another davirize run is writing into it"},
        SharedOutput{"Recording",
                     {"--record", "OUT.mkv", "--fps", "2", "--size", "64x48"},
                     {},
                     "cannot record OUT.mkv: another davirize run is writing it"}),
    [](const ::testing::TestParamInfo<SharedOutput>& shared) {
        return std::string(shared.param.name);
    });

// --- Standard output that cannot be written ----------------------------------------------------

struct UnwritableOutput {
    const char* name;
    const char* option;
    RunSetup::Output output;
    const char* file;
};

class UnwritableOutputTest : public ::testing::TestWithParam<UnwritableOutput> {};

TEST_P(UnwritableOutputTest, TextThatCannotBeWrittenIsAnError) {
    const UnwritableOutput& unwritable = GetParam();
    RunSetup setup;
    setup.standardOutput = unwritable.output;
    setup.outputFile = unwritable.file;
    RunningProgram running = startProgram(DAVIRIZE_PROGRAM, {unwritable.option}, dataFolder, setup);
    const ProgramRun run = finishProgram(running, seconds(20));
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(lineCount(run.standardError), 1u) << run.standardError;
    EXPECT_EQ(lastLine(run.standardError).rfind("davirize: cannot write to standard output: ", 0),
              0u)
        << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableOutputTest,
                         ::testing::Values(UnwritableOutput{"HelpIntoAClosedOutput", "--help",
                                                            RunSetup::Output::closed, ""},
                                           UnwritableOutput{"HelpOntoAFullDisk", "--help",
                                                            RunSetup::Output::file, "/dev/full"},
                                           UnwritableOutput{"VersionOntoAFullDisk", "--version",
                                                            RunSetup::Output::file, "/dev/full"}),
                         [](const ::testing::TestParamInfo<UnwritableOutput>& unwritable) {
                             return std::string(unwritable.param.name);
                         });

}  // namespace
