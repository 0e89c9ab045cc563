/*
 * Supplies the tests with a square wave of known peaks, its MP3 encoding through an external
 * program, and temporary folders named by process id, which a static object deletes at normal
 * exit.
 */
#include "tests/platform/music/test_sound.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

std::vector<int16_t> fullLeftHalfRight(uint64_t frameCount) {
    std::vector<int16_t> samples(frameCount * 2);
    for (uint64_t frame = 0; frame < frameCount; ++frame) {
        const bool up = frame % 50 < 25;
        // Only the negative half reaches level 128 (32768 / 256); 32767 / 256 gives 127.
        samples[2 * frame] = up ? 32767 : -32768;
        samples[2 * frame + 1] = up ? 16384 : -16384;
    }
    return samples;
}

namespace {}  // namespace

bool encodeMp3(const std::string& wavPath, const std::string& mp3Path) {
    const std::string command =
        std::string(LAME_PROGRAM) + " --quiet -b 192 '" + wavPath + "' '" + mp3Path + "'";
    return std::system(command.c_str()) == 0;
}

namespace {

// Removes the folders made for this run when the test program ends.
struct TestFolders {
    std::vector<std::filesystem::path> made;
    ~TestFolders() {
        for (const std::filesystem::path& folder : made) {
            // Taking an error code keeps a failed removal from throwing out of the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};

TestFolders testFolders;

}  // namespace

std::string makeTestFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("davirize-music-test-" + std::to_string(getpid()) + "-" + name);
    // Asking for the same name twice in one run empties the earlier folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testFolders.made.push_back(folder);
    return folder.string();
}
