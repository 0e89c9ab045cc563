#include "timeline/tick.h"

#include "common/shared_state.h"
#include "platform/bass.h"
#include "timeline/star_burst.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

void startTimer() {
    timeSetEvent(tickPeriodMs, tickResolutionMs, timerTick, 0, TIME_PERIODIC);
}

void CALLBACK timerTick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
    // The clocks: single-precision sums.
    animTime = animTime + tickClockIncrement;
    slideTimer = slideTimer + tickClockIncrement;

    // Before the new sample, so a switch out of part two answers the previous tick's position.
    if (currentPart == 2) {
        partTwoStep();
    }
    fadeStep();

    // The samples. Whatever the music library answers is taken, its error value included.
    musicPosition = BASS_ChannelGetPosition(musicStream);
    const DWORD level = BASS_ChannelGetLevel(musicStream);
    levelRight = level >> 16;
    levelLeft = level & 0xFFFFu;

    // Reads currentPart again: the tick that enters part three already runs its schedule.
    positionStep();

    if (starsActive == 1) {
        updateStars();
    }
}
