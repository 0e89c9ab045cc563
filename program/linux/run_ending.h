// How a run ends when a signal asks it to: a closed terminal (SIGHUP), Ctrl-C or Ctrl-\,
// kill's SIGTERM, a timer's SIGALRM, SIGUSR1/2, a limit's SIGXCPU. Each gets the end Ctrl-C
// gets: the show's window is closed as its close box would close it, the capture removes what it
// had begun, one line names the signal, and the program exits with 1.
//
// When no window is there to take the close (before the window exists, during start-up), when
// the run has not ended a short grace after the signal (a thread blocked on a pipe or a slow
// disk), or at a second signal, a watchdog thread ends the run at once: the capture's files are
// removed, the line is written, and the process leaves with _exit(1).
//
// Memory that runs out is no crash either: main() and every other thread end the run through
// endRunOutOfMemory below, with one line and exit code 1.
//
// Signals the program was started with ignored (nohup, a background job) stay ignored. A file-size
// limit is an ordinary write error (EFBIG), reported by the write that met it, and so is a write
// onto a pipe nobody reads (EPIPE); only a SIGPIPE sent by someone else ends the run.
#pragma once

// Installs the handlers and starts the watchdog. Call once, early in main.
void installRunEnding();

// The run is one that writes a recording or frames: a signal before its capture begins says
// that nothing was written.
void announceRunWritesOutput();

// Whether a signal has asked the run to end.
bool runEndRequested();
// The signal that asked, or 0.
int runEndingSignal();

// Ends the run after memory ran out (std::bad_alloc, caught at main's top or escaping any other
// thread): the capture removes what it had begun, one line says so, and the process leaves with
// _exit(1), as the tick thread may still be running.
[[noreturn]] void endRunOutOfMemory();

// The run's outcome is decided and its output settled: from here a signal only ends the process
// at once, with this exit code, should anything on the way out hang.
void settleRun(int exitCode);
