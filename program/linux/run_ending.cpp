#include "program/linux/run_ending.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <thread>

#include "program/capture/capture.h"
#include "program/capture/interruption_line.h"
#include "program/capture/signal_name.h"
#include "platform/win32_standin/message_queue.h"

namespace {

// Long enough for a recording to finish its frame and for ffmpeg to close a partial file; short
// enough that someone pressing Ctrl-C does not wonder whether it was heard.
constexpr int graceSeconds = 3;

// Signals whose default action ends the process and that a user, a terminal, a timer or a limit
// sends; not the ones that report a fault of the program itself (SIGSEGV, SIGABRT, ...), whose
// default action must keep its core dump. The real-time signals are added at run time.
const int endingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                             SIGPIPE, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU, SIGSTKFLT};

sigset_t handledSignals;
sem_t watchdogWake;

// Written by the handler, read by the watchdog and main.
std::atomic<int> endingSignal(0);
std::atomic<int> signalsReceived(0);
std::atomic<bool> windowTakesClose(false);
std::atomic<bool> settled(false);
std::atomic<bool> writesOutput(false);
std::atomic<int> settledExitCode(0);
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free flags");

void onEndingSignal(int number, siginfo_t* info, void*) {
    // A write onto a pipe nobody reads raises SIGPIPE in the writer itself; the write then fails
    // with EPIPE, and its caller reports that as the error it is.
    if (number == SIGPIPE && info != nullptr && info->si_code == SI_USER &&
        info->si_pid == getpid()) {
        return;
    }
    const int savedErrno = errno;
    if (signalsReceived.fetch_add(1) == 0) {
        endingSignal = number;
        captureSignalReceived(number);
        windowTakesClose = requestCloseFromSignal();
    }
    sem_post(&watchdogWake);
    errno = savedErrno;
}

// False when the grace ran out; true when something woke the watchdog again first.
bool wokenWithin(int seconds) {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += seconds;
    for (;;) {
        if (sem_clockwait(&watchdogWake, CLOCK_MONOTONIC, &deadline) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

void waitForWake() {
    while (sem_wait(&watchdogWake) != 0 && errno == EINTR) {
    }
}

[[noreturn]] void endAtOnce() {
    if (settled) {
        _exit(settledExitCode);
    }
    const int number = endingSignal;
    if (!abandonCapture(number)) {
        sayInterruptionOnce("interrupted by " + signalName(number) +
                            (writesOutput ? "; nothing was written" : ""));
    }
    _exit(1);
}

// Sleeps until the first signal; then gives the show's own ending a grace when a window is
// there to take the close, and ends the process itself when the grace runs out or another
// signal comes.
void watchOverTheEnd() {
    waitForWake();
    if (!settled && windowTakesClose) {
        (void)wokenWithin(graceSeconds);
    }
    endAtOnce();
}

// Any other exception that escapes is a fault of the program and ends it as before, with its core
// dump.
std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void endOnTerminate() {
    if (const std::exception_ptr escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::bad_alloc&) {
            endRunOutOfMemory();
        } catch (...) {
        }
    }
    if (previousTerminate != nullptr) {
        previousTerminate();
    }
    std::abort();
}

}  // namespace

void installRunEnding() {
    // Memory that runs out on another thread ends the run as on the main thread (main()).
    previousTerminate = std::set_terminate(endOnTerminate);
    sigemptyset(&handledSignals);
    struct sigaction current;
    auto addIfNotIgnored = [&current](int number) {
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&handledSignals, number);
        }
    };
    for (int number : endingSignals) {
        addIfNotIgnored(number);
    }
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        addIfNotIgnored(number);
    }
    sem_init(&watchdogWake, 0, 0);

    // The watchdog never takes a signal itself: it must stay free to end the run.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &handledSignals, &previous);
    std::thread(watchOverTheEnd).detach();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = onEndingSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    action.sa_mask = handledSignals;
    for (int number = 1; number < NSIG; ++number) {
        if (sigismember(&handledSignals, number) == 1) {
            sigaction(number, &action, nullptr);
        }
    }
    // A file-size limit fails the write that meets it with EFBIG instead of killing the run;
    // ffmpeg inherits this and fails the same way.
    signal(SIGXFSZ, SIG_IGN);
}

void announceRunWritesOutput() {
    writesOutput = true;
}

bool runEndRequested() {
    return signalsReceived > 0;
}

int runEndingSignal() {
    return endingSignal;
}

void endRunOutOfMemory() {
    if (!abandonCaptureFor("out of memory")) {
        sayInterruptionOnce(std::string("out of memory") +
                            (writesOutput ? "; nothing was written" : ""));
    }
    _exit(1);
}

void settleRun(int exitCode) {
    settledExitCode = exitCode;
    settled = true;
}
