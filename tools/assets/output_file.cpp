/*
 * Builds each output under a temporary name in the target's own folder and then renames it, so the
 * target name never shows a half-written file. writeOutputFile asks reasonNotToReplace before it
 * creates anything, fills and closes the temporary file, then hands it to moveIntoPlace, which
 * asks again because the place may have changed meanwhile. Sharing the folder matters, since a
 * rename cannot cross file systems. createFolderBeside makes a staging folder the same way and
 * leaves filling, moving and removing it to the caller.
 */
#include "tools/assets/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// "a/b.bin" gives "a", "b.bin" gives "." and "/b.bin" gives "/", so a temporary name can be
// appended to each of them.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkstemp and mkdtemp create with 0600 and 0700; an output gets what the user's umask allows.
mode_t allowedBy(mode_t mode) {
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022, 0666
    // becomes 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return mode & ~mask;
}

// A temporary name a target of any legal length can have beside it: the name is not derived from
// the target's, so it never exceeds the file system's limit.
std::vector<char> temporaryTemplate(const std::string& path) {
    const std::string pattern = folderOf(path) + "/.davirize-assets.partial-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp and mkdtemp write the chosen name over the X's, so they need a writable,
    // null-terminated buffer.
    name.push_back('\0');
    return name;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A size of 0
// succeeds without writing.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                // A write of 0 bytes sets no errno, and the caller builds its message from errno.
                errno = EIO;
            }
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

}  // namespace

std::string reasonNotToReplace(const std::string& path, bool force) {
    struct stat info;
    // lstat looks at a link itself, not at what it points to, so a link to a regular file is
    // refused too.
    if (lstat(path.c_str(), &info) != 0) {
        return std::string();
    }
    if (!S_ISREG(info.st_mode)) {
        const char* kind = S_ISLNK(info.st_mode)    ? "a symbolic link"
                           : S_ISDIR(info.st_mode)  ? "a folder"
                           : S_ISFIFO(info.st_mode) ? "a named pipe"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                                                    : "a device";
        return path + " is " + kind + ", not a regular file; it is never replaced";
    }
    if (!force) {
        return path + " exists (use --force to overwrite it)";
    }
    return std::string();
}

bool moveIntoPlace(const std::string& from, const std::string& path, bool force,
                   std::string* error) {
    std::string reason = reasonNotToReplace(path, force);
    if (!reason.empty()) {
        *error = reason;
        return false;
    }
    if (force) {
        if (rename(from.c_str(), path.c_str()) != 0) {
            *error = "cannot write " + path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // The name is taken only if nobody took it since the check above.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without no-replace renames: a hard link fails on an existing name too.
        if (link(from.c_str(), path.c_str()) == 0) {
            unlink(from.c_str());
            return true;
        }
    }
    *error = errno == EEXIST ? path + " exists (use --force to overwrite it)"
                             : "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

bool writeOutputFile(const std::string& path, const uint8_t* data, size_t size, bool force,
                     std::string* error) {
    std::string reason = reasonNotToReplace(path, force);
    if (!reason.empty()) {
        *error = reason;
        return false;
    }
    std::vector<char> temporary = temporaryTemplate(path);
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool written = writeAll(fd, data, size) && fchmod(fd, allowedBy(0666)) == 0;
    // Saved here because close and unlink below may change errno.
    int reasonCode = errno;
    // close can report a delayed write error. An earlier failure keeps its own reason.
    if (close(fd) != 0 && written) {
        written = false;
        reasonCode = errno;
    }
    if (!written) {
        unlink(temporary.data());
        *error = "cannot write " + path + ": " + std::strerror(reasonCode);
        return false;
    }
    if (!moveIntoPlace(temporary.data(), path, force, error)) {
        unlink(temporary.data());
        return false;
    }
    return true;
}

bool createFolderBeside(const std::string& path, std::string* folder, std::string* error) {
    std::string pattern = folderOf(path) + "/." + baseNameOf(path) + ".partial-XXXXXX";
    // The pattern adds 16 characters: a 200-byte name grows to 216, but one of 240 would reach
    // 256, past the usual limit of 255.
    if (baseNameOf(path).size() > 200) {
        pattern = folderOf(path) + "/.davirize-assets.partial-XXXXXX";
    }
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        *error = "cannot create a folder beside " + path + ": " + std::strerror(errno);
        return false;
    }
    chmod(name.data(), allowedBy(0777));
    *folder = name.data();
    return true;
}
