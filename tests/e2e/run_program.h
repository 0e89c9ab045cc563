// Runs the real program as a child process, the way a person or a script would.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string standardError;
};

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

// As runProgram, sent `signal` (to the program alone) once `delay` has passed, and waited for.
ProgramRun runProgramSignalled(const std::string& program,
                               const std::vector<std::string>& arguments, const std::string& folder,
                               int signal, std::chrono::milliseconds delay);

// A fresh empty folder under the test's temporary folder.
std::string makeTemporaryFolder(const std::string& stem);

// Names of the entries of a folder, sorted; empty when it does not exist.
std::vector<std::string> folderEntries(const std::string& folder);

bool fileExists(const std::string& path);
std::string readWholeFile(const std::string& path);
