// The Windows back-end refuses music that ends before the show does: the show ends only once the
// position passes showEndPosition, and the position stops at the music's last byte.
#include "platform/win32/music_length.h"

#include <gtest/gtest.h>

#include "common/shared_state.h"

namespace {

struct LengthCase {
    uint64_t musicBytes;
    const char* line;  // empty when the music lasts the show
};

const LengthCase lengthCases[] = {
    {0, "muzak.mp3 ends at 0.0 s, before the show's end at 26.4 s"},
    // 8.28 s, what the first 200,000 bytes of the show's file decode to.
    {1460736, "muzak.mp3 ends at 8.3 s, before the show's end at 26.4 s"},
    // A position equal to the end does not pass it: such music would still hold the show.
    {showEndPosition, "muzak.mp3 ends at 26.4 s, before the show's end at 26.4 s"},
    {showEndPosition + 1, ""},
    {showEndPosition + 4, ""},
    // Music well past the end, and more than 32 bits of it.
    {0x0120D6C0, ""},
    {uint64_t{1} << 40, ""},
};

TEST(MusicLengthTest, MusicMustReachPastTheShowsEnd) {
    for (const LengthCase& test : lengthCases) {
        EXPECT_EQ(musicEndsEarly("muzak.mp3", test.musicBytes), test.line)
            << test.musicBytes << " bytes";
    }
}

}  // namespace
