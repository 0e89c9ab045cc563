#include "tests/e2e/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdlib>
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
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
};
MadeFolders madeFolders;

// How a run is stopped from outside: SIGINT to its process group once its standard error holds
// `interruptWhen`, as a terminal's Ctrl-C would; or `signal` to the program alone once `delay`
// has passed.
struct Interruption {
    std::string interruptWhen;
    int signal = 0;
    std::chrono::milliseconds delay{0};
};

ProgramRun runChild(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder, const std::string& pathVariable, bool keepDisplay,
                    const Interruption& interruption) {
    const std::string& interruptWhen = interruption.interruptWhen;
    ProgramRun run;
    char errorTemplate[] = "/tmp/davirize-e2e-stderr-XXXXXX";
    const int errorFd = mkstemp(errorTemplate);
    if (errorFd < 0) {
        return run;
    }
    std::vector<std::string> argvStrings = {program};
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argvStrings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        if (!interruptWhen.empty()) {
            setpgid(0, 0);
        }
        const int nullFd = open("/dev/null", O_RDWR);
        dup2(nullFd, 0);
        dup2(nullFd, 1);
        dup2(errorFd, 2);
        if (chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        if (!pathVariable.empty()) {
            setenv("PATH", pathVariable.c_str(), 1);
        }
        if (!keepDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(errorFd);
    if (pid > 0 && !interruptWhen.empty()) {
        for (int wait = 0; wait < 600; ++wait) {
            if (readWholeFile(errorTemplate).find(interruptWhen) != std::string::npos) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(-pid, SIGINT);
    }
    if (pid > 0 && interruption.signal != 0) {
        std::this_thread::sleep_for(interruption.delay);
        kill(pid, interruption.signal);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.standardError = readWholeFile(errorTemplate);
    unlink(errorTemplate);
    return run;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, const std::string& pathVariable,
                      bool keepDisplay) {
    return runChild(program, arguments, folder, pathVariable, keepDisplay, {});
}

ProgramRun runProgramInterrupted(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& folder, const std::string& startedWhen) {
    return runChild(program, arguments, folder, "", false, {startedWhen, 0, {}});
}

ProgramRun runProgramSignalled(const std::string& program,
                               const std::vector<std::string>& arguments, const std::string& folder,
                               int signal, std::chrono::milliseconds delay) {
    return runChild(program, arguments, folder, "", false, {"", signal, delay});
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

std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
