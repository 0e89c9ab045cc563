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

// A switch between the two ticks, or a value that starts again rather than moving on.
bool startsAgain(const ShowState& earlier, const ShowState& later) {
#define DAVIRIZE_SWITCHED_blends(global) false
#define DAVIRIZE_SWITCHED_switches(global) earlier.global != later.global
#define DAVIRIZE_SWITCHED(type, global, kind) \
    if (DAVIRIZE_SWITCHED_##kind(global)) {   \
        return true;                          \
    }
    DAVIRIZE_SHOW_STATE_GLOBALS(DAVIRIZE_SWITCHED)
#undef DAVIRIZE_SWITCHED
#undef DAVIRIZE_SWITCHED_switches
#undef DAVIRIZE_SWITCHED_blends
    // The fade only falls while it runs and the clocks only grow between resets.
    return later.fadeLevel > earlier.fadeLevel || later.slideTimer < earlier.slideTimer ||
           later.animTime < earlier.animTime || later.starClock < earlier.starClock;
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
    if (startsAgain(earlier, later)) {
        return earlier;
    }
    ShowState shown = earlier;
#define DAVIRIZE_BLEND_blends(global) \
    shown.global = between(earlier.global, later.global, fraction);
#define DAVIRIZE_BLEND_switches(global)
#define DAVIRIZE_BLEND(type, global, kind) DAVIRIZE_BLEND_##kind(global)
    DAVIRIZE_SHOW_STATE_GLOBALS(DAVIRIZE_BLEND)
#undef DAVIRIZE_BLEND
#undef DAVIRIZE_BLEND_switches
#undef DAVIRIZE_BLEND_blends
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
