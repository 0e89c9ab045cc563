/*
 * Looks at both data files by name, without opening them, and turns the first obstacle found into
 * one line of text. An empty text means the file passed, and the caller prints anything else and
 * stops the run's check there. The tests go from existence to kind, access and size.
 */
#include "program/linux/data_file_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/show_facts.h"
#include "platform/music/mpeg_audio.h"

namespace {

// The music's own limit, and the same for the archive, whose entries the show finds by reading
// it from the start: the real files are a few megabytes.
constexpr uint64_t largestDataFileBytes = maxMusicFileBytes;

}  // namespace

std::string dataFileProblem(const char* name) {
    struct stat info;
    if (stat(name, &info) != 0) {
        if (errno != ENOENT) {
            return std::string("cannot read ") + name + ": " + std::strerror(errno);
        }
        // The folder is named because the file name is relative; if it cannot be found out, "."
        // stands in.
        char folder[4096];
        return std::string(name) + " is missing in " +
               (getcwd(folder, sizeof folder) != nullptr ? folder : ".");
    }
    // Comes before the size tests, as a size says nothing useful about a pipe or a device.
    if (!S_ISREG(info.st_mode)) {
        return std::string(name) + " is not a regular file";
    }
    if (access(name, R_OK) != 0) {
        return std::string("cannot read ") + name + ": " + std::strerror(errno);
    }
    if (info.st_size == 0) {
        return std::string(name) + " is empty";
    }
    // A file of exactly the limit passes.
    if (static_cast<uint64_t>(info.st_size) > largestDataFileBytes) {
        return std::string(name) + " is larger than 1 GiB";
    }
    return std::string();
}

bool dataFilesAreRegularFiles() {
    // The archive is checked first, so when both files are bad only its problem is printed.
    for (const char* name : {archiveFileName, musicFileName}) {
        const std::string problem = dataFileProblem(name);
        if (!problem.empty()) {
            std::fprintf(stderr, "davirize: %s\n", problem.c_str());
            return false;
        }
    }
    return true;
}
