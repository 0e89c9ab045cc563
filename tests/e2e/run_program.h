// Runs the real program as a child process, the way a person or a script would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ProgramRun {
    int exitCode = -1;      // -1 when it did not exit normally
    int killedBy = 0;       // the signal that ended it, when one did
    bool timedOut = false;  // still running at the time limit, and killed
    std::string standardError;
};

// How the child is started, beyond its arguments and folder.
struct RunSetup {
    std::string pathVariable;  // replaces PATH when not empty
    bool keepDisplay = false;  // DISPLAY and WAYLAND_DISPLAY are removed unless kept
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child, in order
    long long fileSizeLimit = -1;      // RLIMIT_FSIZE in bytes; -1 leaves the limit as it is
    long long addressSpaceLimit = -1;  // RLIMIT_AS in bytes (ulimit -v); -1 leaves it as it is
    enum class Output { discarded, closed, file } standardOutput = Output::discarded;
    std::string outputFile;  // standard output's file for Output::file
    bool ownProcessGroup = false;
};

// A child started by startProgram; finishProgram waits for it and removes what it made.
struct RunningProgram {
    pid_t pid = -1;
    std::string errorPath;  // its standard error, a temporary file
    std::chrono::steady_clock::time_point started;
};

RunningProgram startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& folder, const RunSetup& setup = {});
// Whether `condition` came true within `limit`; it is asked again every few milliseconds.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(60));
// Whether its standard error came to hold `text` within `limit`.
bool waitForStandardError(const RunningProgram& running, const std::string& text,
                          std::chrono::milliseconds limit = std::chrono::seconds(60));
// Whether `signal` is in the signal set `field` of /proc/PID/status: SigCgt, the signals it
// catches; ShdPnd, those sent to the process and not yet taken by any of its threads.
bool signalInSet(pid_t pid, const char* field, int signal);
// Waits for it to exit, killing it (SIGKILL, timedOut) once `limit` has passed since its start.
ProgramRun finishProgram(RunningProgram& running,
                         std::chrono::seconds limit = std::chrono::seconds(300));

// Runs `program` with `arguments` in `folder`, standard input from /dev/null, standard output
// discarded. `pathVariable`, when not empty, replaces PATH. DISPLAY and WAYLAND_DISPLAY are
// removed unless `keepDisplay`.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& pathVariable = "",
                      bool keepDisplay = false);

// As runProgram, in a process group of its own, sent SIGINT as a terminal's Ctrl-C would once its
// standard error holds `startedWhen` (waiting at most 60 s for it), and waited for.
ProgramRun runProgramInterrupted(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& folder, const std::string& startedWhen);

// A fresh empty folder under the test's temporary folder.
std::string makeTemporaryFolder(const std::string& stem);

// Names of the entries of a folder, sorted; empty when it does not exist.
std::vector<std::string> folderEntries(const std::string& folder);

bool fileExists(const std::string& path);
std::string readWholeFile(const std::string& path);
