// Implements program/viewer/smooth_frames.h with the last two ticks kept as they ran.
#include "program/viewer/smooth_frames.h"

#include <cstdint>

#include "common/show_facts.h"
#include "platform/show_time.h"
#include "program/viewer/viewer.h"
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

// The moment the next frame shows: the viewer's, or show time, which stands at the frames'
// moment while the ticks run ahead of it.
int64_t nextFrameMoment() {
    return viewerStarted() ? viewerFrameMoment() : showTimeNanoseconds();
}

}  // namespace

void enableSmoothFrames() {
    enabled = true;
    setShowTimeTicksAhead(tickPeriodNanoseconds);
}

bool smoothFramesEnabled() {
    return enabled;
}

void smoothTickDue(int64_t periodNanoseconds) {
    if (!enabled || ticksKept > 0) {
        return;
    }
    ranTicks[1] = RanTick{showTimeNanoseconds() - periodNanoseconds, keepShowState()};
    ticksKept = 1;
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

void smoothFrameNext() {
    if (!enabled || !showTimeEnabled()) {
        return;
    }
    putTickStateBack();
    if (ticksKept < 2) {
        return;
    }
    const RanTick& earlier = ranTicks[0];
    const RanTick& later = ranTicks[1];
    // Two ticks in a row, the show still in the last of them (a seek puts another state back),
    // and the moment between them; anywhere else the frame is the tick's own.
    const int64_t moment = nextFrameMoment();
    if (later.moment - earlier.moment != tickPeriodNanoseconds || moment < earlier.moment ||
        moment >= later.moment || keepShowState() != later.state) {
        return;
    }
    // The blend holds the end back until its moment: the loop ends after the frame before it,
    // as a plain run's does.
    const float fraction = float(double(moment - earlier.moment) / double(tickPeriodNanoseconds));
    putShownStateInPlace(blendShowStates(earlier.state, later.state, fraction));
}
