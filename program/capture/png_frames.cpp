// Implements program/capture/png_frames.h.
#include "program/capture/png_frames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "program/output_file/output_file.h"
#include "program/png_file/png_file.h"

std::string frameFileName(uint64_t frameNumber) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06llu.png",
                  static_cast<unsigned long long>(frameNumber));
    return name;
}

namespace {

bool isFrameName(const char* name) {
    const size_t length = std::strlen(name);
    return length > 10 && std::strncmp(name, "frame_", 6) == 0 &&
           std::strcmp(name + length - 4, ".png") == 0;
}

}  // namespace

bool folderHoldsFrames(const std::string& folder, std::string& first) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        return false;
    }
    bool found = false;
    while (dirent* entry = readdir(listing)) {
        if (isFrameName(entry->d_name)) {
            first = entry->d_name;
            found = true;
            break;
        }
    }
    closedir(listing);
    return found;
}

bool removeEarlierFrames(const std::string& folder, std::string& error) {
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        error = std::strerror(errno);
        return false;
    }
    bool removed = true;
    while (dirent* entry = readdir(listing)) {
        if (!isFrameName(entry->d_name)) {
            continue;
        }
        const std::string path = folder + "/" + entry->d_name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            error = path + " is not a regular file; it is never replaced";
            removed = false;
            break;
        }
        if (unlink(path.c_str()) != 0) {
            error = "cannot remove " + path + ": " + std::strerror(errno);
            removed = false;
            break;
        }
    }
    closedir(listing);
    return removed;
}

bool writePngFrame(const std::string& path, const uint8_t* rgba, int width, int height,
                   std::string& error) {
    const std::vector<uint8_t> encoded = encodePng(rgba, width, height, RowOrder::topFirst);
    if (encoded.empty()) {
        error = "cannot write " + path + ": the PNG encoder failed";
        return false;
    }
    return writeOutputFile(path, encoded.data(), encoded.size(), ExistingFile::replaced, error) ==
           OutputStatus::ok;
}
