// Reading one image out of the asset archive "davirize.avfs".
#pragma once

#include <cstdint>
#include <cstdio>

// Entry header as it lies in the archive, little-endian, followed by `compressedSize` bytes of
// one zlib stream. The layout is described in docs/archive-format.md.
struct ArchiveEntry {
    char name[128];
    uint32_t compressedSize;
    uint32_t uncompressedSize;
};

constexpr long archiveHeaderSize = 25;
constexpr long archiveEntryHeaderSize = 136;
constexpr int archiveNameSize = 128;

// The inflated bytes of the first entry called `name` in "davirize.avfs" (working directory), or
// null. On success *size is the entry's `uncompressedSize`; the caller releases the buffer with
// free().
uint8_t* readArchiveEntry(const char* name, uint32_t* size);

// The same lookup over an archive already open for reading (positioned anywhere).
uint8_t* readArchiveEntryFrom(FILE* archive, const char* name, uint32_t* size);
