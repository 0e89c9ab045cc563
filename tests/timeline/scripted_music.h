// The tick's world without a shell, a timer or a sound device: the music library answers what
// the test says, and timeSetEvent only records how it was called.
#pragma once

#include <cstdint>

#include "platform/bass.h"
#include "platform/win32.h"

struct RecordedTimer {
    UINT delay;
    UINT resolution;
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    UINT flags;
    int calls;
};

// What the next position and level queries return.
void answerMusicQueries(QWORD position, DWORD level);

// The handles that the position and level queries were asked about, counted.
int positionQueries();
int levelQueries();
DWORD lastQueriedChannel();

const RecordedTimer& recordedTimer();

// Back to the show's state before start-up: every clock, sample and schedule value at its start,
// every answer and count at 0.
void resetShowState();
