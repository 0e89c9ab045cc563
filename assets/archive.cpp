#include "assets/archive.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "common/show_facts.h"

namespace {

uint32_t littleEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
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

bool stopWalk(ArchiveWalk* walk, ArchiveFault fault) {
    walk->fault = fault;
    return false;
}

}  // namespace

bool startArchiveWalk(FILE* archive, ArchiveWalk* walk) {
    *walk = ArchiveWalk();
    walk->archive = archive;
    if (std::fseek(archive, 0, SEEK_END) != 0) {
        return stopWalk(walk, ArchiveFault::unreadable);
    }
    walk->fileSize = std::ftell(archive);
    if (walk->fileSize < 0) {
        return stopWalk(walk, ArchiveFault::unreadable);
    }
    unsigned char entryCount[4];
    if (walk->fileSize < archiveHeaderSize + 4 ||
        std::fseek(archive, archiveHeaderSize, SEEK_SET) != 0 ||
        std::fread(entryCount, 1, 4, archive) != 4) {
        return stopWalk(walk, ArchiveFault::endsInHeader);
    }
    walk->entryCount = int32_t(littleEndian32(entryCount));
    walk->nextEntryStart = archiveHeaderSize + 4;
    return true;
}

bool nextArchiveEntry(ArchiveWalk* walk) {
    if (walk->fault != ArchiveFault::none || walk->entriesRead >= walk->entryCount) {
        return false;
    }
    // Every position is checked against the file before it is sought: seeking past the end would
    // let the walk run on, and on a 32-bit long the sum could wrap.
    const long entryStart = walk->nextEntryStart;
    if (walk->fileSize - entryStart < archiveEntryHeaderSize) {
        return stopWalk(walk, ArchiveFault::endsInEntryHeader);
    }
    unsigned char header[archiveEntryHeaderSize];
    if (std::fseek(walk->archive, entryStart, SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof header, walk->archive) != sizeof header) {
        return stopWalk(walk, ArchiveFault::unreadable);
    }
    ArchiveEntry& entry = walk->entry;
    std::memcpy(entry.name, header, archiveNameSize);
    entry.compressedSize = littleEndian32(header + archiveNameSize);
    entry.uncompressedSize = littleEndian32(header + archiveNameSize + 4);
    entry.dataStart = entryStart + archiveEntryHeaderSize;
    ++walk->entriesRead;
    if (entry.compressedSize > uint64_t(walk->fileSize - entry.dataStart)) {
        return stopWalk(walk, ArchiveFault::dataRunsPastTheEnd);
    }
    walk->nextEntryStart = entry.dataStart + long(entry.compressedSize);
    return true;
}

ArchiveInflation inflateArchiveEntry(FILE* archive, const ArchiveEntry& entry, uint8_t** data) {
    *data = nullptr;
    // Both bounds come before any allocation.
    if (entry.uncompressedSize > largestPossibleUnpackedSize(entry.compressedSize)) {
        return ArchiveInflation::beyondExpansion;
    }
    if (entry.uncompressedSize > archiveLargestEntrySize) {
        return ArchiveInflation::beyondLargestEntry;
    }
    // malloc(0) may legally return null, which would read as a failure: ask for a byte at least.
    uint8_t* result =
        static_cast<uint8_t*>(std::malloc(entry.uncompressedSize ? entry.uncompressedSize : 1));
    uint8_t* stored =
        static_cast<uint8_t*>(std::malloc(entry.compressedSize ? entry.compressedSize : 1));
    ArchiveInflation outcome = ArchiveInflation::noMemory;
    uLongf inflatedSize = entry.uncompressedSize;
    if (result && stored) {
        outcome = ArchiveInflation::unreadable;
        if (std::fseek(archive, entry.dataStart, SEEK_SET) == 0 &&
            std::fread(stored, 1, entry.compressedSize, archive) == entry.compressedSize) {
            outcome = uncompress(result, &inflatedSize, stored, entry.compressedSize) == Z_OK
                          ? ArchiveInflation::inflated
                          : ArchiveInflation::notInflated;
        }
    }
    std::free(stored);
    if (outcome != ArchiveInflation::inflated) {
        std::free(result);
        return outcome;
    }
    // A stream shorter than its stated size leaves the rest of the buffer as malloc gave it;
    // whoever reads the buffer gets zeros there, never memory nobody wrote.
    std::memset(result + inflatedSize, 0, entry.uncompressedSize - inflatedSize);
    *data = result;
    return ArchiveInflation::inflated;
}

uint8_t* readArchiveEntryFrom(FILE* archive, const char* name, uint32_t* size) {
    ArchiveWalk walk;
    if (!startArchiveWalk(archive, &walk)) {
        return nullptr;
    }
    while (nextArchiveEntry(&walk)) {
        if (nameMatches(walk.entry.name, name)) {
            uint8_t* data = nullptr;
            if (inflateArchiveEntry(archive, walk.entry, &data) != ArchiveInflation::inflated) {
                return nullptr;
            }
            *size = walk.entry.uncompressedSize;
            return data;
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
