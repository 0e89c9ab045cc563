// Implements platform/show_state.h: every global the tick writes, as one plain record.
#include "platform/show_state.h"

#include <cstring>
#include <type_traits>

#include "common/shared_state.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"
#include "timeline/star_burst.h"

namespace {

// Plain floats copied out of the atomic fields of Star.
struct KeptStar {
    float x;
    float y;
    float alpha;
};

// The star speeds are set once at start-up and never change, so they are not kept.
struct KeptShowState {
    float animTime;
    float slideTimer;
    uint64_t musicPosition;
    uint32_t levelLeft;
    uint32_t levelRight;
    int32_t currentPart;
    int32_t slideIndex;
    int32_t fadeLevel;
    uint8_t starsActive;
    uint8_t quitRequested;
    float starClock;
    KeptStar stars[starCount];
};
// Copying to and from raw bytes with memcpy is only defined for a trivially copyable type, so a
// member such as std::vector cannot be added.
static_assert(std::is_trivially_copyable<KeptShowState>::value, "kept as bytes");

}  // namespace

// Each global is read on its own, so the record describes one moment only if no tick runs during
// the copy.
void keepShowState(std::vector<unsigned char>& kept) {
    KeptShowState state;
    state.animTime = animTime;
    state.slideTimer = slideTimer;
    state.musicPosition = musicPosition;
    state.levelLeft = levelLeft;
    state.levelRight = levelRight;
    state.currentPart = currentPart;
    state.slideIndex = slideIndex;
    state.fadeLevel = fadeLevel;
    state.starsActive = starsActive;
    state.quitRequested = quitRequested;
    state.starClock = starClock;
    for (int i = 0; i < starCount; ++i) {
        state.stars[i] = KeptStar{stars[i].x, stars[i].y, stars[i].alpha};
    }
    // Any earlier contents are replaced; the vector ends up exactly one record long, which
    // restoreShowState checks.
    kept.resize(sizeof state);
    std::memcpy(kept.data(), &state, sizeof state);
}

void restoreShowState(const std::vector<unsigned char>& kept) {
    KeptShowState state;
    // An empty vector or one of another length leaves every global as it was.
    if (kept.size() != sizeof state) {
        return;
    }
    std::memcpy(&state, kept.data(), sizeof state);
    animTime = state.animTime;
    slideTimer = state.slideTimer;
    musicPosition = state.musicPosition;
    levelLeft = state.levelLeft;
    levelRight = state.levelRight;
    currentPart = state.currentPart;
    slideIndex = state.slideIndex;
    fadeLevel = state.fadeLevel;
    starsActive = state.starsActive;
    quitRequested = state.quitRequested;
    starClock = state.starClock;
    for (int i = 0; i < starCount; ++i) {
        // Only these three fields are written, so the speeds must already have been set by
        // initStars.
        stars[i].x = state.stars[i].x;
        stars[i].y = state.stars[i].y;
        stars[i].alpha = state.stars[i].alpha;
    }
}
