#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/linux/data_folder.h"

namespace {

// Three folders under one temporary folder, removed with everything in them after each test.
class DataFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "davirize-data-folder-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        if (!startFolder.empty()) {
            EXPECT_EQ(chdir(startFolder.c_str()), 0);
        }
        for (const std::string& file : created) {
            std::remove(file.c_str());
        }
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
            rmdir(folder->c_str());
        }
        rmdir(root.c_str());
    }

    std::string folderWith(const std::string& name, const std::vector<std::string>& files) {
        const std::string folder = root + "/" + name;
        EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
        folders.push_back(folder);
        for (const std::string& file : files) {
            const std::string path = folder + "/" + file;
            FILE* out = std::fopen(path.c_str(), "wb");
            EXPECT_NE(out, nullptr);
            if (out != nullptr) {
                std::fclose(out);
            }
            created.push_back(path);
        }
        return folder;
    }

    std::string root;
    std::string startFolder;
    std::vector<std::string> folders;
    std::vector<std::string> created;
};

TEST_F(DataFolderTest, LooksInTheCurrentFolderThenTheProgramsThenTheInstalledOneWithoutRepeats) {
    EXPECT_EQ(dataFolderCandidates("/home/a", "/opt/bin", "/usr/share/games/davirize"),
              (std::vector<std::string>{"/home/a", "/opt/bin", "/usr/share/games/davirize"}));
    EXPECT_EQ(dataFolderCandidates("/opt/bin", "/opt/bin", "/usr/share/games/davirize"),
              (std::vector<std::string>{"/opt/bin", "/usr/share/games/davirize"}));
    // A folder the system would not tell (no /proc) is left out rather than looked up as "".
    EXPECT_EQ(dataFolderCandidates("/home/a", "", "/usr/share/games/davirize"),
              (std::vector<std::string>{"/home/a", "/usr/share/games/davirize"}));
}

// The first folder holding either file is the data folder, so a user's own file is never passed
// over for an installed pair; the search says which file that folder lacks. (Until now a folder
// had to hold both, and one holding a single file was skipped without a word.)
TEST_F(DataFolderTest, TakesTheFirstFolderThatHoldsEitherFileAndNamesItsMissingPartner) {
    const std::string archiveOnly = folderWith("archive-only", {"davirize.avfs"});
    const std::string musicOnly = folderWith("music-only", {"muzak.mp3"});
    const std::string both = folderWith("both", {"davirize.avfs", "muzak.mp3"});
    const std::string bothAgain = folderWith("both-again", {"davirize.avfs", "muzak.mp3"});
    const std::string empty = folderWith("empty", {});
    const std::string otherFiles = folderWith("other-files", {"davirize.mp4", "muzak.wav"});
    const std::string absent = root + "/absent";
    struct Case {
        const char* what;
        std::vector<std::string> candidates;
        std::string folder;
        std::string missingFile;
    };
    const Case cases[] = {
        {"archive only, a later folder holds both", {archiveOnly, both}, archiveOnly, "muzak.mp3"},
        {"music only, a later folder holds both", {musicOnly, both}, musicOnly, "davirize.avfs"},
        {"both", {empty, both, bothAgain}, both, ""},
        {"both, the first of two", {bothAgain, both}, bothAgain, ""},
        {"both after folders that hold neither", {absent, otherFiles, empty, both}, both, ""},
        {"neither anywhere", {empty, otherFiles, absent}, "", ""},
        {"nowhere to look", {}, "", ""},
    };
    for (const Case& c : cases) {
        const DataFolderSearch search = searchDataFolder(c.candidates);
        EXPECT_EQ(search.candidates, c.candidates) << c.what;
        EXPECT_EQ(search.folder, c.folder) << c.what;
        EXPECT_EQ(search.missingFile, c.missingFile) << c.what;
    }
}

// A data file is looked for by name: one that exists but cannot be read still makes its folder
// the data folder, and the show reports the read, instead of a silent switch to another folder.
TEST_F(DataFolderTest, AFileThatCannotBeReadStillCounts) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "every file is readable to root";
    }
    const std::string unreadable = folderWith("unreadable", {"davirize.avfs", "muzak.mp3"});
    ASSERT_EQ(chmod((unreadable + "/muzak.mp3").c_str(), 0), 0);
    const std::string both = folderWith("both", {"davirize.avfs", "muzak.mp3"});
    const DataFolderSearch search = searchDataFolder({unreadable, both});
    EXPECT_EQ(search.folder, unreadable);
    EXPECT_EQ(search.missingFile, "");
}

TEST_F(DataFolderTest, VersionLineNamesTheFolderWhatItLacksOrWhereItLooked) {
    struct Case {
        DataFolderSearch search;
        const char* line;
    };
    const Case cases[] = {
        {{{"/home/a", "/usr/share/games/davirize"}, "/usr/share/games/davirize", ""},
         "data folder: /usr/share/games/davirize"},
        {{{"/home/a", "/usr/share/games/davirize"}, "/home/a", "muzak.mp3"},
         "data folder: /home/a, but muzak.mp3 is missing there"},
        {{{"/home/a", "/opt/bin", "/usr/share/games/davirize"}, "", ""},
         "data folder: none found (looked in /home/a, /opt/bin, /usr/share/games/davirize)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataFolderLine(c.search), c.line);
    }
}

TEST_F(DataFolderTest, OutputPathsKeepNamingWhatTheUserMeant) {
    struct Case {
        const char* start;
        const char* path;
        const char* anchored;
    };
    const Case cases[] = {
        {"/home/a", "show.mp4", "/home/a/show.mp4"},
        {"/home/a", "out/frames", "/home/a/out/frames"},
        {"/home/a", "../b/show.mkv", "/home/a/../b/show.mkv"},
        {"/", "show.mp4", "/show.mp4"},
        {"/home/a", "/tmp/show.mp4", "/tmp/show.mp4"},
        {"/home/a", "", ""},  // an output not asked for stays unasked
    };
    for (const Case& c : cases) {
        EXPECT_EQ(anchoredPath(c.start, c.path), c.anchored) << c.start << " + " << c.path;
    }
}

TEST_F(DataFolderTest, RunBesideTheFilesStaysWhereItIsAndLeavesPathsAlone) {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    startFolder = buffer;
    const std::string both = folderWith("both", {"davirize.avfs", "muzak.mp3"});
    ASSERT_EQ(chdir(both.c_str()), 0);
    std::string record = "show.mp4";
    std::string frames;
    ASSERT_TRUE(enterDataFolder({&record, &frames}));
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(std::string(buffer), both);
    EXPECT_EQ(record, "show.mp4");
    EXPECT_EQ(frames, "");
}

// The run refuses, names the missing file and the folder in one line, and stays where it was
// started; it never takes the partner from the program's own or the installed folder.
TEST_F(DataFolderTest, RunWithAPartnerMissingFailsWithOneLineNamingFileAndFolder) {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    startFolder = buffer;
    struct Case {
        const char* folderName;
        const char* present;
        const char* missing;
    };
    const Case cases[] = {
        {"archive-only", "davirize.avfs", "muzak.mp3"},
        {"music-only", "muzak.mp3", "davirize.avfs"},
    };
    for (const Case& c : cases) {
        const std::string folder = folderWith(c.folderName, {c.present});
        ASSERT_EQ(chdir(folder.c_str()), 0);
        std::string record = "show.mp4";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(enterDataFolder({&record}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "davirize: " + std::string(c.missing) + " is missing from " + folder +
                      ", the first folder that holds " + c.present + "\n");
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        EXPECT_EQ(std::string(buffer), folder);
        EXPECT_EQ(record, "show.mp4");
    }
}

}  // namespace
