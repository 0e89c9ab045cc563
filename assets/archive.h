// Reading the asset archive "davirize.avfs": one walk over its entries, which the show's lookup
// of one image and the asset tool's listing and extraction both run.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr long archiveHeaderSize = 25;
constexpr long archiveEntryHeaderSize = 136;
constexpr int archiveNameSize = 128;

// One entry as the walk finds it: the three fields of its header, as they lie in the archive
// (little-endian, described in docs/archive-format.md), and where its `compressedSize` bytes of
// one zlib stream start in the file.
struct ArchiveEntry {
    char name[archiveNameSize];  // bytes after a terminator ignored; may have no terminator
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    long dataStart;
};

static_assert(archiveEntryHeaderSize == archiveNameSize + 4 + 4,
              "an entry header is the name field, compressedSize and uncompressedSize");

// DEFLATE can never expand more than 1032 times: a 258-byte match costs at least two bits. An
// entry that claims more unpacked bytes than its packed bytes can hold is corrupt, and nothing is
// allocated for it. The slack of one packed byte's worth keeps the bound clear of rounding.
constexpr uint64_t deflateMaximumExpansion = 1032;
constexpr uint64_t largestPossibleUnpackedSize(uint32_t compressedSize) {
    return uint64_t(compressedSize) * deflateMaximumExpansion + deflateMaximumExpansion;
}

// The ratio above grows with the packed size; this bound does not. Every entry is one image, and
// the largest file an image within the PNG decoder's pixel budget needs is that image stored
// with no compression at all, at most about 20 MiB (archive_images.cpp checks this at compile
// time). An entry that claims more is refused before anything is allocated or inflated.
constexpr uint32_t archiveLargestEntrySize = uint32_t(32) << 20;

// The inflated bytes of the first entry called `name` in "davirize.avfs" (working directory), or
// null. On success *size is the entry's `uncompressedSize`; the caller releases the buffer with
// free().
uint8_t* readArchiveEntry(const char* name, uint32_t* size);

// The same lookup over an archive already open for reading (positioned anywhere).
uint8_t* readArchiveEntryFrom(FILE* archive, const char* name, uint32_t* size);

// The walk. startArchiveWalk reads the entry count; each nextArchiveEntry yields the next entry's
// header in walk->entry, checked so far that its data lies within the file, and moves on past the
// data whether or not it was inflated. An entry's data is read only by inflateArchiveEntry.
// Nothing is allocated for an entry that is passed over, and no position ever lies past the end
// of the file. The walk stops at the first fault, which it names; a caller that stops early (the
// show, at the name it wants) never looks at the entries after.
enum class ArchiveFault {
    none,
    unreadable,          // the file's size cannot be told, or it cannot be read or sought
    endsInHeader,        // the file ends before the entry count
    endsInEntryHeader,   // the file ends inside the header of entry entriesRead + 1
    dataRunsPastTheEnd,  // the data of walk->entry would run past the end of the file
};

struct ArchiveWalk {
    FILE* archive = nullptr;
    long fileSize = 0;
    int32_t entryCount = 0;   // as stated: 0 or less means none
    int32_t entriesRead = 0;  // entry headers read so far, walk->entry the last of them
    long nextEntryStart = 0;
    ArchiveEntry entry = {};
    ArchiveFault fault = ArchiveFault::none;
};

// False with walk->fault set when the archive has no entry count to read.
bool startArchiveWalk(FILE* archive, ArchiveWalk* walk);
// False at the end of the entries, or with walk->fault set at a fault.
bool nextArchiveEntry(ArchiveWalk* walk);

// What inflating one entry came to. Only `inflated` gives a buffer.
enum class ArchiveInflation {
    inflated,
    beyondExpansion,     // uncompressedSize above largestPossibleUnpackedSize(compressedSize)
    beyondLargestEntry,  // uncompressedSize above archiveLargestEntrySize
    noMemory,
    unreadable,   // the data cannot be read from the file
    notInflated,  // zlib's uncompress refuses the data: damaged, a wrong Adler-32, cut short,
                  // or more bytes than uncompressedSize
};

// The entry's data inflated with zlib's uncompress into a buffer of its `uncompressedSize`
// bytes, which the caller releases with free(). Both bounds above are checked before anything is
// allocated. A stream that inflates to fewer than `uncompressedSize` bytes still gives a buffer of
// that size, the bytes it did not fill zero. `entry` is one a walk of `archive` has yielded.
ArchiveInflation inflateArchiveEntry(FILE* archive, const ArchiveEntry& entry, uint8_t** data);
