/*
 * Turns a signal number into text, trying the real-time range first, then the C library's
 * abbreviation, then the bare number.
 */
#include "program/capture/signal_name.h"

#include <signal.h>
#include <string.h>

std::string signalName(int number) {
    if (number >= SIGRTMIN && number <= SIGRTMAX) {
        return number == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN+" + std::to_string(number - SIGRTMIN);
    }
    const char* abbreviation = sigabbrev_np(number);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation
                                   : "signal " + std::to_string(number);
}
