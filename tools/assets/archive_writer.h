// Writing and walking "davirize.avfs" archives (the show itself only reads them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ListedEntry {
    std::string name;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    long dataOffset;
};

// Bytes of an archive holding each file under its base name, compressed at zlib level 9, so the
// same inputs give the same archive on every build. False with *error set when a file cannot be
// read or its name does not fit the 128-byte field.
bool buildArchive(const std::vector<std::string>& files, std::vector<uint8_t>* archive,
                  std::string* error);

// Every entry header of an archive, in order. False with *error set when the archive is cut short
// or an entry's data runs past its end.
bool walkArchive(const std::vector<uint8_t>& archive, std::vector<ListedEntry>* entries,
                 std::string* error);
