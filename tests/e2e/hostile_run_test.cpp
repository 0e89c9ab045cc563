// The program run as a careless or hostile user would: broken data files, outputs that must not
// be replaced, sizes nothing can draw. Each case ends with one line naming the cause, exit 1,
// and the working folder exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
                       // Opening the stream creates the file even though nothing is written, so
                       // the archive exists with a length of zero rather than being absent.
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
                       // Renamed and damaged images must be reported together in one count and one
                       // list; the expected line has gold.png between the two renamed ones.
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
                       // Number 7 is not the first frame a run writes, so the refusal has to come
                       // from finding an old frame, not from colliding with the first new one.
                       writeText(folder + "/frames/frame_000007.png", "earlier");
                   },
                   {"--frames", "frames"},
                   "davirize: cannot write frames to frames: it holds frames of an earlier run"},
        HostileRun{"LinkPlantedAmongFramesWithForce",
                   [](const std::string& folder) {
                       bothDataFiles(folder);
                       writeText(folder + "/victim.txt", "mine");
                       fs::create_directory(folder + "/frames");
                       // A relative target is resolved from the link's own folder, hence the
                       // "../". Writing through the link would change "mine", which the snapshot
                       // stores in full.
                       fs::create_symlink("../victim.txt", folder + "/frames/frame_000001.png");
                   },
                   {"--frames", "frames", "--force"},
                   "davirize: cannot write frames to frames: frames/frame_000001.png is not a "
                   "regular file"},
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

}  // namespace
