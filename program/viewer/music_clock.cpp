// Implements program/viewer/music_clock.h over the music's own clock (platform/music_control.h).
#include "program/viewer/music_clock.h"

#include <chrono>

#include "common/show_facts.h"
#include "platform/music_control.h"
#include "platform/show_time.h"

namespace {

bool following = false;

// When the last catch-up came, -1 once a present has measured from it; and how far ahead of the
// sound heard then the frame is presented, averaged over the last frames or so.
int64_t lastCatchUp = -1;
int64_t presentLead = 0;
constexpr int64_t presentLeadSmoothing = 8;

int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void followMusicWithShowTime() {
    enableShowTime();
    playMusicAloudUnderShowTime();
    following = true;
}

bool showTimeFollowsMusic() {
    return following;
}

void catchUpWithMusic() {
    if (!following) {
        return;
    }
    lastCatchUp = steadyNanoseconds();
    advanceShowTimeTo(musicTimeHeard() + presentLead);
}

void musicFramePresented() {
    if (!following || lastCatchUp < 0) {
        return;
    }
    // The ticks run a tick ahead of the frames: a frame cannot show further ahead than that.
    const int64_t taken = steadyNanoseconds() - lastCatchUp;
    lastCatchUp = -1;
    presentLead += (taken - presentLead) / presentLeadSmoothing;
    if (presentLead > tickPeriodNanoseconds) {
        presentLead = tickPeriodNanoseconds;
    }
    if (presentLead < 0) {
        presentLead = 0;
    }
}
