/*
 * Runs a program as a child process for the end-to-end tests and reports how it ended. A run has
 * two halves: startProgram forks the child with its standard error going to a temporary file, and
 * finishProgram reaps it, reads that file back and deletes it, so a started run must be finished.
 * In between, a test can poll the child through that file or /proc and send it signals. Folders
 * made for the tests go into one list shared by the whole test program.
 */
#include "tests/e2e/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Every folder handed out is removed with everything in it when the test program ends, whether
// its tests passed or failed.
struct MadeFolders {
    std::vector<std::string> folders;
    ~MadeFolders() {
        for (const std::string& folder : folders) {
            // With an error code, a failed removal does not throw: an exception leaving a
            // destructor would end the program with the remaining folders still there.
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};
MadeFolders madeFolders;

}  // namespace

RunningProgram startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& folder, const RunSetup& setup) {
    RunningProgram running;
    char errorTemplate[] = "/tmp/davirize-e2e-stderr-XXXXXX";
    const int errorFd = mkstemp(errorTemplate);
    if (errorFd < 0) {
        return running;
    }
    running.errorPath = errorTemplate;
    std::vector<std::string> argvStrings = {program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    // These pointers reach into argvStrings, which must not change from here until execv.
    std::vector<char*> argv;
    for (std::string& argument : argvStrings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // finishProgram measures its limit from here, not from its own call: with a limit of 60
    // seconds, a test that first waits 50 leaves the run 10.
    running.started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (setup.ownProcessGroup) {
            setpgid(0, 0);
        }
        const int nullFd = open("/dev/null", O_RDWR);
        dup2(nullFd, 0);
        if (setup.standardOutput == RunSetup::Output::file) {
            const int outputFd = open(setup.outputFile.c_str(), O_WRONLY);
            dup2(outputFd, 1);
            close(outputFd);
        } else {
            dup2(nullFd, 1);
        }
        dup2(errorFd, 2);
        close(nullFd);
        close(errorFd);
        if (setup.standardOutput == RunSetup::Output::closed) {
            close(1);
        }
        if (chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        if (!setup.pathVariable.empty()) {
            setenv("PATH", setup.pathVariable.c_str(), 1);
        }
        if (!setup.keepDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        // Set after the display variables are removed, so a test can drop the inherited DISPLAY
        // and still name its own.
        for (const auto& variable : setup.environment) {
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
        if (setup.fileSizeLimit >= 0) {
            const rlimit limit = {rlim_t(setup.fileSizeLimit), rlim_t(setup.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setup.addressSpaceLimit >= 0) {
            const rlimit limit = {rlim_t(setup.addressSpaceLimit), rlim_t(setup.addressSpaceLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        // No PATH search is made, and a relative path is resolved from the folder changed to
        // above. execv returns only on failure; _exit then skips the destructor of madeFolders,
        // which in this child would delete folders the tests still use.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(errorFd);
    // After a failed fork this is -1: finishProgram then skips the waiting but still removes the
    // error file.
    running.pid = pid;
    return running;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tried before the deadline is looked at, so it runs at least once, even with
    // a limit of zero.
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool waitForStandardError(const RunningProgram& running, const std::string& text,
                          std::chrono::milliseconds limit) {
    return waitUntil(
        [&running, &text] {
            // The whole file is read again at each poll, so text that arrives in two writes is
            // still found.
            return readWholeFile(running.errorPath).find(text) != std::string::npos;
        },
        limit);
}

bool signalInSet(pid_t pid, const char* field, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string label = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, label.size(), label) == 0) {
            // Hexadecimal, bit n - 1 for signal n.
            const unsigned long long set = std::stoull(line.substr(label.size()), nullptr, 16);
            // SIGINT is 2, so a field of 4002 shifted right by 1 gives 2001, whose lowest bit is
            // set; 4000, SIGTERM alone, gives 2000 and false.
            return (set >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

ProgramRun finishProgram(RunningProgram& running, std::chrono::seconds limit) {
    ProgramRun run;
    if (running.pid > 0) {
        int status = 0;
        for (;;) {
            const pid_t waited = waitpid(running.pid, &status, WNOHANG);
            if (waited == running.pid || (waited < 0 && errno != EINTR)) {
                break;
            }
            if (std::chrono::steady_clock::now() - running.started > limit) {
                // SIGKILL cannot be caught or blocked, and ends even a stopped process, so the
                // wait without WNOHANG returns.
                kill(running.pid, SIGKILL);
                run.timedOut = true;
                waitpid(running.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            run.killedBy = WTERMSIG(status);
        }
        running.pid = -1;
    }
    if (!running.errorPath.empty()) {
        run.standardError = readWholeFile(running.errorPath);
        unlink(running.errorPath.c_str());
        running.errorPath.clear();
    }
    return run;
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& pathVariable,
                      bool keepDisplay) {
    RunSetup setup;
    setup.pathVariable = pathVariable;
    setup.keepDisplay = keepDisplay;
    RunningProgram running = startProgram(program, arguments, folder, setup);
    return finishProgram(running);
}

ProgramRun runProgramInterrupted(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& folder, const std::string& startedWhen) {
    RunSetup setup;
    setup.ownProcessGroup = true;
    RunningProgram running = startProgram(program, arguments, folder, setup);
    if (running.pid > 0) {
        waitForStandardError(running, startedWhen);
        // The negative id reaches the whole group, the program and the children it started in it,
        // as Ctrl-C in a terminal does. It relies on ownProcessGroup having made the child its
        // group's leader.
        kill(-running.pid, SIGINT);
    }
    return finishProgram(running);
}

std::string makeTemporaryFolder(const std::string& stem) {
    std::string pattern = testing::TempDir() + "davirize-" + stem + "-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (mkdtemp(path.data()) == nullptr) {
        return std::string();
    }
    madeFolders.folders.push_back(path.data());
    return path.data();
}

// A folder that cannot be opened gives the same empty list as an empty one. Hidden names are kept,
// so leftover dot files show up, and sorting makes lists comparable, since readdir promises no
// order.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool fileExists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A file that cannot be opened reads as empty, which lets a caller poll for one that does not
// exist yet.
std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
