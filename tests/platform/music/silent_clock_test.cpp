// The viewer's clock where no music plays (a file that cannot be decoded): it must still run,
// stand still while paused and be where it was moved, or a viewer would never leave its first
// tick. Its own program, since any music played before would be the clock instead.
#include <gtest/gtest.h>

#include "tests/platform/music/pause_check.h"

namespace {

TEST(MusicSilentClockTest, PauseHoldsTheTimeHeardAndResumesFromIt) {
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(BASS_Start());
    EXPECT_EQ(BASS_StreamPlay(0, FALSE, 0), FALSE);
    expectPauseHoldsTheTimeHeard(false);
}

}  // namespace
