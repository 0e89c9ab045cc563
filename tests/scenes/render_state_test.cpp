// The state each renderer hands on: matrix stacks balanced, texture generation off after part
// three, texture unit 0 active after the level meter.
#include "scenes/frame.h"
#include "scenes/level_meter.h"
#include "scenes/part_one.h"
#include "scenes/part_three.h"
#include "scenes/part_two.h"
#include "tests/scenes/scene_fixture.h"

namespace {

using RendererHandOffStateTest = SceneTest;

// The globals that choose what is drawn, set together before each round.
struct Moment {
    int32_t part;
    int32_t slide;
    float animTime;
};

// Covers all three parts. Slides 99 and -1 lie far from the other numbers, and the stacks must
// balance for them too.
const Moment moments[] = {{1, 0, 0.0f},   {1, 6, 40.0f},  {1, 16, 110.0f},
                          {2, 1, 120.0f}, {2, 2, 130.0f}, {3, 1, 240.0f},
                          {3, 5, 260.0f}, {1, 99, 5.0f},  {2, -1, 125.0f}};

// A depth of 1 means that just the base matrix is left, so each push had its pop. The matrix mode
// counts as well, since later matrix calls act on whichever stack is selected.
void expectBalancedStacks(const char* after, const Moment& moment) {
    SCOPED_TRACE(testing::Message()
                 << after << " in part " << moment.part << ", slide " << moment.slide);
    EXPECT_EQ(SceneTest::integerState(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(SceneTest::integerState(GL_TEXTURE_STACK_DEPTH), 1);
    EXPECT_EQ(SceneTest::integerState(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The checks follow the part, the meter and the whole frame in turn, so a failure names the
// renderer that left the state behind.
TEST_F(RendererHandOffStateTest, EveryRendererLeavesTheMatrixStacksAsItFoundThem) {
    for (const Moment& moment : moments) {
        currentPart = moment.part;
        slideIndex = moment.slide;
        animTime = moment.animTime;
        starClock = 0.0f;
        initStars();
        updateStars();
        clearLikeAFrame();
        glEnable(GL_DEPTH_TEST);
        if (moment.part == 1) {
            renderPartOne();
        } else if (moment.part == 2) {
            renderPartTwo();
        } else {
            renderPartThree();
        }
        expectBalancedStacks("the part", moment);
        renderLevelMeter();
        expectBalancedStacks("the level meter", moment);
        renderFrame();
        expectBalancedStacks("the whole frame", moment);
    }
}

TEST_F(RendererHandOffStateTest, PartThreeLeavesTextureGenerationOff) {
    currentPart = 3;
    slideIndex = 1;
    renderFrame();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

TEST_F(RendererHandOffStateTest, LevelMeterLeavesUnitZeroActiveWithTheEmptyTexture) {
    // Unit 1 is made active first, so that finding unit 0 active afterwards proves the meter
    // switched back.
    glActiveTexture(GL_TEXTURE1);
    renderLevelMeter();
    EXPECT_EQ(integerState(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integerState(GL_TEXTURE_BINDING_2D), 0);
    // Bindings belong to a unit, so unit 1 has to be selected to read its own, and unit 0 is
    // selected again afterwards.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(integerState(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
