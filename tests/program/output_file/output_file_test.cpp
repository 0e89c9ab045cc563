// Output files: a file under the target's name is always whole, nothing that must stay is
// replaced, nothing is written through a link or onto a device, a failure leaves nothing
// behind, and new files get what the user's umask allows.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "program/capture/png_frames.h"
#include "program/output_file/output_file.h"
#include "program/wav_file/wav_file.h"

namespace fs = std::filesystem;

namespace {

// The bytes spell "new", so a file written from them reads back as "new" and shows up in a
// snapshot as "file new", the text the expectations below compare with.
const std::vector<uint8_t> newBytes = {'n', 'e', 'w'};

// Gives each test a folder of its own and helpers that name, write and read files in it. Most
// tests prove that nothing else changed by comparing a snapshot of the folder from before the call
// with one from after it.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "davirize-output-file-XXXXXX";
        // mkdtemp fills in the X's in place, so folder_ may take the pattern only after the call
        // has succeeded.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // remove_all deletes a symbolic link itself and not what it points to, so a test may leave
    // links to files or devices behind.
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    // The stream is a temporary that ends with the statement, so the text is flushed and the file
    // closed on return. Opening truncates an earlier file and would follow a link, so plain files
    // are written before links are planted.
    void writeText(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // Takes a full path, unlike writeText. A file that cannot be opened reads as an empty string,
    // not as an error.
    static std::string readText(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every name in the folder with its kind and, for a file, its contents.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> seen;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            // The link test has to come first, because is_regular_file follows links and would
            // report a link to a file as that file. A pipe falls through to "other" without being
            // opened, which could block. The key is the bare name, so entries of the same name in
            // different subfolders would share one slot.
            seen[entry.path().filename().string()] =
                entry.is_symlink()        ? "link to " + fs::read_symlink(entry).string()
                : entry.is_regular_file() ? "file " + readText(entry.path())
                : entry.is_directory()    ? "folder"
                                          : "other";
        }
        return seen;
    }

    // The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat
    // gives all bits set, which no masked mode can equal, so a missing file fails the comparison.
    static mode_t modeOf(const std::string& file) {
        struct stat info;
        return stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
    }

    std::string folder_;
};

// Sets the process's umask for one test and gives the old one back, also when the test fails.
class UmaskFor {
public:
    // umask can only be read by setting it: the one call installs the new mask and returns the old
    // one. The mask belongs to the whole process, hence the restore in the destructor.
    explicit UmaskFor(mode_t mask) : previous_(umask(mask)) {}
    ~UmaskFor() { umask(previous_); }

private:
    mode_t previous_;
};

// Limits the size of files this process writes, so that a write fails as on a full disk; the
// signal that the limit would raise is ignored meanwhile, as the write's error is the point.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. Keeping the hard limit lets the destructor raise the
        // soft one again without special rights.
        const rlimit limit = {bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler comes back, the reverse of the
        // constructor's order, so no write can meet the limit while the signal would end the
        // process.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_;
    void (*previousHandler_)(int);
};

TEST_F(OutputFileTest, WhatIsNotARegularFileIsNeverWrittenOrReplaced) {
    writeText("victim.txt", "mine");
    // A relative link target is resolved from the link's own folder, so this reaches the victim
    // file wherever the test runs.
    ASSERT_EQ(symlink("victim.txt", path("link").c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", path("to-device").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
    const struct {
        std::string target;
        const char* kind;
    } cases[] = {
        {path("link"), "a symbolic link"},     {path("to-device"), "a symbolic link"},
        {path("dangling"), "a symbolic link"}, {path("pipe"), "a named pipe"},
        {path("folder"), "a folder"},          {"/dev/null", "a device"},
    };
    // Taken once everything is planted and before "finished" exists, which is why that file is
    // removed again ahead of each comparison.
    const std::map<std::string, std::string> before = snapshot();
    for (const auto& c : cases) {
        // Both settings must give notAFile: under "kept", an entry of another kind is not reported
        // as merely existing.
        for (ExistingFile existing : {ExistingFile::kept, ExistingFile::replaced}) {
            std::string error;
            EXPECT_EQ(writeOutputFile(c.target, newBytes.data(), newBytes.size(), existing, error),
                      OutputStatus::notAFile)
                << c.target;
            // The kind describes the name itself and not what it leads to: the link to /dev/null
            // is "a symbolic link", while /dev/null given directly is "a device".
            EXPECT_EQ(error, "cannot write " + c.target + ": it is " + c.kind +
                                 ", not a regular file; it is never replaced");
        }
        writeText("finished", "done");
        std::string error;
        EXPECT_EQ(moveIntoPlace(path("finished"), c.target, ExistingFile::replaced, error),
                  OutputStatus::notAFile)
            << c.target;
        EXPECT_EQ(readText(path("finished")), "done") << "the finished file stays where it was";
        fs::remove(path("finished"));
        EXPECT_EQ(snapshot(), before) << c.target;
    }
}

TEST_F(OutputFileTest, RegularFileIsReplacedOnlyWhenAllowed) {
    const struct {
        const char* name;
        bool existsBefore;
        ExistingFile existing;
        OutputStatus expected;
        const char* contentsAfter;
    } cases[] = {
        {"NewNameKept", false, ExistingFile::kept, OutputStatus::ok, "new"},
        {"NewNameReplaced", false, ExistingFile::replaced, OutputStatus::ok, "new"},
        {"ExistingKept", true, ExistingFile::kept, OutputStatus::exists, "old"},
        {"ExistingReplaced", true, ExistingFile::replaced, OutputStatus::ok, "new"},
    };
    for (const auto& c : cases) {
        for (bool byMove : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byMove ? " by moving" : " by writing"));
            // Removing a name that does not exist is no error, so each round starts without an
            // output, whatever the last one left.
            fs::remove(path("out"));
            if (c.existsBefore) {
                writeText("out", "old");
            }
            std::string error;
            if (byMove) {
                writeText("finished", "new");
                EXPECT_EQ(moveIntoPlace(path("finished"), path("out"), c.existing, error),
                          c.expected);
                // The source is gone exactly when the move succeeded; after a refusal it is still
                // there for the caller.
                EXPECT_EQ(fs::exists(path("finished")), c.expected != OutputStatus::ok);
                // Clears the source a refused move left, so that the count below sees only the
                // output and any stray temporary.
                fs::remove(path("finished"));
            } else {
                EXPECT_EQ(writeOutputFile(path("out"), newBytes.data(), newBytes.size(), c.existing,
                                          error),
                          c.expected);
            }
            EXPECT_EQ(readText(path("out")), c.contentsAfter);
            if (c.expected == OutputStatus::exists) {
                EXPECT_EQ(error, "cannot write " + path("out") + ": it exists");
            }
            EXPECT_EQ(snapshot().size(), 1u) << "nothing but the output is left";
        }
    }
}

TEST_F(OutputFileTest, NewFilesAndFoldersFollowTheUmask) {
    // With mask 027, a file asked for with 0666 ends as 0640 and a folder asked for with 0777 as
    // 0750. The 0600 that mkstemp gives a file would fail here.
    const UmaskFor mask(027);
    std::string error;
    ASSERT_EQ(writeOutputFile(path("written"), newBytes.data(), newBytes.size(), ExistingFile::kept,
                              error),
              OutputStatus::ok)
        << error;
    EXPECT_EQ(modeOf(path("written")), 0640u);
    std::string claimed;
    ASSERT_TRUE(createFileBeside(path("recording.mkv"), claimed, error)) << error;
    EXPECT_EQ(modeOf(claimed), 0640u);
    std::string staging;
    ASSERT_TRUE(createFolderBeside(path("extracted"), staging, error)) << error;
    EXPECT_EQ(modeOf(staging), 0750u);
}

TEST_F(OutputFileTest, TemporariesAreHiddenBesideTheirTargetWhateverItsLength) {
    // 255 bytes is the longest file name common Linux file systems accept, so a temporary named by
    // adding to the target's name could not be created.
    const std::string longest(255, 'n');
    std::string error;
    std::string claimed;
    ASSERT_TRUE(createFileBeside(path(longest), claimed, error)) << error;
    EXPECT_EQ(fs::path(claimed).parent_path(), fs::path(folder_));
    EXPECT_EQ(fs::path(claimed).filename().string().rfind(".davirize.partial-", 0), 0u) << claimed;
    fs::remove(claimed);
    EXPECT_EQ(
        writeOutputFile(path(longest), newBytes.data(), newBytes.size(), ExistingFile::kept, error),
        OutputStatus::ok)
        << error;
    EXPECT_EQ(snapshot().size(), 1u);
}

TEST_F(OutputFileTest, MissingFolderIsOneLineNotACrash) {
    std::string error;
    std::string temporary;
    EXPECT_FALSE(createFileBeside(path("absent/out"), temporary, error));
    // The message gives the target the caller asked for, not the name of the temporary that could
    // not be made.
    EXPECT_EQ(error, "cannot write " + path("absent/out") + ": No such file or directory");
    EXPECT_EQ(writeOutputFile(path("absent/out"), newBytes.data(), newBytes.size(),
                              ExistingFile::replaced, error),
              OutputStatus::failed);
    EXPECT_EQ(error, "cannot write " + path("absent/out") + ": No such file or directory");
}

// Every writer of output files reports a failed write alike, and leaves the earlier file and
// nothing else.
TEST_F(OutputFileTest, FailedWriteLeavesOnlyWhatWasThereWithTheSameReasonFromEveryWriter) {
    const std::vector<uint8_t> large(64 * 1024, 0x5a);
    // Noise, which no encoder makes smaller than the limit.
    std::vector<uint8_t> picture(128 * 128 * 4);
    // A fixed start value gives the same picture on every run. The top byte of each step is used
    // because the low bits of such a generator repeat after short periods; the first step gives
    // 1015568748, whose top byte is 60.
    uint32_t noise = 1;
    for (uint8_t& byte : picture) {
        noise = noise * 1664525u + 1013904223u;
        byte = uint8_t(noise >> 24);
    }
    const struct {
        const char* writer;
        std::function<bool(const std::string&, std::string&)> write;
    } writers[] = {
        {"output file",
         [&](const std::string& target, std::string& error) {
             return writeOutputFile(target, large.data(), large.size(), ExistingFile::replaced,
                                    error) == OutputStatus::ok;
         }},
        {"WAV file",
         [&](const std::string& target, std::string& error) {
             // 32 * 1024 samples of two bytes make 64 KiB, far above the limit of 1024 bytes, like
             // the other two writers' input.
             return writeWavFile(target, std::vector<int16_t>(32 * 1024, 1000), 44100, 2, error);
         }},
        {"PNG frame",
         [&](const std::string& target, std::string& error) {
             return writePngFrame(target, picture.data(), 128, 128, error);
         }},
    };
    writeText("out", "old");
    const std::map<std::string, std::string> before = snapshot();
    for (const auto& w : writers) {
        std::string error;
        bool written = false;
        {
            // The limit holds for the whole process, so the block ends it before the expectations
            // run; otherwise a test log redirected to a file could be cut off as well.
            const FileSizeLimit limit(1024);
            written = w.write(path("out"), error);
        }
        EXPECT_FALSE(written) << w.writer;
        EXPECT_EQ(error, "cannot write " + path("out") + ": File too large") << w.writer;
        EXPECT_EQ(snapshot(), before) << w.writer;
    }
}

// A numbered file (the viewer's screenshots) never replaces one written before under its name,
// nor anything else: whatever has a name, the next number is taken, and nothing is written
// through a link.
TEST_F(OutputFileTest, NumberedFileTakesTheFirstFreeNameAndLeavesEverythingElse) {
    enum class Planted { none, linkToNothing, linkToFile, pipe, folder };
    struct Case {
        const char* name;
        std::vector<std::string> filesBefore;
        Planted planted;      // what stands at "shot.png" besides the files
        const char* written;  // the name the new file takes
    };
    // The search stops at the first gap: with shot.png, shot-2.png and shot-4.png present, the new
    // file is shot-3.png.
    const Case cases[] = {
        {"FreeName", {}, Planted::none, "shot.png"},
        {"FileTaken", {"shot.png"}, Planted::none, "shot-2.png"},
        {"GapTaken", {"shot.png", "shot-2.png", "shot-4.png"}, Planted::none, "shot-3.png"},
        {"LinkToNothing", {}, Planted::linkToNothing, "shot-2.png"},
        {"LinkToFile", {"target.png"}, Planted::linkToFile, "shot-2.png"},
        {"Pipe", {}, Planted::pipe, "shot-2.png"},
        {"Folder", {}, Planted::folder, "shot-2.png"},
        {"PipeThenFile", {"shot-2.png"}, Planted::pipe, "shot-3.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        for (const std::string& name : c.filesBefore) {
            writeText(name, "earlier " + name);
        }
        if (c.planted == Planted::linkToNothing || c.planted == Planted::linkToFile) {
            // Both link cases plant the same link; they differ only in whether target.png is among
            // the files written before. Had the writer followed the link to nothing, target.png
            // would appear in the snapshot.
            fs::create_symlink(path("target.png"), path("shot.png"));
        } else if (c.planted == Planted::pipe) {
            ASSERT_EQ(mkfifo(path("shot.png").c_str(), 0600), 0);
        } else if (c.planted == Planted::folder) {
            fs::create_directory(path("shot.png"));
        }
        // The expected state is everything planted plus one new entry, so the comparison also
        // catches a change to an earlier file's contents.
        std::map<std::string, std::string> expected = snapshot();

        std::string error;
        const std::string written =
            writeNumberedFile(path("shot.png"), newBytes.data(), newBytes.size(), error);
        EXPECT_EQ(written, path(c.written)) << error;
        expected[c.written] = "file new";
        EXPECT_EQ(snapshot(), expected);
    }
}

// A folder where no new file can be made is one line, not a search of every number.
TEST_F(OutputFileTest, NumberedFileInAFolderThatCannotBeWrittenIsOneLine) {
    std::string error;
    // An empty name is the sign of failure. The error mentions shot.png itself, without a number,
    // because a missing folder is not a taken name and ends the search.
    EXPECT_EQ(writeNumberedFile(path("absent/shot.png"), newBytes.data(), newBytes.size(), error),
              "");
    EXPECT_EQ(error, "cannot write " + path("absent/shot.png") + ": No such file or directory");
}

// Moves the process into `folder` for one test and back, also when the test fails, keeping the
// folder it came from as the outputs' starting folder meanwhile and the working folder after.
class StartedIn {
public:
    explicit StartedIn(const std::string& started, const std::string& movedTo)
        : previous_(fs::current_path()) {
        // The order matters: keepStartingFolder is called while the process stands in the started
        // folder, and only then does the process move on.
        fs::current_path(started);
        std::string error;
        kept_ = keepStartingFolder(error);
        // A fatal assertion cannot be used in a constructor, so the result is also stored, and the
        // test stops on kept() itself.
        EXPECT_TRUE(kept_) << error;
        fs::current_path(movedTo);
    }
    ~StartedIn() {
        // The process goes back first, so that the second call keeps the original folder.
        // Otherwise relative names in later tests would still mean a folder that this test's
        // TearDown removes.
        fs::current_path(previous_);
        std::string error;
        EXPECT_TRUE(keepStartingFolder(error)) << error;
    }
    bool kept() const { return kept_; }

private:
    fs::path previous_;
    bool kept_ = false;
};

// The Linux program leaves the folder it was started in for its data folder: a relative name
// still means the folder it was started in, by every writer, even once that folder is renamed.
TEST_F(OutputFileTest, RelativeNamesMeanTheStartingFolderAfterTheProgramMoves) {
    fs::create_directory(path("started"));
    fs::create_directory(path("data"));
    // Declared in the test body, so it is destroyed before TearDown and the process has left the
    // folder by the time it is deleted.
    const StartedIn run(path("started"), path("data"));
    ASSERT_TRUE(run.kept());
    std::string error;
    ASSERT_EQ(
        writeOutputFile("kept.txt", newBytes.data(), newBytes.size(), ExistingFile::kept, error),
        OutputStatus::ok)
        << error;
    // The returned name stays relative, as it was given, and is not turned into a full path.
    EXPECT_EQ(writeNumberedFile("shot.png", newBytes.data(), newBytes.size(), error), "shot.png")
        << error;
    EXPECT_EQ(writeNumberedFile("shot.png", newBytes.data(), newBytes.size(), error), "shot-2.png")
        << error;
    std::string temporary;
    ASSERT_TRUE(createFileBeside("recording.mkv", temporary, error)) << error;
    EXPECT_EQ(moveIntoPlace(temporary, "recording.mkv", ExistingFile::replaced, error),
              OutputStatus::ok)
        << error;
    EXPECT_EQ(checkOutputPlace("kept.txt", ExistingFile::kept, error), OutputStatus::exists);
    fs::rename(path("started"), path("renamed"));
    // Getting number 3 shows that the renamed folder is still the one searched, since both earlier
    // screenshots were found there.
    EXPECT_EQ(writeNumberedFile("shot.png", newBytes.data(), newBytes.size(), error), "shot-3.png")
        << error;
    // The snapshot lists bare names, so the files inside "renamed" stand beside the folders.
    // recording.mkv is empty because nothing was written to its temporary before the move.
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"renamed", "folder"},
                                                              {"data", "folder"},
                                                              {"kept.txt", "file new"},
                                                              {"shot.png", "file new"},
                                                              {"shot-2.png", "file new"},
                                                              {"shot-3.png", "file new"},
                                                              {"recording.mkv", "file "}}));
    // Needed as well, because the flat snapshot cannot tell which of the two folders holds the
    // files.
    EXPECT_TRUE(fs::is_empty(path("data")));
}

// Number 1 leaves the name as it is. Later numbers go before the last dot of the final path part,
// so the dot in "3.04s" stays untouched. A dot in a folder's name or at the start of a file's name
// does not begin an extension, and the number then goes at the end.
TEST(NumberedFileNameTest, LaterNamesAreNumberedBeforeTheExtension) {
    const struct {
        const char* name;
        int number;
        const char* expected;
    } cases[] = {
        {"davirize-3.04s.png", 1, "davirize-3.04s.png"},
        {"davirize-3.04s.png", 2, "davirize-3.04s-2.png"},
        {"davirize-3.04s.png", 10, "davirize-3.04s-10.png"},
        {"davirize-0.00s.png", 3, "davirize-0.00s-3.png"},
        {"picture", 2, "picture-2"},
        {"shots.d/picture", 2, "shots.d/picture-2"},
        {"shots/.hidden", 2, "shots/.hidden-2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberedFileName(c.name, c.number), c.expected) << c.name << " " << c.number;
    }
}

}  // namespace
