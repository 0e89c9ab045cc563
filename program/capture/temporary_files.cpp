#include "program/capture/temporary_files.h"

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

struct NotedFile {
    char path[PATH_MAX] = {};
};

std::timed_mutex listLock;
NotedFile notedFiles[static_cast<int>(TemporaryFile::count)];
std::atomic<pid_t> encoderPid(0);

NotedFile& noted(TemporaryFile which) {
    return notedFiles[static_cast<int>(which)];
}

}  // namespace

std::unique_lock<std::timed_mutex> holdTemporaryFiles() {
    return std::unique_lock<std::timed_mutex>(listLock);
}

void noteTemporaryFile(TemporaryFile which, const std::string& path) {
    NotedFile& file = noted(which);
    // A path too long to note could not have been made: the system's limit is the same.
    if (path.size() < sizeof file.path) {
        std::memcpy(file.path, path.c_str(), path.size() + 1);
    }
}

void forgetTemporaryFile(TemporaryFile which) {
    std::lock_guard<std::timed_mutex> hold(listLock);
    noted(which).path[0] = '\0';
}

void noteEncoderProcess(pid_t pid) {
    encoderPid = pid;
}

void removeTemporaryFilesAtOnce() {
    // A thread stuck while holding the list must not keep the process alive: after a second the
    // files are removed anyway, which at worst misses one being made at that very moment.
    std::unique_lock<std::timed_mutex> hold(listLock, std::defer_lock);
    (void)hold.try_lock_for(std::chrono::seconds(1));
    // Stopped and gone before its files are removed, or a file it is opening could come back.
    const pid_t pid = encoderPid.exchange(0);
    if (pid > 0 && kill(pid, SIGKILL) == 0) {
        for (int wait = 0; wait < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    for (NotedFile& file : notedFiles) {
        if (file.path[0] != '\0') {
            unlink(file.path);
            file.path[0] = '\0';
        }
    }
}
