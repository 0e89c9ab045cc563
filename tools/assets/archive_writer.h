// Writing "davirize.avfs" archives, and reading them as the asset tool does: through the show's
// own walk and inflation (assets/archive.h), with what a tool that writes files checks on top.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/archive.h"

// Bytes of an archive holding each file under its base name, compressed at zlib level 9, so the
// same inputs give the same archive on every build. False with *error set when a file cannot be
// read or its name does not fit the 128-byte field.
bool buildArchive(const std::vector<std::string>& files, std::vector<uint8_t>* archive,
                  std::string* error);

struct ListedEntry {
    std::string name;  // the name field up to its terminator, or all of it when it has none
    ArchiveEntry stored;
};

// An archive walked whole before anything is done with it, so that a fault anywhere in it stops
// every command, whichever entry was asked for (the show stops at the entry it wants). `file` is
// `bytes` opened for the walk, and stays open for inflating the entries.
struct WalkedArchive {
    std::vector<uint8_t> bytes;
    FILE* file = nullptr;
    std::vector<ListedEntry> entries;

    WalkedArchive() = default;
    ~WalkedArchive();
    WalkedArchive(const WalkedArchive&) = delete;
    WalkedArchive& operator=(const WalkedArchive&) = delete;
};

// Every entry header of the archive at `path`, in order. False with *error set when the file
// cannot be read, the archive is cut short, or an entry's data runs past its end.
bool walkArchive(const std::string& path, WalkedArchive* archive, std::string* error);

// The same walk over archive->bytes, already read (walkArchive reads them from the file; the
// archive fuzz target gives them itself); `path` only names the archive in *error.
bool walkArchiveBytes(const std::string& path, WalkedArchive* archive, std::string* error);

// The entry as the show would get it, and under the show's bounds: an entry that claims more
// than its packed bytes can hold or more than archiveLargestEntrySize is refused before anything
// is allocated. False with *error naming the entry and the fault.
bool inflateEntry(const WalkedArchive& archive, const ListedEntry& entry,
                  std::vector<uint8_t>* contents, std::string* error);
