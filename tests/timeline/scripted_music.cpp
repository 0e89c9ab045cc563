/*
 * Defines timeSetEvent and the BASS functions itself, so the code under test gets prepared answers
 * and leaves counts and arguments in the variables below. Call resetShowState first and
 * answerMusicQueries after it, because the reset sets the answers back to 0 as well.
 */
#include "tests/timeline/scripted_music.h"

#include "timeline/star_burst.h"
#include "common/shared_state.h"
#include "timeline/clocks.h"
#include "timeline/schedule.h"

namespace {

QWORD positionAnswer = 0;
DWORD levelAnswer = 0;
int positionCount = 0;
int levelCount = 0;
DWORD queriedChannel = 0;
RecordedTimer timer = {};

}  // namespace

void answerMusicQueries(QWORD position, DWORD level) {
    positionAnswer = position;
    levelAnswer = level;
}

int positionQueries() {
    return positionCount;
}
int levelQueries() {
    return levelCount;
}
DWORD lastQueriedChannel() {
    return queriedChannel;
}
const RecordedTimer& recordedTimer() {
    return timer;
}

void resetShowState() {
    animTime = 0.0f;
    slideTimer = 0.0f;
    musicPosition = 0;
    levelLeft = 0;
    levelRight = 0;
    musicStream = 0;
    // The part and fadeLevel are the two values that do not start at zero.
    currentPart = 1;
    slideIndex = 0;
    fadeLevel = 256;
    starsActive = 0;
    quitRequested = 0;
    starClock = 0.0f;
    positionAnswer = 0;
    levelAnswer = 0;
    positionCount = 0;
    levelCount = 0;
    queriedChannel = 0;
    timer = {};
}

MMRESULT WINAPI timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                             UINT flags) {
    // The old count is read before the record is replaced, so a second call leaves its own
    // arguments and calls = 2. The callback is not run from here.
    timer = {delay, resolution, callback, user, flags, timer.calls + 1};
    // Non-zero, because 0 means failure for timeSetEvent.
    return 1;
}

BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) {
    return TRUE;
}
HSTREAM BASS_StreamCreateFile(BOOL, const void*, DWORD, DWORD, DWORD) {
    return 0;
}
BOOL BASS_Start() {
    return TRUE;
}
BOOL BASS_StreamPlay(HSTREAM, BOOL, DWORD) {
    return TRUE;
}

QWORD BASS_ChannelGetPosition(DWORD channel) {
    ++positionCount;
    queriedChannel = channel;
    return positionAnswer;
}

DWORD BASS_ChannelGetLevel(DWORD channel) {
    ++levelCount;
    // Shared by both queries, so lastQueriedChannel gives the channel of whichever came later.
    queriedChannel = channel;
    return levelAnswer;
}
