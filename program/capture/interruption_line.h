// The one line that says a signal ended the run. The show's thread and the watchdog that ends a
// stuck run (program/linux/run_ending.h) may both come to write it: the first writes it, and the
// other waits until it is out, so that neither ends the process under the other's half-written
// line and it is never written twice.
#pragma once

#include <string>

// Writes "davirize: MESSAGE" and a newline to stderr unless the line was written already.
void sayInterruptionOnce(const std::string& message);
