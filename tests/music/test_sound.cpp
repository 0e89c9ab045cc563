/*
 * Makes sound for the music tests: a square wave built in memory, written out as a 16-bit WAV file
 * and encoded from there to MP3 by running LAME. makeTestFolder gives an empty folder to work in,
 * deleted when the test program ends normally.
 */
#include "tests/music/test_sound.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

// Interleaved stereo with a period of 50 frames: 0 to 24 are high, 25 to 49 low. The right side
// swings half as far as the left, so swapped channels would show.
std::vector<int16_t> fullLeftHalfRight(uint64_t frameCount) {
    std::vector<int16_t> samples(frameCount * 2);
    for (uint64_t frame = 0; frame < frameCount; ++frame) {
        const bool up = frame % 50 < 25;
        samples[2 * frame] = up ? 32767 : -32768;
        samples[2 * frame + 1] = up ? 16384 : -16384;
    }
    return samples;
}

namespace {

void putWord(std::FILE* file, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>(value >> (8 * i) & 0xFF), file);
    }
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int channels,
              int sampleRate) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fputs("RIFF", file);
    // The size counts what follows it: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
    // header, then the samples. 100 stereo frames make 400 data bytes and 436 here.
    putWord(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    putWord(file, 16, 4);
    putWord(file, 1, 2);
    putWord(file, channels, 2);
    putWord(file, sampleRate, 4);
    putWord(file, sampleRate * channels * 2, 4);
    putWord(file, channels * 2, 2);
    putWord(file, 16, 2);
    std::fputs("data", file);
    putWord(file, dataBytes, 4);
    for (int16_t sample : samples) {
        putWord(file, static_cast<uint16_t>(sample), 2);
    }
    return std::fclose(file) == 0;
}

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
    // The process id keeps test programs running side by side apart; this clears what an earlier
    // call with the same name left.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testFolders.made.push_back(folder);
    return folder.string();
}
