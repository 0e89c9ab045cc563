/*
 * Finds the folder that holds both data files and makes it the working folder, so that opening
 * them by bare name works afterwards. enterDataFolder drives the rest: it notes the starting
 * folder, gathers the candidates, tests them in order, changes folder and last rewrites the
 * caller's output paths in place. The starting folder has to be read before the chdir, because
 * relative paths are anchored to it.
 */
#include "platform/linux/data_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/show_facts.h"
#ifndef DAVIRIZE_INSTALLED_DATA_DIR
#error "the installed data folder comes from the build (platform/linux/CMakeLists.txt)"
#endif

namespace {

const char* const dataFiles[] = {archiveFileName, musicFileName};

std::string currentFolder() {
    std::vector<char> buffer(4096);
    // ERANGE means the path did not fit, so the buffer doubles from 4096 bytes up to 2 MiB.
    // Another error ends the search at once, with an empty string for "unknown".
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The folder of the running executable, links resolved; empty when the system does not say.
std::string programFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0 || buffer.size() > (1u << 20)) {
            return std::string();
        }
        // readlink cuts a long path silently and adds no terminator. A result that fills the
        // buffer may be cut, so 4096 bytes in 4096 are read again with 8192.
        if (static_cast<size_t>(length) < buffer.size()) {
            const std::string path(buffer.data(), static_cast<size_t>(length));
            const size_t slash = path.rfind('/');
            // The minimum of 1 keeps the root: "/davirize" gives "/", not an empty string that
            // would be dropped as a candidate.
            return slash == std::string::npos ? std::string()
                                              : path.substr(0, std::max<size_t>(slash, 1));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string joinedList(const std::vector<std::string>& folders) {
    std::string list;
    for (const std::string& folder : folders) {
        list += (list.empty() ? "" : ", ") + folder;
    }
    return list;
}

}  // namespace

std::vector<std::string> dataFolderCandidates(const std::string& currentFolder,
                                              const std::string& programFolder,
                                              const std::string& installedFolder) {
    std::vector<std::string> candidates;
    for (const std::string& folder : {currentFolder, programFolder, installedFolder}) {
        // The first mention keeps its place: /a, /a, /b becomes /a, /b.
        if (!folder.empty() &&
            std::find(candidates.begin(), candidates.end(), folder) == candidates.end()) {
            candidates.push_back(folder);
        }
    }
    return candidates;
}

std::string findDataFolder(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        bool holdsAll = true;
        for (const char* name : dataFiles) {
            holdsAll = holdsAll && access((folder + "/" + name).c_str(), R_OK) == 0;
        }
        if (holdsAll) {
            return folder;
        }
    }
    return std::string();
}

std::string anchoredPath(const std::string& startFolder, const std::string& path) {
    if (path.empty() || path[0] == '/' || startFolder.empty()) {
        return path;
    }
    return startFolder + (startFolder.back() == '/' ? "" : "/") + path;
}

bool enterDataFolder(const std::vector<std::string*>& outputPaths) {
    const std::string startFolder = currentFolder();
    const std::vector<std::string> candidates =
        dataFolderCandidates(startFolder, programFolder(), DAVIRIZE_INSTALLED_DATA_DIR);
    const std::string found = findDataFolder(candidates);
    if (found.empty()) {
        std::fprintf(stderr, "davirize: cannot find davirize.avfs and muzak.mp3 in %s\n",
                     joinedList(candidates).c_str());
        return false;
    }
    if (found == startFolder) {
        return true;
    }
    // The output paths change only once this has succeeded, so a failed call leaves them as the
    // user gave them.
    if (chdir(found.c_str()) != 0) {
        std::fprintf(stderr, "davirize: cannot enter the data folder %s\n", found.c_str());
        return false;
    }
    for (std::string* path : outputPaths) {
        *path = anchoredPath(startFolder, *path);
    }
    return true;
}
