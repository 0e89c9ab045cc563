// A temporary folder made the working folder for one test, where the test writes the
// "davirize.avfs" the show opens by name; the previous working folder comes back, and the
// archive and the folder go, however the test ends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/assets/stream_builders.h"

class ArchiveFolder {
public:
    ArchiveFolder() {
        char* workingFolder = getcwd(nullptr, 0);
        previous_ = workingFolder ? workingFolder : "/";
        std::free(workingFolder);
        if (mkdtemp(folder_) == nullptr || chdir(folder_) != 0) {
            ADD_FAILURE() << "cannot make and enter a temporary folder";
        }
    }
    ~ArchiveFolder() {
        std::remove(archiveName);
        EXPECT_EQ(chdir(previous_.c_str()), 0);
        rmdir(folder_);
    }
    ArchiveFolder(const ArchiveFolder&) = delete;
    ArchiveFolder& operator=(const ArchiveFolder&) = delete;

    // Writes the archive of `entries` and returns its size.
    static size_t writeArchive(const std::vector<ArchiveTestEntry>& entries) {
        const Bytes archive = archiveOf(entries);
        FILE* file = std::fopen(archiveName, "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            std::fwrite(archive.data(), 1, archive.size(), file);
            std::fclose(file);
        }
        return archive.size();
    }

    static constexpr const char* archiveName = "davirize.avfs";

private:
    char folder_[40] = "/tmp/davirize-archive-test-XXXXXX";
    std::string previous_;
};
