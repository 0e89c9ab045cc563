// The output-file contract (program/output_file/output_file.h) on Linux.
#include "program/output_file/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The folder relative names start from (output_file.h): the working folder until the program
// keeps the one it was started in.
int startingFolder = AT_FDCWD;

// Tries before giving up on finding a free temporary name: each clash is a file someone else
// made under a random name, so more than a few means something is making them on purpose.
constexpr int namingAttempts = 100;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

uint64_t randomBits() {
    uint64_t bits = 0;
    if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == ssize_t(sizeof bits)) {
        return bits;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    static uint64_t counter = 0;
    return uint64_t(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ uint64_t(getpid()) << 32 ^ ++counter;
}

// A hidden name beside `path` that does not grow with the target's, so a target of any length
// the file system allows has room for it. O_EXCL makes it ours, not a guess's.
std::string temporaryNameBeside(const std::string& path) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint64_t bits = randomBits();
    std::string name = folderOf(path) + "/.davirize.partial-";
    for (int i = 0; i < 6; ++i) {
        name += letters[bits % (sizeof letters - 1)];
        bits /= sizeof letters - 1;
    }
    return name;
}

// Creates a new file (0666) or folder (0777) beside `path`; the user's umask takes from those
// what it takes from any new file. -1 (a file descriptor, or 0 for a folder) with errno set.
int createBeside(const std::string& path, bool folder, std::string& temporary) {
    for (int attempt = 0; attempt < namingAttempts; ++attempt) {
        temporary = temporaryNameBeside(path);
        const int result = folder ? mkdirat(startingFolder, temporary.c_str(), 0777)
                                  : openat(startingFolder, temporary.c_str(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (result >= 0 || errno != EEXIST) {
            return result;
        }
    }
    return -1;
}

OutputStatus failure(const std::string& path, const std::string& reason, std::string& error) {
    error = "cannot write " + path + ": " + reason;
    return OutputStatus::failed;
}

OutputStatus failure(const std::string& path, int errorNumber, std::string& error) {
    return failure(path, std::strerror(errorNumber), error);
}

// 0, or the errno that stopped the writing. A write that takes nothing without a reason counts
// as the device failing, so every caller reports one failure the same way.
int writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        data += written;
        size -= size_t(written);
    }
    return 0;
}

// A rename that fails when something has the new name. Without kernel or file-system support
// for that, a hard link does the same for a file; a folder cannot be linked and is renamed,
// which takes the place of an empty folder only.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    const int at = startingFolder;
    if (renameat2(at, from.c_str(), at, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    struct stat info;
    if (fstatat(at, from.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
        return renameat(at, from.c_str(), at, to.c_str()) == 0 ? 0 : errno;
    }
    if (linkat(at, from.c_str(), at, to.c_str(), 0) != 0) {
        return errno;
    }
    unlinkat(at, from.c_str(), 0);
    return 0;
}

void removeTemporary(const std::string& temporary) {
    unlinkat(startingFolder, temporary.c_str(), 0);
}

}  // namespace

bool keepStartingFolder(std::string& error) {
    const int fd = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open the folder it was started in: ") + std::strerror(errno);
        return false;
    }
    if (startingFolder != AT_FDCWD) {
        close(startingFolder);
    }
    startingFolder = fd;
    return true;
}

OutputStatus checkOutputPlace(const std::string& path, ExistingFile existing, std::string& error) {
    struct stat info;
    if (fstatat(startingFolder, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return OutputStatus::ok;
    }
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISLNK(info.st_mode)    ? "a symbolic link"
                           : S_ISDIR(info.st_mode)  ? "a folder"
                           : S_ISFIFO(info.st_mode) ? "a named pipe"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "a device";
        failure(path, std::string("it is ") + kind + ", not a regular file; it is never replaced",
                error);
        return OutputStatus::notAFile;
    }
    if (existing == ExistingFile::kept) {
        failure(path, "it exists", error);
        return OutputStatus::exists;
    }
    return OutputStatus::ok;
}

OutputStatus writeOutputFile(const std::string& path, const uint8_t* data, size_t size,
                             ExistingFile existing, std::string& error) {
    OutputStatus status = checkOutputPlace(path, existing, error);
    if (status != OutputStatus::ok) {
        return status;
    }
    std::string temporary;
    const int fd = createBeside(path, false, temporary);
    if (fd < 0) {
        return failure(path, errno, error);
    }
    int reason = writeAll(fd, data, size);
    if (close(fd) != 0 && reason == 0) {
        reason = errno;
    }
    if (reason != 0) {
        removeTemporary(temporary);
        return failure(path, reason, error);
    }
    status = moveIntoPlace(temporary, path, existing, error);
    if (status != OutputStatus::ok) {
        removeTemporary(temporary);
    }
    return status;
}

OutputStatus moveIntoPlace(const std::string& from, const std::string& path, ExistingFile existing,
                           std::string& error) {
    const OutputStatus status = checkOutputPlace(path, existing, error);
    if (status != OutputStatus::ok) {
        return status;
    }
    if (existing == ExistingFile::replaced) {
        // rename replaces a name, never what a link planted under it since the check points to.
        return renameat(startingFolder, from.c_str(), startingFolder, path.c_str()) == 0
                   ? OutputStatus::ok
                   : failure(path, errno, error);
    }
    // The name is taken only if nobody took it since the check above.
    const int reason = renameWithoutReplacing(from, path);
    if (reason == EEXIST) {
        failure(path, "it exists", error);
        return OutputStatus::exists;
    }
    return reason == 0 ? OutputStatus::ok : failure(path, reason, error);
}

bool createFileBeside(const std::string& path, std::string& temporary, std::string& error) {
    const int fd = createBeside(path, false, temporary);
    if (fd < 0) {
        failure(path, errno, error);
        return false;
    }
    close(fd);
    return true;
}

bool createFolderBeside(const std::string& path, std::string& folder, std::string& error) {
    if (createBeside(path, true, folder) != 0) {
        failure(path, errno, error);
        return false;
    }
    return true;
}
