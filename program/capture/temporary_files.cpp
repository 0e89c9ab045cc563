#include "program/capture/temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A file is removed through the folder it was made in, opened when it is noted: a folder renamed
// or moved meanwhile still has the file, where its old path no longer leads.
struct NotedFile {
    int folder = AT_FDCWD;
    char name[PATH_MAX] = {};  // in `folder`; empty when nothing is noted
};

std::timed_mutex listLock;
NotedFile notedFiles[static_cast<int>(TemporaryFile::count)];
std::atomic<pid_t> encoderPid(0);

NotedFile& noted(TemporaryFile which) {
    return notedFiles[static_cast<int>(which)];
}

// Lets go of the file's folder and forgets the file; the caller holds the list.
void clear(NotedFile& file) {
    if (file.folder != AT_FDCWD) {
        close(file.folder);
        file.folder = AT_FDCWD;
    }
    file.name[0] = '\0';
}

}  // namespace

std::unique_lock<std::timed_mutex> holdTemporaryFiles() {
    return std::unique_lock<std::timed_mutex>(listLock);
}

void noteTemporaryFile(TemporaryFile which, const std::string& path) {
    NotedFile& file = noted(which);
    clear(file);
    // A path too long to note could not have been made: the system's limit is the same.
    if (path.size() >= sizeof file.name) {
        return;
    }
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened (out of descriptors) leaves the path to remove it by.
    const std::string name = fd < 0 ? path : path.substr(slash + 1);
    file.folder = fd < 0 ? AT_FDCWD : fd;
    std::memcpy(file.name, name.c_str(), name.size() + 1);
}

void forgetTemporaryFile(TemporaryFile which) {
    std::lock_guard<std::timed_mutex> hold(listLock);
    clear(noted(which));
}

void removeTemporaryFile(TemporaryFile which) {
    std::lock_guard<std::timed_mutex> hold(listLock);
    NotedFile& file = noted(which);
    if (file.name[0] != '\0') {
        unlinkat(file.folder, file.name, 0);
    }
    clear(file);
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
        if (file.name[0] != '\0') {
            unlinkat(file.folder, file.name, 0);
            file.name[0] = '\0';
        }
    }
}
