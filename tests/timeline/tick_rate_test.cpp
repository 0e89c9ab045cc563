// How fast the show's clocks run, seen the way a viewer sees it: the real timer that startTimer
// asks for, under show time (as in a headless run), moves the animation on by 10 units a second.
#include <gtest/gtest.h>

#include "platform/show_time.h"
#include "timeline/clocks.h"
#include "timeline/tick.h"

namespace {

TEST(TickRateTest, OneSecondOfShowTimeIsFiftyTicksOfTheAnimationClock) {
    enableShowTime();
    startTimer();
    for (int frame = 0; frame < 60; ++frame) {
        advanceShowTime(1.0 / 60.0);
    }
    // Fifty single-precision additions of 0.2: ten units, short by the float rounding.
    EXPECT_FLOAT_EQ(animTime, 9.999995f);
    advanceShowTime(0.5);
    EXPECT_FLOAT_EQ(animTime, 14.999993f);
}

}  // namespace
