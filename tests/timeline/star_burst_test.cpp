/*
 * Checks the star burst by setting it up afresh and stepping updateStars by hand, with no timer or
 * drawing. The stars, starClock and starsActive are globals shared by the tests, so each test
 * begins with resetBurst.
 */
#include <gtest/gtest.h>

#include "timeline/star_burst.h"
#include "timeline/schedule.h"

namespace {

void resetBurst() {
    starClock = 0.0f;
    starsActive = 1;
    initStars();
}

TEST(StarBurstTest, SpeedsComeFromTheClassicGeneratorFromStateOne) {
    resetBurst();
    const float firstSpeeds[] = {51.0f, 117.0f, 224.0f, 230.0f, 99.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stars[i].speed, firstSpeeds[i]) << "star " << i;
    }
    // Both bounds start outside the expected range of 11 to 367, so real speeds replace them.
    float lowest = 1000.0f;
    float highest = 0.0f;
    for (const Star& star : stars) {
        lowest = std::min(lowest, star.speed);
        highest = std::max(highest, star.speed);
        EXPECT_EQ(star.x, 0.0f);
        EXPECT_EQ(star.y, 0.0f);
        EXPECT_EQ(star.alpha, 255.0f);
    }
    EXPECT_EQ(lowest, 11.0f);
    EXPECT_EQ(highest, 367.0f);
}

TEST(StarBurstTest, SetUpTwiceGivesTheSameSpeeds) {
    resetBurst();
    const float lastSpeed = stars[starCount - 1].speed;
    // The generator has to restart here; if it ran on from the first set-up, the last speed would
    // differ.
    initStars();
    EXPECT_EQ(stars[starCount - 1].speed, lastSpeed);
}

TEST(StarBurstTest, FirstUpdatePlacesTheFirstStarOnTheSpiral) {
    resetBurst();
    updateStars();
    EXPECT_EQ(starClock, 0.5f);
    EXPECT_NEAR(stars[0].x, 0.01802, 0.00001);
    EXPECT_NEAR(stars[0].y, 0.01805, 0.00001);
    // One update takes 1.7 off the alpha: 255 - 1.7 = 253.3.
    EXPECT_FLOAT_EQ(stars[0].alpha, 253.3f);
    EXPECT_EQ(starsActive, 1);
}

TEST(StarBurstTest, UpdateHundredFiftyOneClearsTheFlagAndStillMovesEveryStar) {
    resetBurst();
    // 150 updates take off 150 * 1.7 = 255, but float rounding leaves the alpha a trace above 0,
    // so the flag falls one update later.
    for (int update = 0; update < 150; ++update) {
        updateStars();
    }
    EXPECT_EQ(starsActive, 1);
    EXPECT_GT(stars[0].alpha, 0.0f);
    EXPECT_LT(stars[0].alpha, 0.001f);

    const float lastX = stars[starCount - 1].x;
    updateStars();
    EXPECT_EQ(starsActive, 0);
    EXPECT_NEAR(stars[0].alpha, -1.7f, 0.001f);
    // The last star must move too: clearing the flag may not cut the pass over the stars short.
    EXPECT_NE(stars[starCount - 1].x, lastX);
    EXPECT_NEAR(stars[starCount - 1].alpha, -1.7f, 0.001f);
}

}  // namespace
