// Implements timeline/show_blend.h over the list of timeline/show_state.h.
#include "timeline/show_blend.h"

#include <cmath>
#include <type_traits>

namespace {

template <typename T>
T between(T earlier, T later, float fraction) {
    if constexpr (std::is_floating_point_v<T>) {
        return earlier + (later - earlier) * fraction;
    } else {
        // Through double: the music position's bytes stay exact far past the show's length.
        const double e = static_cast<double>(earlier);
        const double l = static_cast<double>(later);
        return static_cast<T>(std::llround(e + (l - e) * static_cast<double>(fraction)));
    }
}

// What a frame never mixes: two parts, or the show with its end.
bool partSwitches(const ShowState& earlier, const ShowState& later) {
    return earlier.currentPart != later.currentPart || earlier.quitRequested != later.quitRequested;
}

ShowState kept;
bool inPlace = false;

}  // namespace

ShowState blendShowStates(const ShowState& earlier, const ShowState& later, float fraction) {
    if (!(fraction > 0.0f)) {
        return earlier;
    }
    if (fraction >= 1.0f) {
        return later;
    }
    if (partSwitches(earlier, later)) {
        return earlier;
    }
    // What switches stays the earlier tick's, from the copy; what blends moves in proportion.
    ShowState shown = earlier;
#define DAVIRIZE_BLEND_blends(global) \
    shown.global = between(earlier.global, later.global, fraction);
#define DAVIRIZE_BLEND_switches(global)
#define DAVIRIZE_BLEND(type, global, kind) DAVIRIZE_BLEND_##kind(global)
    DAVIRIZE_SHOW_STATE_GLOBALS(DAVIRIZE_BLEND)
#undef DAVIRIZE_BLEND
#undef DAVIRIZE_BLEND_switches
#undef DAVIRIZE_BLEND_blends
    // A value that starts again rather than moving on (a fade that starts again only falls from
    // there, a clock set back to 0) is the earlier tick's until the later one's moment.
    if (later.fadeLevel > earlier.fadeLevel) {
        shown.fadeLevel = earlier.fadeLevel;
    }
    if (later.animTime < earlier.animTime) {
        shown.animTime = earlier.animTime;
    }
    if (later.slideTimer < earlier.slideTimer) {
        shown.slideTimer = earlier.slideTimer;
    }
    // The burst starts from its own beginning and ends all at once: its stars come with it.
    if (later.starsActive != earlier.starsActive || later.starClock < earlier.starClock) {
        shown.starClock = earlier.starClock;
        return shown;
    }
    for (int i = 0; i < starCount; ++i) {
#define DAVIRIZE_BLEND_STAR(type, field) \
    shown.stars[i].field = between(earlier.stars[i].field, later.stars[i].field, fraction);
        DAVIRIZE_SHOW_STATE_STAR_FIELDS(DAVIRIZE_BLEND_STAR)
#undef DAVIRIZE_BLEND_STAR
    }
    return shown;
}

void putShownStateInPlace(const ShowState& shown) {
    if (!inPlace) {
        kept = keepShowState();
        inPlace = true;
    }
    restoreShowState(shown);
}

void putTickStateBack() {
    if (inPlace) {
        restoreShowState(kept);
        inPlace = false;
    }
}

bool shownStateInPlace() {
    return inPlace;
}
