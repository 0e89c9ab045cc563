#include "tools/assets/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool readInputFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        *error = "cannot read " + path + ": " +
                 (S_ISDIR(info.st_mode) ? "it is a folder" : std::strerror(errno));
        close(fd);
        return false;
    }
    // A device may never end (/dev/zero) and is no file an archive or image comes in.
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        *error = "cannot read " + path + ": it is a device, not a file";
        close(fd);
        return false;
    }
    const std::string tooLarge = path + " holds more than " + std::to_string(largestInputFile) +
                                 " bytes (or never ends); not read further";
    if (S_ISREG(info.st_mode) && uint64_t(info.st_size) > largestInputFile) {
        *error = tooLarge;
        close(fd);
        return false;
    }
    // Reserved once, so the buffer is never copied while it grows: a regular file at its size,
    // anything else (a pipe, a device) at the bound, of which only what arrives is touched.
    // Reading goes a block past the bound, to tell "exactly the bound" from "more".
    constexpr size_t block = size_t(1) << 20;
    bytes->clear();
    bytes->reserve((S_ISREG(info.st_mode) ? size_t(info.st_size) : largestInputFile) + block);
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
