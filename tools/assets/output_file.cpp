#include "tools/assets/output_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A name beside the target that nobody has: "x" fopen mode refuses an existing file.
FILE* createTemporaryBeside(const std::string& path, std::string* temporaryPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporaryPath =
            path + ".partial-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        if (FILE* file = std::fopen(temporaryPath->c_str(), "wbx")) {
            return file;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return nullptr;
}

}  // namespace

bool writeOutputFile(const std::string& path, const uint8_t* data, size_t size, bool force,
                     std::string* error) {
    std::error_code status;
    if (!force && fs::exists(fs::symlink_status(path, status))) {
        *error = path + " exists (use --force to overwrite it)";
        return false;
    }
    std::string temporaryPath;
    FILE* file = createTemporaryBeside(path, &temporaryPath);
    if (!file) {
        *error = "cannot create a file beside " + path;
        return false;
    }
    bool written = std::fwrite(data, 1, size, file) == size;
    written = std::fclose(file) == 0 && written;
    // Checked again just before the rename: the file may have appeared meanwhile.
    if (written && !force && fs::exists(fs::symlink_status(path, status))) {
        fs::remove(temporaryPath, status);
        *error = path + " exists (use --force to overwrite it)";
        return false;
    }
    if (written) {
        fs::rename(temporaryPath, path, status);
        written = !status;
    }
    if (!written) {
        fs::remove(temporaryPath, status);
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
