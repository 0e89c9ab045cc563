// Without a sound device: SDL's ALSA driver asked for a card that no machine has. ALSA's own error
// lines stay quiet while SDL looks, the program says once that the show runs silent, and the dummy
// driver keeps the time. Its own program, since the driver is chosen once per process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/bass.h"
#include "platform/music/music_output.h"
#include "tests/platform/music/test_sound.h"

namespace {

// Standard error while `step` runs, through a file of the test's own folder.
template <typename Step>
std::string standardErrorOf(Step step) {
    const std::string path = makeTestFolder("no-device") + "/stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr || saved < 0) {
        return "cannot capture standard error";
    }
    dup2(fileno(file), 2);
    step();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(file);
    std::ifstream written(path);
    return std::string(std::istreambuf_iterator<char>(written), {});
}

TEST(MusicWithoutDeviceTest, AlsaStaysQuietAndTheProgramSaysOnceThatTheShowRunsSilent) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CARD", "davirize-no-such-card", 1);
    BOOL initialised = FALSE;
    const std::string said =
        standardErrorOf([&] { initialised = BASS_Init(1, 44100, 0, nullptr, nullptr); });

    EXPECT_TRUE(initialised);
    ASSERT_NE(musicOutputDriver(), nullptr);
    EXPECT_STREQ(musicOutputDriver(), "dummy");
    EXPECT_EQ(said, "davirize: no sound device found; the show runs silent\n");
}

}  // namespace
