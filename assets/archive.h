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
