#include "tools/assets/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Why a file that is not a regular one is not read. The show refuses its data files on the same
// ground (program/linux/data_file_check.cpp).
std::string kindRefused(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return "it is a folder";
    }
    // A device may never end (/dev/zero) and is no file an archive or image comes in.
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        return "it is a device, not a file";
    }
    if (S_ISFIFO(info.st_mode)) {
        return "it is a pipe, not a regular file";
    }
    return "it is not a regular file";
}

}  // namespace

bool readInputFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    // Opening a named pipe for reading waits until something opens it for writing, which may be
    // never: the open must not block, so that the kind of file can be looked at first.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = "cannot read " + path + ": " + kindRefused(info);
        close(fd);
        return false;
    }
    // Reading a regular file waits for its bytes as always (on a network file system a
    // non-blocking read could end early with EAGAIN).
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    const std::string tooLarge = path + " holds more than " + std::to_string(largestInputFile) +
                                 " bytes (or never ends); not read further";
    if (uint64_t(info.st_size) > largestInputFile) {
        *error = tooLarge;
        close(fd);
        return false;
    }
    // A regular file may still grow while it is read, or state no size at all (as files of /proc
    // do): reading stops at the bound whatever the size said. The buffer is reserved once at the
    // stated size, so it is never copied while it grows, and reading goes a block past the bound,
    // to tell "exactly the bound" from "more".
    constexpr size_t block = size_t(1) << 20;
    bytes->clear();
    bytes->reserve(size_t(info.st_size) + block);
    bool failed = false;
    while (bytes->size() <= largestInputFile) {
        const size_t used = bytes->size();
        bytes->resize(used + block);
        const ssize_t got = read(fd, bytes->data() + used, block);
        if (got < 0 && errno == EINTR) {
            bytes->resize(used);
            continue;
        }
        bytes->resize(used + (got > 0 ? size_t(got) : 0));
        if (got <= 0) {
            failed = got < 0;
            break;
        }
    }
    const int reason = errno;
    close(fd);
    if (failed) {
        *error = "cannot read " + path + ": " + std::strerror(reason);
        return false;
    }
    if (bytes->size() > largestInputFile) {
        bytes->clear();
        bytes->shrink_to_fit();
        *error = tooLarge;
        return false;
    }
    return true;
}
