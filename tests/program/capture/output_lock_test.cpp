// Output locks: a second holder is refused while the first holds the output, the lock is free
// again once let go, the lock file leaves nothing behind, and nothing planted under the lock
// file's name is followed, opened for long or replaced. Signal names for the interruption's line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "program/capture/output_lock.h"
#include "program/capture/signal_name.h"
#include "program/capture/temporary_files.h"

namespace fs = std::filesystem;

namespace {

class OutputLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "davirize-output-lock-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        unlockRecording();
        unlockFramesFolder();
        fs::remove_all(folder_);
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // The name the lock file of `target` takes, found by taking the lock once.
    std::string lockFileName(const std::string& target) {
        std::string error;
        EXPECT_TRUE(lockRecording(target, error)) << error;
        const std::vector<std::string> names = entries();
        unlockRecording();
        return names.size() == 1 ? names[0] : std::string();
    }

    // Whether another open file description (as another run would have) can take an exclusive
    // lock on `path` now; it lets go at once.
    static bool othersCanLock(const std::string& path, int flags) {
        const int fd = open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        const bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return locked;
    }

    std::string folder_;
};

TEST_F(OutputLockTest, FramesFolderIsHeldUntilLetGo) {
    std::string error;
    ASSERT_TRUE(lockFramesFolder(folder_, error)) << error;
    EXPECT_FALSE(othersCanLock(folder_, O_RDONLY | O_DIRECTORY));
    EXPECT_TRUE(entries().empty()) << "the folder's lock adds nothing to it";
    unlockFramesFolder();
    EXPECT_TRUE(othersCanLock(folder_, O_RDONLY | O_DIRECTORY));
}

TEST_F(OutputLockTest, FramesFolderHeldByAnotherRunIsRefused) {
    const int other = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    std::string error;
    EXPECT_FALSE(lockFramesFolder(folder_, error));
    EXPECT_EQ(error,
              "cannot write frames to " + folder_ + ": another davirize run is writing into it");
    close(other);
}

TEST_F(OutputLockTest, RecordingLockFileIsHeldAndRemovedWhenLetGo) {
    const std::string target = folder_ + "/show.mp4";
    std::string error;
    ASSERT_TRUE(lockRecording(target, error)) << error;
    const std::vector<std::string> names = entries();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind(".davirize.lock-", 0), 0u) << names[0];
    EXPECT_FALSE(othersCanLock(folder_ + "/" + names[0], O_RDONLY));
    unlockRecording();
    EXPECT_TRUE(entries().empty());
}

TEST_F(OutputLockTest, RecordingHeldByAnotherRunIsRefused) {
    const std::string target = folder_ + "/show.mp4";
    const std::string lockFile = folder_ + "/" + lockFileName(target);
    const int other = open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    std::string error;
    EXPECT_FALSE(lockRecording(target, error));
    EXPECT_EQ(error, "cannot record " + target + ": another davirize run is writing it");
    close(other);
    unlink(lockFile.c_str());
}

// The lock file's name does not grow with the recording's, and differs between names.
TEST_F(OutputLockTest, LockFileNameFitsAnyRecordingName) {
    const std::string longest = lockFileName(folder_ + "/" + std::string(251, 'n') + ".mkv");
    const std::string other = lockFileName(folder_ + "/" + std::string(251, 'm') + ".mkv");
    EXPECT_EQ(longest.size(), other.size());
    EXPECT_LT(longest.size(), 40u);
    EXPECT_NE(longest, other);
}

struct PlantedThing {
    const char* name;
    std::function<void(const std::string& lockFile, const std::string& folder)> plant;
};

class PlantedLockFileTest : public OutputLockTest,
                            public ::testing::WithParamInterface<PlantedThing> {};

// Refused at once, with the planted thing left as it was and its target untouched.
TEST_P(PlantedLockFileTest, IsRefusedAndLeftAlone) {
    const std::string target = folder_ + "/show.mp4";
    const std::string lockFile = folder_ + "/" + lockFileName(target);
    std::ofstream(folder_ + "/victim.txt") << "mine";
    GetParam().plant(lockFile, folder_);
    struct stat before;
    ASSERT_EQ(lstat(lockFile.c_str(), &before), 0);
    std::string error;
    EXPECT_FALSE(lockRecording(target, error));
    EXPECT_EQ(error.rfind("cannot write " + target + ": ", 0), 0u) << error;
    struct stat after;
    ASSERT_EQ(lstat(lockFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    std::ifstream victim(folder_ + "/victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "mine");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLockFileTest,
    ::testing::Values(
        PlantedThing{"LinkToAFile",
                     [](const std::string& lockFile, const std::string&) {
                         fs::create_symlink("victim.txt", lockFile);
                     }},
        PlantedThing{"LinkToNothing",
                     [](const std::string& lockFile, const std::string&) {
                         fs::create_symlink("elsewhere", lockFile);
                     }},
        PlantedThing{"NamedPipe", [](const std::string& lockFile,
                                     const std::string&) { mkfifo(lockFile.c_str(), 0644); }},
        PlantedThing{"Folder", [](const std::string& lockFile,
                                  const std::string&) { fs::create_directory(lockFile); }}),
    [](const ::testing::TestParamInfo<PlantedThing>& thing) {
        return std::string(thing.param.name);
    });

TEST(SignalNameTest, NamesWhatAUserSendsAndNumbersTheRest) {
    const std::pair<int, std::string> cases[] = {
        {SIGHUP, "SIGHUP"},
        {SIGINT, "SIGINT"},
        {SIGQUIT, "SIGQUIT"},
        {SIGPIPE, "SIGPIPE"},
        {SIGALRM, "SIGALRM"},
        {SIGUSR1, "SIGUSR1"},
        {SIGRTMIN, "SIGRTMIN"},
        {SIGRTMIN + 3, "SIGRTMIN+3"},
        {SIGRTMAX + 1, "signal " + std::to_string(SIGRTMAX + 1)},
    };
    for (const auto& [number, name] : cases) {
        EXPECT_EQ(signalName(number), name) << number;
    }
}

// The user may rename the output's folder while a recording runs: the lock file and every noted
// file go from the folder they were made in, on an orderly end as when the run is abandoned, and
// a new folder under the old name is left alone.
TEST_F(OutputLockTest, FolderRenamedDuringTheRunIsLeftWithNothingOfTheRun) {
    for (bool abandoned : {false, true}) {
        SCOPED_TRACE(abandoned ? "abandoned" : "orderly end");
        const std::string out = folder_ + "/out";
        const std::string renamed = folder_ + "/renamed";
        fs::create_directory(out);
        std::string error;
        ASSERT_TRUE(lockRecording(out + "/show.mkv", error)) << error;
        {
            const auto hold = holdTemporaryFiles();
            std::ofstream(out + "/.davirize.partial-abcdef") << "partial";
            noteTemporaryFile(TemporaryFile::partialVideo, out + "/.davirize.partial-abcdef");
        }
        fs::rename(out, renamed);
        fs::create_directory(out);
        std::ofstream(out + "/.davirize.partial-abcdef") << "someone else's";
        if (abandoned) {
            removeTemporaryFilesAtOnce();
        } else {
            removeTemporaryFile(TemporaryFile::partialVideo);
        }
        unlockRecording();
        EXPECT_TRUE(fs::is_empty(renamed));
        EXPECT_TRUE(fs::exists(out + "/.davirize.partial-abcdef"));
        fs::remove_all(out);
        fs::remove_all(renamed);
    }
}

}  // namespace
