// Implements program/viewer/smooth_frames.h with the last two ticks kept as they ran.
#include "program/viewer/smooth_frames.h"

#include <cstdint>

#include "common/show_facts.h"
#include "platform/show_time.h"
#include "timeline/show_blend.h"

namespace {

bool enabled = false;

struct RanTick {
    int64_t moment;
    ShowState state;
};
// The one before the last and the last tick that ran.
RanTick ranTicks[2];
int ticksKept = 0;

}  // namespace

void enableSmoothFrames() {
    enabled = true;
}

bool smoothFramesEnabled() {
    return enabled;
}

void smoothTickRan() {
    if (!enabled) {
        return;
    }
    ranTicks[0] = ranTicks[1];
    ranTicks[1] = RanTick{showTimeNanoseconds(), keepShowState()};
    ticksKept = ticksKept < 2 ? ticksKept + 1 : 2;
}

void smoothFrameDone() {
    putTickStateBack();
}

void smoothFrameNext(bool paused) {
    if (!enabled || !showTimeEnabled()) {
        return;
    }
    putTickStateBack();
    if (paused || ticksKept < 2) {
        return;
    }
    const RanTick& earlier = ranTicks[0];
    const RanTick& later = ranTicks[1];
    const int64_t now = showTimeNanoseconds();
    // Two ticks in a row, the show still in the last of them (a seek puts another state back),
    // and the moment between them. The end is never held back: the loop looks at it.
    if (later.moment - earlier.moment != tickPeriodNanoseconds || now < later.moment ||
        now - later.moment >= tickPeriodNanoseconds || later.state.quitRequested != 0 ||
        keepShowState() != later.state) {
        return;
    }
    const float fraction = float(double(now - later.moment) / double(tickPeriodNanoseconds));
    putShownStateInPlace(blendShowStates(earlier.state, later.state, fraction));
}
