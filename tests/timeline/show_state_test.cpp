// Keeping and restoring the show's state: a state put back composes the same ticks again, through
// the part switches and the star burst, as a viewer's seek back relies on.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/shared_state.h"
#include "tests/timeline/scripted_music.h"
#include "timeline/schedule.h"
#include "timeline/show_state.h"
#include "timeline/tick.h"

namespace {

// One tick of 44.1 kHz 16-bit stereo.
constexpr uint64_t bytesPerTick = 3528;

// Runs ticks `first` to `last` with the music position and the levels a playing show gives them,
// and the state after each.
std::vector<ShowState> runTicks(int first, int last) {
    std::vector<ShowState> after;
    for (int n = first; n <= last; ++n) {
        const DWORD level = static_cast<DWORD>((n * 37 % 128) | (n * 91 % 128) << 16);
        answerMusicQueries(bytesPerTick * static_cast<uint64_t>(n), level);
        timerTick(0, 0, 0, 0, 0);
        after.push_back(keepShowState());
    }
    return after;
}

TEST(ShowStateTest, RestoredStateComposesTheSameTicksAgain) {
    // From part one's slides through the star burst, into part two and part three to the end.
    struct Case {
        int keptAfterTick;
        int ticksAfter;
    };
    for (const Case& c : {Case{0, 400}, Case{150, 700}, Case{560, 760}}) {
        SCOPED_TRACE(c.keptAfterTick);
        resetShowState();
        initStars();
        runTicks(1, c.keptAfterTick);
        const ShowState kept = keepShowState();
        const std::vector<ShowState> first =
            runTicks(c.keptAfterTick + 1, c.keptAfterTick + c.ticksAfter);
        ASSERT_NE(first.back(), kept);

        restoreShowState(kept);
        EXPECT_EQ(keepShowState(), kept);
        const std::vector<ShowState> again =
            runTicks(c.keptAfterTick + 1, c.keptAfterTick + c.ticksAfter);
        ASSERT_EQ(again.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            ASSERT_EQ(again[i], first[i]) << "tick " << c.keptAfterTick + 1 + i;
        }
    }
}

TEST(ShowStateTest, TheRunPassesThroughEveryPartAndTheEnd) {
    resetShowState();
    initStars();
    const std::vector<ShowState> states = runTicks(1, 1330);
    bool sawStars = false;
    bool sawPart[4] = {};
    for (const ShowState& state : states) {
        sawStars = sawStars || state.starsActive != 0;
        sawPart[state.currentPart] = true;
    }
    EXPECT_TRUE(sawStars);
    EXPECT_TRUE(sawPart[1] && sawPart[2] && sawPart[3]);
    EXPECT_EQ(states.back().quitRequested, 1);
}

}  // namespace
