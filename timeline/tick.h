// The 20 ms heartbeat of the show.
#pragma once

#include "common/show_facts.h"
#include "platform/win32.h"

// The timer resolution the show asks for, in milliseconds (the period is tickPeriodMs).
constexpr UINT tickResolutionMs = 10;

// Starts the periodic timer that calls timerTick; the timer is never stopped.
void startTimer();

// One tick: advances the clocks, runs the schedule around a fresh sample of the music's
// position and levels, and moves the stars while the burst is on. Its arguments are ignored.
void CALLBACK timerTick(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                        DWORD_PTR reserved2);
