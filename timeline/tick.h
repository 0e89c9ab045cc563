// The 20 ms heartbeat of the show.
#pragma once

#include "platform/win32.h"

void startTimer();
void CALLBACK timerTick(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                        DWORD_PTR reserved2);
