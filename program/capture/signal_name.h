// The name a user knows a signal by, for the line that says why a run ended.
#pragma once

#include <string>

// "SIGHUP", "SIGRTMIN+3", or "signal 99" for a number the system has no name for.
std::string signalName(int number);
