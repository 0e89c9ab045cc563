#include "program/capture/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "program/capture/temporary_files.h"

namespace {

int framesFolderFd = -1;
int recordingLockFd = -1;
std::string recordingLockPath;

// Tries before giving up on a lock file that keeps being removed under us: each retry means
// another run ended between our open and our lock.
constexpr int lockAttempts = 20;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FNV-1a, 64 bits: names differ in the lock's name unless two names collide, and a collision
// only makes two different recordings in one folder wait for each other.
uint64_t nameHash(const std::string& name) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    return hash;
}

bool othersHoldIt(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool lockFramesFolder(const std::string& folder, std::string& error) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write frames to " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (othersHoldIt(fd)) {
        close(fd);
        error = "cannot write frames to " + folder + ": another davirize run is writing into it";
        return false;
    }
    framesFolderFd = fd;
    return true;
}

int lockedFramesFolder() {
    return framesFolderFd;
}

void unlockFramesFolder() {
    if (framesFolderFd >= 0) {
        close(framesFolderFd);
        framesFolderFd = -1;
    }
}

bool lockRecording(const std::string& target, std::string& error) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, nameHash(baseNameOf(target)));
    const std::string path = folderOf(target) + "/.davirize.lock-" + hash;
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        const auto hold = holdTemporaryFiles();
        struct stat existing;
        if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
            error = "cannot write " + target + ": " + path + " is not a regular file";
            return false;
        }
        // No link is followed; a pipe or a device under the name opens without waiting and is
        // refused below without a byte read or written.
        const int fd =
            open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = "cannot write " + target + ": " +
                    (errno == ELOOP ? std::string("a link stands at ") + path
                                    : std::string(std::strerror(errno)));
            return false;
        }
        struct stat opened;
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            close(fd);
            error = "cannot write " + target + ": " + path + " is not a regular file";
            return false;
        }
        if (othersHoldIt(fd)) {
            close(fd);
            error = "cannot record " + target + ": another davirize run is writing it";
            return false;
        }
        // The run that held it may have removed it between our open and our lock, and a third
        // run may already hold a new file under the name: ours counts only if it is still there.
        struct stat named;
        if (stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            recordingLockFd = fd;
            recordingLockPath = path;
            noteTemporaryFile(TemporaryFile::outputLock, path);
            return true;
        }
        close(fd);
    }
    error = "cannot record " + target + ": its lock file keeps being replaced";
    return false;
}

void unlockRecording() {
    if (recordingLockFd < 0) {
        return;
    }
    // Removed while still held, so that no run can take the old file after it has gone; through
    // the folder it was made in, which may have been renamed since.
    removeTemporaryFile(TemporaryFile::outputLock);
    close(recordingLockFd);
    recordingLockFd = -1;
    recordingLockPath.clear();
}
