/*
 * Checks how the folder holding the show's data is chosen and what that does to the user's output
 * paths. The listing of candidates and the anchoring of paths are tested on plain strings; the
 * search and the actual entering run against real folders, filled with empty files by folderWith.
 * The fixture records each folder and file as it is made, and TearDown removes them from those
 * lists.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/data_folder.h"

namespace {

// Three folders under one temporary folder, removed with everything in them after each test.
class DataFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "davirize-data-folder-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so the pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    // The order matters: first back out of the temporary folder, then the files, then the folders,
    // newest first, because rmdir only takes empty ones. The root goes last for the same reason.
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

    // The files are left empty, so a test can only depend on their names being there, not on their
    // contents.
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
    // Stays empty unless a test changes the working folder; such a test must store the old one
    // here before its chdir, so that TearDown can go back.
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

TEST_F(DataFolderTest, TakesTheFirstFolderThatHoldsBothFiles) {
    const std::string archiveOnly = folderWith("archive-only", {"davirize.avfs"});
    const std::string musicOnly = folderWith("music-only", {"muzak.mp3"});
    const std::string both = folderWith("both", {"davirize.avfs", "muzak.mp3"});
    const std::string bothAgain = folderWith("both-again", {"davirize.avfs", "muzak.mp3"});
    // A folder with just one of the two files is passed over, and of two complete ones the earlier
    // in the list wins, as the next line shows by turning the order round.
    EXPECT_EQ(findDataFolder({archiveOnly, musicOnly, both, bothAgain}), both);
    EXPECT_EQ(findDataFolder({bothAgain, both}), bothAgain);
    EXPECT_EQ(findDataFolder({archiveOnly, musicOnly, root + "/missing"}), "");
    EXPECT_EQ(findDataFolder({}), "");
}

// A relative path is joined to the start folder as text: ".." is kept rather than resolved, and a
// start of "/" gives one slash, not two. An absolute path comes back unchanged.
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
    // The paths go in by pointer so that they can be rewritten in place. Here the working folder
    // already holds both files, so neither the folder nor the relative name may change.
    ASSERT_TRUE(enterDataFolder({&record, &frames}));
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(std::string(buffer), both);
    EXPECT_EQ(record, "show.mp4");
    EXPECT_EQ(frames, "");
}

}  // namespace
