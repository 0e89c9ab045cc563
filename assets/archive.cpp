#include "assets/archive.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "common/show_facts.h"

namespace {

bool readLittleEndian32(FILE* archive, uint32_t* value) {
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, archive) != 4) {
        return false;
    }
    *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
             uint32_t(bytes[3]) << 24;
    return true;
}

// Byte for byte up to and including the terminator; a field without a terminator matches nothing.
bool nameMatches(const char (&field)[archiveNameSize], const char* name) {
    for (int i = 0; i < archiveNameSize; ++i) {
        if (field[i] != name[i]) {
            return false;
        }
        if (field[i] == '\0') {
            return true;
        }
    }
    return false;
}

// The entry's data starts at the current position; the caller has read the name and
// compressedSize already.
uint8_t* inflateEntry(FILE* archive, const ArchiveEntry& entry, long fileSize, uint32_t* size) {
    long dataStart = std::ftell(archive) + 4;
    // Sizes are checked against the file before anything is allocated for them.
    if (dataStart < 0 || fileSize < dataStart ||
        entry.compressedSize > uint64_t(fileSize - dataStart)) {
        return nullptr;
    }
    uint32_t uncompressedSize = 0;
    if (!readLittleEndian32(archive, &uncompressedSize) ||
        uncompressedSize > largestPossibleUnpackedSize(entry.compressedSize) ||
        uncompressedSize > archiveLargestEntrySize) {
        return nullptr;
    }
    // malloc(0) may legally return null, which would read as a failure: ask for a byte at least.
    uint8_t* result = static_cast<uint8_t*>(std::malloc(uncompressedSize ? uncompressedSize : 1));
    uint8_t* stored =
        static_cast<uint8_t*>(std::malloc(entry.compressedSize ? entry.compressedSize : 1));
    bool inflated = false;
    if (result && stored &&
        std::fread(stored, 1, entry.compressedSize, archive) == entry.compressedSize) {
        uLongf destinationLength = uncompressedSize;
        inflated = uncompress(result, &destinationLength, stored, entry.compressedSize) == Z_OK;
    }
    std::free(stored);
    if (!inflated) {
        std::free(result);
        return nullptr;
    }
    *size = uncompressedSize;
    return result;
}

}  // namespace

uint8_t* readArchiveEntryFrom(FILE* archive, const char* name, uint32_t* size) {
    if (std::fseek(archive, 0, SEEK_END) != 0) {
        return nullptr;
    }
    long fileSize = std::ftell(archive);
    if (fileSize < 0 || std::fseek(archive, archiveHeaderSize, SEEK_SET) != 0) {
        return nullptr;
    }
    uint32_t entryCountBits = 0;
    if (!readLittleEndian32(archive, &entryCountBits)) {
        return nullptr;
    }
    int32_t entryCount = int32_t(entryCountBits);
    for (int32_t i = 0; i < entryCount; ++i) {
        ArchiveEntry entry;
        if (std::fread(entry.name, 1, archiveNameSize, archive) != size_t(archiveNameSize) ||
            !readLittleEndian32(archive, &entry.compressedSize)) {
            return nullptr;
        }
        if (nameMatches(entry.name, name)) {
            return inflateEntry(archive, entry, fileSize, size);
        }
        // Skipping past the end would let fseek run on, and on a 32-bit long it could wrap.
        long position = std::ftell(archive);
        if (position < 0 || uint64_t(entry.compressedSize) + 4 > uint64_t(fileSize - position) ||
            std::fseek(archive, long(entry.compressedSize) + 4, SEEK_CUR) != 0) {
            return nullptr;
        }
    }
    return nullptr;
}

uint8_t* readArchiveEntry(const char* name, uint32_t* size) {
    FILE* archive = std::fopen(archiveFileName, "rb");
    if (!archive) {
        return nullptr;
    }
    uint8_t* result = readArchiveEntryFrom(archive, name, size);
    std::fclose(archive);
    return result;
}
