#include "program/linux/data_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/show_facts.h"
#include "program/output_file/output_file.h"
#ifndef DAVIRIZE_INSTALLED_DATA_DIR
#error "the installed data folder comes from the build (program/linux/CMakeLists.txt)"
#endif

namespace {

const char* const dataFiles[] = {archiveFileName, musicFileName};

// The working folder, or empty with *error set to the system's reason (a folder removed under
// the program has no path).
std::string currentFolder(std::string* error) {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            *error = std::strerror(errno == ERANGE ? ENAMETOOLONG : errno);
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
        if (static_cast<size_t>(length) < buffer.size()) {
            const std::string path(buffer.data(), static_cast<size_t>(length));
            const size_t slash = path.rfind('/');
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
        if (!folder.empty() &&
            std::find(candidates.begin(), candidates.end(), folder) == candidates.end()) {
            candidates.push_back(folder);
        }
    }
    return candidates;
}

DataFolderSearch searchDataFolder(const std::vector<std::string>& candidates) {
    DataFolderSearch search;
    search.candidates = candidates;
    for (const std::string& folder : candidates) {
        std::vector<const char*> missing;
        for (const char* name : dataFiles) {
            if (access((folder + "/" + name).c_str(), F_OK) != 0) {
                missing.push_back(name);
            }
        }
        if (missing.size() < std::size(dataFiles)) {
            search.folder = folder;
            search.missingFile = missing.empty() ? std::string() : missing.front();
            return search;
        }
    }
    return search;
}

std::string dataFolderLine(const DataFolderSearch& search) {
    if (search.folder.empty()) {
        return "data folder: none found (looked in " + joinedList(search.candidates) + ")";
    }
    if (!search.missingFile.empty()) {
        return "data folder: " + search.folder + ", but " + search.missingFile +
               " is missing there";
    }
    return "data folder: " + search.folder;
}

std::string anchoredPath(const std::string& startFolder, const std::string& path) {
    if (path.empty() || path[0] == '/' || startFolder.empty()) {
        return path;
    }
    return startFolder + (startFolder.back() == '/' ? "" : "/") + path;
}

std::string dataFolderLineFromHere() {
    std::string error;
    const std::string startFolder = currentFolder(&error);
    if (startFolder.empty()) {
        return "data folder: none (the current folder cannot be resolved: " + error + ")";
    }
    return dataFolderLine(searchDataFolder(
        dataFolderCandidates(startFolder, programFolder(), DAVIRIZE_INSTALLED_DATA_DIR)));
}

bool enterDataFolder(const std::vector<std::string*>& outputPaths) {
    // Without it, outputs named relative to it would land in whatever folder holds the data.
    std::string error;
    const std::string startFolder = currentFolder(&error);
    if (startFolder.empty()) {
        std::fprintf(stderr, "davirize: cannot resolve the folder it was started in: %s\n",
                     error.c_str());
        return false;
    }
    const DataFolderSearch search = searchDataFolder(
        dataFolderCandidates(startFolder, programFolder(), DAVIRIZE_INSTALLED_DATA_DIR));
    const std::string& found = search.folder;
    if (found.empty()) {
        std::fprintf(stderr, "davirize: cannot find %s and %s in %s\n", archiveFileName,
                     musicFileName, joinedList(search.candidates).c_str());
        return false;
    }
    // Without its music the show ends at once with nothing said; without its archive it plays
    // with every picture blank. Taking the partner from a later folder would mix two sets.
    if (!search.missingFile.empty()) {
        std::fprintf(stderr, "davirize: %s is missing from %s, the first folder that holds %s\n",
                     search.missingFile.c_str(), found.c_str(),
                     search.missingFile == archiveFileName ? musicFileName : archiveFileName);
        return false;
    }
    if (found == startFolder) {
        return true;
    }
    // Every output written through program/output_file/ takes relative names from here; paths
    // handed to other programs (ffmpeg) and the capture's own checks get the anchored path.
    if (!keepStartingFolder(error)) {
        std::fprintf(stderr, "davirize: %s\n", error.c_str());
        return false;
    }
    if (chdir(found.c_str()) != 0) {
        std::fprintf(stderr, "davirize: cannot enter the data folder %s\n", found.c_str());
        return false;
    }
    for (std::string* path : outputPaths) {
        *path = anchoredPath(startFolder, *path);
    }
    // The capture's sound and ffmpeg's log go to TMPDIR, and ffmpeg runs in the data folder.
    const char* temporaryFolder = getenv("TMPDIR");
    if (temporaryFolder != nullptr && temporaryFolder[0] != '\0' && temporaryFolder[0] != '/') {
        setenv("TMPDIR", anchoredPath(startFolder, temporaryFolder).c_str(), 1);
    }
    return true;
}
