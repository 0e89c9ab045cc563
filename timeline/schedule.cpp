#include "timeline/schedule.h"

#include "common/shared_state.h"
#include "timeline/clocks.h"

RelaxedAtomic<int32_t> currentPart{1};
RelaxedAtomic<int32_t> slideIndex{0};
RelaxedAtomic<int32_t> fadeLevel{256};
RelaxedAtomic<uint8_t> starsActive{0};

namespace {

// Byte positions of the decoded music (176,400 bytes per second) that the show is cut to.
// Slide n of part one appears once the music passes partOneSlidePositions[n - 1].
constexpr uint32_t partOneSlidePositions[] = {
    0x00028200, 0x000305E8, 0x00040400, 0x0004FC00, 0x00067A00, 0x0007F200, 0x000FDA00, 0x0010CC00,
    0x00124A00, 0x0012C800, 0x0013C200, 0x0014C400, 0x00163A00, 0x0016B840, 0x0017B200, 0x001BA9FC,
};
constexpr int32_t starBurstSlide = 6;
constexpr uint32_t partTwoStart = 0x001F82DC;
constexpr uint32_t partThreeStart = 0x003F1000;
// Part three opens on slide 1; slide n + 2 appears once the music passes
// partThreeSlidePositions[n].
constexpr uint32_t partThreeSlidePositions[] = {0x00409000, 0x00419000, 0x00431000, 0x00458000};
constexpr uint32_t showEnd = 0x00470000;

constexpr double partTwoSlideSeconds = 3.7;  // compared in double precision, as slideTimer grows
constexpr int32_t partTwoSlideCount = 2;
constexpr int32_t fadeStart = 255;
constexpr int32_t fadeDecrement = 5;

// The start of a new part: its first slide under a full white fade. The fade step of the tick
// after this one begins the ramp down.
void enterPart(int32_t part) {
    currentPart = part;
    slideIndex = 1;
    fadeLevel = fadeStart;
}

void partOnePositionStep(uint64_t position) {
    // Every passed row applies in turn and later rows win, so a jump lands straight on the last
    // passed slide. The result is stored once, so that a frame drawn meanwhile never glimpses
    // an earlier slide; starsActive is set again on every tick past the burst's slide.
    int32_t slide = slideIndex;
    int32_t row = 1;
    for (uint32_t threshold : partOneSlidePositions) {
        if (positionPassed(position, threshold)) {
            slide = row;
            if (row == starBurstSlide) {
                starsActive = 1;
            }
        }
        ++row;
    }
    if (positionPassed(position, partTwoStart)) {
        enterPart(2);
        return;
    }
    slideIndex = slide;
}

void partThreePositionStep(uint64_t position) {
    // As in part one: every passed row applies in turn on a copy, later rows win, and the result
    // is stored once, so that a frame never glimpses a slide between the old and the new.
    int32_t slide = slideIndex;
    int32_t nextSlide = 2;
    for (uint32_t threshold : partThreeSlidePositions) {
        if (positionPassed(position, threshold)) {
            slide = nextSlide;
        }
        ++nextSlide;
    }
    slideIndex = slide;
    if (positionPassed(position, showEnd)) {
        quitRequested = 1;
    }
}

}  // namespace

void partTwoStep() {
    // Worked on a copy and stored once, so that a frame never sees the slide number one past
    // the last before it wraps round.
    int32_t slide = slideIndex;
    if (slideTimer > partTwoSlideSeconds) {
        slideTimer = 0;
        ++slide;
    }
    if (slide > partTwoSlideCount) {
        slide = 1;
    }
    slideIndex = slide;
    // musicPosition still holds the previous tick's sample here, which is why the switch to part
    // three lags the music by one tick.
    if (positionPassed(musicPosition, partThreeStart)) {
        enterPart(3);
    }
}

void fadeStep() {
    int32_t level = fadeLevel;
    if (level > 0) {
        level -= fadeDecrement;
    }
    if (level < 0) {
        level = 0;
    }
    fadeLevel = level;
}

void positionStep() {
    switch (currentPart) {
        case 1:
            partOnePositionStep(musicPosition);
            break;
        case 3:
            partThreePositionStep(musicPosition);
            break;
        default:
            break;
    }
}
