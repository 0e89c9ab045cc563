// The program run as a careless or hostile user would: broken data files, outputs that must not
// be replaced, sizes nothing can draw. Each case ends with one line naming the cause, exit 1,
// and the working folder exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"

namespace fs = std::filesystem;

namespace {

// Runs the real program in throwaway folders prepared so that it must refuse, then checks its exit
// code, its message and that the folder is unchanged. Each table row brings a function that fills
// the folder, the arguments and the start of the expected line, and one shared test body takes
// every row through the same steps: prepare, snapshot, run, compare. The helpers only read the
// built data folder; damage is done to copies. Two plain tests at the end cover a recording that
// succeeds and one that is interrupted, and they create and remove their own folders.
const std::string dataFolder = DAVIRIZE_DATA_DIR;

// `substr` clamps the count to the string's length, so the default copies the whole file and a
// smaller value leaves only its beginning.
void copyData(const std::string& folder, const char* name, size_t keepBytes = SIZE_MAX) {
    std::string bytes = readWholeFile(dataFolder + "/" + name);
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the program can open it.
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes.substr(0, keepBytes);
}

// With both data files intact, a refusal can only come from the output or the size the case asks
// for.
void bothDataFiles(const std::string& folder) {
    copyData(folder, "davirize.avfs");
    copyData(folder, "muzak.mp3");
}

uint32_t littleEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // The cast keeps a byte of 0x80 or more from being sign-extended over the bytes already
        // gathered. The bytes 19 01 00 00 (hex) give 0x119, or 281. Four bytes must exist from
        // `at` on.
        value = value << 8 | uint8_t(bytes[at + i]);
    }
    return value;
}

// The built archive with some images made unloadable: an entry in `renamed` loses its name (its
// first letter becomes 'x'), one in `damaged` has the last byte of its packed data, inside the
// zlib stream's checksum, flipped.
void archiveWithBrokenImages(const std::string& folder, const std::vector<std::string>& renamed,
                             const std::vector<std::string>& damaged) {
    // The entry count follows the 25-byte header, so the first entry starts at byte 29, its packed
    // size is at 157 and its packed data begins at 165. Each entry's length depends on its packed
    // size, so the entries can only be found by walking them in order.
    constexpr size_t headerSize = 25;
    constexpr size_t nameSize = 128;
    constexpr size_t entryHeaderSize = nameSize + 8;
    std::string archive = readWholeFile(dataFolder + "/davirize.avfs");
    const uint32_t entryCount = littleEndian32(archive, headerSize);
    size_t entry = headerSize + 4;
    for (uint32_t i = 0; i < entryCount; ++i) {
        // Going through `c_str()` cuts the fixed 128-byte field at its first zero byte; with the
        // padding kept, no name would equal one in the lists. The copy is taken before the rename
        // below, so both lists are matched against the original name.
        const std::string name = archive.substr(entry, nameSize).c_str();
        const size_t packedSize = littleEndian32(archive, entry + nameSize);
        if (std::find(renamed.begin(), renamed.end(), name) != renamed.end()) {
            // Overwriting a single byte in place, here and below, leaves every size and offset
            // valid, so only the chosen images are affected.
            archive[entry] = 'x';
        }
        if (std::find(damaged.begin(), damaged.end(), name) != damaged.end()) {
            archive[entry + entryHeaderSize + packedSize - 1] ^= '\xFF';
        }
        entry += entryHeaderSize + packedSize;
    }
    std::ofstream(folder + "/davirize.avfs", std::ios::binary) << archive;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The name a frames run gives its frame `number`.
std::string frameName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", number);
    return name;
}

// Every name under the folder with its kind and, for small files, contents.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // The link test has to come first: the folder and regular-file tests follow links, and a
        // planted link would otherwise be recorded as the file it points to. Files of 4096 bytes
        // or more are represented by their size alone.
        std::string state = entry.is_symlink()     ? "link to " + fs::read_symlink(entry).string()
                            : entry.is_directory() ? "folder"
                            : !entry.is_regular_file() ? "other"
                            : entry.file_size() < 4096
                                ? "file " + readWholeFile(entry.path())
                                : "file of " + std::to_string(entry.file_size());
        // The map sorts by relative path, so the unspecified order of directory iteration cannot
        // make two snapshots differ.
        seen[fs::relative(entry.path(), folder).string()] = state;
    }
    return seen;
}

std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') {
        trimmed.pop_back();
    }
    // Without a newline the search returns `npos`, and adding 1 wraps it to 0, so a single line
    // comes back whole. "a\nb\n" gives "b", and empty text stays empty.
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

struct HostileRun {
    const char* name;
    std::function<void(const std::string& folder)> prepare;
    std::vector<std::string> arguments;
    const char* expectedLine;  // the start of the one line
};

// Every case gets a fresh folder, and it is removed even when an expectation fails. Removing it
// deletes planted links themselves, not their targets.
class HostileRunTest : public ::testing::TestWithParam<HostileRun> {
protected:
    void SetUp() override { folder_ = makeTemporaryFolder("hostile"); }
    void TearDown() override { fs::remove_all(folder_); }
    std::string folder_;
};

TEST_P(HostileRunTest, OneLineExitOneAndTheFolderAsItWas) {
    const HostileRun& run = GetParam();
    run.prepare(folder_);
    // Taken after `prepare`, so the planted files and links count as part of the state that must
    // survive.
    const std::map<std::string, std::string> before = snapshot(folder_);
    const ProgramRun result = runProgram(DAVIRIZE_PROGRAM, run.arguments, folder_);
    EXPECT_EQ(result.exitCode, 1) << result.standardError;
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
        << result.standardError;
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test; the program may add detail after the expected text.
    EXPECT_EQ(lastLine(result.standardError).rfind(run.expectedLine, 0), 0u)
        << result.standardError;
    EXPECT_EQ(snapshot(folder_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRunTest,
    ::testing::Values(
        HostileRun{"TruncatedMusic",
                   [](const std::string& folder) {
                       copyData(folder, "davirize.avfs");
                       copyData(folder, "muzak.mp3", 180000);  // its first 7.4 s
                   },
                   {"--frames", "frames"},
                   "davirize: muzak.mp3 ends at 7.4 s, before the show's end at 26.4 s"},
        HostileRun{"EmptyArchive",
                   [](const std::string& folder) {
                       copyData(folder, "muzak.mp3");
                       writeText(folder + "/davirize.avfs", "");
                   },
                   {"--record", "show.mp4"},
                   "davirize: davirize.avfs is empty"},
        HostileRun{"ArchiveIsAFolder",
                   [](const std::string& folder) {
                       copyData(folder, "muzak.mp3");
                       fs::create_directory(folder + "/davirize.avfs");
                   },
                   {"--record", "show.mp4"},
                   "davirize: davirize.avfs is not a regular file"},
        HostileRun{"ImagesThatDoNotLoad",
                   [](const std::string& folder) {
                       copyData(folder, "muzak.mp3");
                       archiveWithBrokenImages(folder, {"pk1.png", "meter.png"}, {"gold.png"});
                   },
                   {"--record", "show.mp4"},
                   "davirize: 3 of 35 images could not be loaded: pk1.png, gold.png, meter.png"},
        HostileRun{"PictureBeyondTheEncoder",
                   bothDataFiles,
                   {"--record", "show.mp4", "--size", "16384x16384"},
                   "davirize: cannot record show.mp4 at 16384x16384"},
        HostileRun{"FramesOfAnEarlierRun",
                   [](const std::string& folder) {
                       bothDataFiles(folder);
                       fs::create_directory(folder + "/frames");
                       writeText(folder + "/frames/frame_000007.png", "earlier");
                   },
                   {"--frames", "frames"},
                   "davirize: cannot write frames to frames: it holds frames of an earlier run"},
        // Every name is checked before any is removed: the earlier run stays whole.
        HostileRun{"LinkPlantedAmongFramesWithForce",
                   [](const std::string& folder) {
                       bothDataFiles(folder);
                       writeText(folder + "/victim.txt", "mine");
                       fs::create_directory(folder + "/frames");
                       for (int frame = 0; frame < 40; ++frame) {
                           writeText(folder + "/frames/" + frameName(frame), "earlier");
                       }
                       fs::remove(folder + "/frames/frame_000001.png");
                       writeText(folder + "/frames/audio.wav", "earlier");
                       fs::create_symlink("../victim.txt", folder + "/frames/frame_000001.png");
                   },
                   {"--frames", "frames", "--force"},
                   "davirize: cannot write frames to frames: frames/frame_000001.png is not a "
                   "regular file"},
        HostileRun{"SoundOfAnEarlierRun",
                   [](const std::string& folder) {
                       bothDataFiles(folder);
                       fs::create_directory(folder + "/frames");
                       writeText(folder + "/frames/audio.wav", "earlier");
                   },
                   {"--frames", "frames", "--fps", "2", "--size", "16x16"},
                   "davirize: cannot write frames to frames: it holds the sound of an earlier run "
                   "(audio.wav); use --force to replace it"},
        HostileRun{"RecordingOntoALink",
                   [](const std::string& folder) {
                       bothDataFiles(folder);
                       writeText(folder + "/victim.txt", "mine");
                       fs::create_symlink("victim.txt", folder + "/show.mp4");
                   },
                   {"--record", "show.mp4"},
                   "davirize: cannot write show.mp4: it is a symbolic link"}),
    [](const ::testing::TestParamInfo<HostileRun>& run) { return std::string(run.param.name); });

// A file name may be as long as the file system allows: the recording's temporary name beside
// it does not grow with it.
TEST(HostileRunTest, LongestRecordingNameIsTaken) {
    const std::string folder = makeTemporaryFolder("long-name");
    bothDataFiles(folder);
    // 251 letters plus ".mkv" make 255 bytes, the usual Linux limit for one name, so a temporary
    // name formed by adding anything to it would be too long to create.
    const std::string name = std::string(251, 'n') + ".mkv";
    const ProgramRun run =
        runProgram(DAVIRIZE_PROGRAM, {"--record", name, "--fps", "2", "--size", "64x48"}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    // The exact list also shows that no temporary file remains beside the finished recording.
    EXPECT_EQ(folderEntries(folder),
              (std::vector<std::string>{"davirize.avfs", "muzak.mp3", name}));
    fs::remove_all(folder);
}

// Ctrl-C in a terminal: the recording stops, nothing is left, and the signal is the reason.
TEST(HostileRunTest, InterruptedRecordingSaysItWasInterrupted) {
    const std::string folder = makeTemporaryFolder("interrupted");
    bothDataFiles(folder);
    const ProgramRun run = runProgramInterrupted(
        DAVIRIZE_PROGRAM, {"--record", "show.mp4", "--fps", "10", "--size", "320x240"}, folder,
        "rendering headless");
    // An exit code of 1 means the program ended by its own path after the signal instead of being
    // killed by it.
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(lastLine(run.standardError),
              "davirize: interrupted by SIGINT; show.mp4 was not written")
        << run.standardError;
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"davirize.avfs", "muzak.mp3"}));
    fs::remove_all(folder);
}

// --force replaces what a frames run writes, its frames (frame_ and six digits) and their sound,
// and nothing else of the folder: a file of the user's named like a frame is no frame, and a
// folder holding only such files holds no earlier run.
TEST(HostileRunTest, OnlyTheNamesARunWritesAreItsOwn) {
    const std::string folder = makeTemporaryFolder("own-names");
    bothDataFiles(folder);
    const std::string frames = folder + "/frames";
    fs::create_directory(frames);
    const std::vector<std::string> users = {"frame_000001.png.txt", "frame_0000001.png",
                                            "frame_1.png", "frame_my holiday.png", "notes.txt"};
    for (const std::string& name : users) {
        writeText(frames + "/" + name, "mine");
    }
    // One frame, at 26.0 s.
    std::vector<std::string> shortRun = {"--frames", "frames", "--fps",  "2",
                                         "--size",   "16x16",  "--from", "26"};
    std::vector<std::string> afterARun = users;
    afterARun.insert(afterARun.begin(), {"audio.wav", "frame_000000.png"});
    std::sort(afterARun.begin(), afterARun.end());

    ProgramRun run = runProgram(DAVIRIZE_PROGRAM, shortRun, folder);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(folderEntries(frames), afterARun);

    for (int frame = 1; frame < 6; ++frame) {
        writeText(frames + "/" + frameName(frame), "earlier");
    }
    run = runProgram(DAVIRIZE_PROGRAM, shortRun, folder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lastLine(run.standardError),
              "davirize: cannot write frames to frames: it holds frames of an earlier run "
              "(frame_000000.png); use --force to replace them");

    shortRun.push_back("--force");
    run = runProgram(DAVIRIZE_PROGRAM, shortRun, folder);
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(folderEntries(frames), afterARun);
    for (const std::string& name : users) {
        EXPECT_EQ(readWholeFile(frames + "/" + name), "mine") << name;
    }
    fs::remove_all(folder);
}

// A picture whose buffers do not fit in what the address-space limit leaves is refused before
// anything is made, with one line, instead of an allocation failing in the first frame. The
// largest size there is: a 16384 x 12288 framebuffer (colour and depth), the frame read back and
// the 16384 x 16384 output frame with its PNG.
TEST(HostileRunTest, PictureBeyondTheAddressSpaceLimitIsRefusedUpFront) {
    const std::string folder = makeTemporaryFolder("address-space");
    bothDataFiles(folder);
    const std::map<std::string, std::string> before = snapshot(folder);
    RunSetup setup;
    setup.addressSpaceLimit = 3000000LL * 1024;  // ulimit -v 3000000
    RunningProgram running = startProgram(
        DAVIRIZE_PROGRAM, {"--frames", "frames", "--size", "16384x16384", "--from", "26.34"},
        folder, setup);
    const ProgramRun run = finishProgram(running);
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
        << run.standardError;
    EXPECT_EQ(lastLine(run.standardError)
                  .rfind("davirize: cannot render a 16384 x 12288 picture into 16384 x 16384 "
                         "frames: ",
                         0),
              0u)
        << run.standardError;
    EXPECT_NE(run.standardError.find("ulimit -v 3000000"), std::string::npos) << run.standardError;
    EXPECT_EQ(snapshot(folder), before);
    fs::remove_all(folder);
}

// However tight the limit, a run records or ends with one line and exit code 1, never a crash.
// Mesa's driver may crash making its context when the limit leaves its threads too little; the
// program lets it try in a child process first.
TEST(HostileRunTest, UnderAnyAddressSpaceLimitARunRecordsOrSaysWhyNot) {
    const std::string folder = makeTemporaryFolder("limits");
    bothDataFiles(folder);
    for (long long mebibytes = 256; mebibytes <= 4096; mebibytes += 128) {
        RunSetup setup;
        setup.addressSpaceLimit = mebibytes << 20;
        RunningProgram running = startProgram(
            DAVIRIZE_PROGRAM, {"--frames", "frames", "--size", "64x48", "--from", "26.3"}, folder,
            setup);
        const ProgramRun run = finishProgram(running);
        const std::string limit = "under " + std::to_string(mebibytes) + " MiB: ";
        EXPECT_EQ(run.killedBy, 0) << limit << run.standardError;
        if (run.exitCode == 0) {
            EXPECT_EQ(folderEntries(folder + "/frames").size(), 5u) << limit;  // and the sound
        } else {
            EXPECT_EQ(run.exitCode, 1) << limit << run.standardError;
            EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
                << limit << run.standardError;
            EXPECT_EQ(run.standardError.rfind("davirize: ", 0), 0u) << limit << run.standardError;
            EXPECT_FALSE(fs::exists(folder + "/frames")) << limit;
        }
        fs::remove_all(folder + "/frames");
    }
    fs::remove_all(folder);
}

// Memory that runs out all the same, past the check (another program took it meanwhile), ends the
// run with one line and exit code 1, never a crash, and leaves nothing half-written. One buffer
// is made to fail: the frame read back from the framebuffer, or the output frame around it.
struct OutOfMemory {
    const char* name;
    std::vector<std::string> arguments;
    size_t failingBytes;  // 200 x 150 x 4: the picture; 250 x 150 x 4: the output frame
    const char* line;
    std::vector<std::string> left;  // the folder's entries afterwards, beside the data files
};

class OutOfMemoryTest : public ::testing::TestWithParam<OutOfMemory> {};

TEST_P(OutOfMemoryTest, OneLineExitOneAndNothingHalfWritten) {
    const OutOfMemory& failure = GetParam();
    const std::string folder = makeTemporaryFolder("out-of-memory");
    bothDataFiles(folder);
    RunSetup setup;
    setup.environment = {{"LD_PRELOAD", DAVIRIZE_FAILING_NEW},
                         {"DAVIRIZE_FAIL_NEW_BYTES", std::to_string(failure.failingBytes)}};
    std::vector<std::string> arguments = failure.arguments;
    arguments.insert(arguments.end(), {"--size", "250x150", "--from", "26.34"});
    RunningProgram running = startProgram(DAVIRIZE_PROGRAM, arguments, folder, setup);
    const ProgramRun run = finishProgram(running);
    EXPECT_EQ(run.killedBy, 0) << run.standardError;
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(lastLine(run.standardError), failure.line) << run.standardError;
    // The line that the run started, then the one that says why it ended.
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 2)
        << run.standardError;
    std::vector<std::string> left = failure.left;
    left.insert(left.end(), {"davirize.avfs", "muzak.mp3"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(folderEntries(folder), left);
    EXPECT_EQ(folderEntries(folder + "/frames"), std::vector<std::string>());
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, OutOfMemoryTest,
    ::testing::Values(
        OutOfMemory{"FramesOutputFrame",
                    {"--frames", "frames"},
                    250 * 150 * 4,
                    "davirize: out of memory for a 250 x 150 frame; 0 frames are in frames",
                    {"frames"}},
        OutOfMemory{"FramesPictureReadBack",
                    {"--frames", "frames"},
                    200 * 150 * 4,
                    "davirize: out of memory; 0 frames are in frames",
                    {"frames"}},
        OutOfMemory{"VideoPictureReadBack",
                    {"--record", "show.mkv"},
                    200 * 150 * 4,
                    "davirize: out of memory; show.mkv was not written",
                    {}}),
    [](const ::testing::TestParamInfo<OutOfMemory>& failure) {
        return std::string(failure.param.name);
    });

// Music that ends before the show would hold the desktop show on its last slide for ever, in a
// window, fullscreen or the viewer alike: it is refused as a headless run refuses it, before the
// display is opened (the display named here does not exist, so a run that tried to open it would
// say so instead).
class ShortMusicOnTheDesktopTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ShortMusicOnTheDesktopTest, RefusedBeforeTheWindowWithOneLine) {
    const std::string folder = makeTemporaryFolder("short-music");
    copyData(folder, "davirize.avfs");
    copyData(folder, "muzak.mp3", 200000);  // its first 8.3 s
    RunSetup setup;
    setup.environment = {{"DISPLAY", ":987"}, {"SDL_AUDIODRIVER", "dummy"}};
    RunningProgram running = startProgram(DAVIRIZE_PROGRAM, GetParam(), folder, setup);
    const ProgramRun run = finishProgram(running, std::chrono::seconds(60));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(run.standardError,
              "davirize: muzak.mp3 ends at 8.3 s, before the show's end at 26.4 s\n");
    EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"davirize.avfs", "muzak.mp3"}));
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShortMusicOnTheDesktopTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"--window"},
                                           std::vector<std::string>{"--fullscreen"},
                                           std::vector<std::string>{"--viewer"},
                                           std::vector<std::string>{"--viewer", "--window"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& mode) {
                             std::string name = "Asked";
                             for (const std::string& argument : mode.param) {
                                 name = name == "Asked" ? "" : name + "And";
                                 name += char(std::toupper(argument[2])) + argument.substr(3);
                             }
                             return name;
                         });

}  // namespace
