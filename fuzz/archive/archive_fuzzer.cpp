// The archive over any file, as the show reads it (a lookup by name) and as the asset tool reads
// it (the whole walk first, then every entry's name put to the tool's guard and shown, and every
// entry inflated): a buffer or nothing, never a read past the file or an allocation for a size
// the file cannot hold.
//
// zlib is the reference for each entry: where its uncompress takes the entry's data into a
// buffer of the stated size, the entry inflates to the bytes zlib gave, and every byte past
// those up to the stated size is zero (an entry that inflates to fewer bytes than it states
// keeps its size, the rest zero, in the show and the tool alike); where zlib refuses the data,
// the entry gives nothing. Where the walk finds no fault, the tool extracts what the show reads.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "assets/archive.h"
#include "tools/assets/archive_writer.h"
#include "tools/assets/entry_name.h"
#include "tools/assets/printable.h"

namespace {

// The names the show's lookup is tried with: one of the art, the seeds' other one, and the empty
// name, which only a field that starts with its terminator matches.
const char* const lookedUp[] = {"tekstura.png", "a.png", ""};
constexpr int lookedUpCount = sizeof lookedUp / sizeof lookedUp[0];

// The tool's result for an entry against zlib's uncompress of the same data.
void checkAgainstZlib(const uint8_t* file, const ArchiveEntry& entry, bool inflated,
                      const std::vector<uint8_t>& contents) {
    const bool withinBounds =
        entry.uncompressedSize <= largestPossibleUnpackedSize(entry.compressedSize) &&
        entry.uncompressedSize <= archiveLargestEntrySize;
    if (!withinBounds) {
        if (inflated) {
            std::abort();
        }
        return;
    }
    std::vector<uint8_t> reference(entry.uncompressedSize ? entry.uncompressedSize : 1);
    uLongf referenceSize = entry.uncompressedSize;
    const bool zlibInflated = uncompress(reference.data(), &referenceSize, file + entry.dataStart,
                                         entry.compressedSize) == Z_OK;
    if (inflated != zlibInflated) {
        std::abort();
    }
    if (!inflated) {
        return;
    }
    if (contents.size() != entry.uncompressedSize ||
        !std::equal(reference.begin(), reference.begin() + referenceSize, contents.begin())) {
        std::abort();
    }
    for (size_t i = referenceSize; i < contents.size(); ++i) {
        if (contents[i] != 0) {
            std::abort();
        }
    }
}

// The show's lookup of `name` over the same bytes: true with its bytes, or false.
bool showReads(const uint8_t* data, size_t size, const char* name, std::vector<uint8_t>* bytes) {
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) {
        std::abort();
    }
    uint32_t entrySize = 0;
    uint8_t* entry = readArchiveEntryFrom(file, name, &entrySize);
    std::fclose(file);
    if (entry) {
        bytes->assign(entry, entry + entrySize);
    }
    std::free(entry);
    return entry != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    WalkedArchive archive;
    archive.bytes.assign(data, data + size);
    std::string error;
    const bool whole = walkArchiveBytes("input", &archive, &error);
    if (!whole && error.empty()) {
        std::abort();
    }

    // What the tool makes of the first entry of each looked-up name.
    bool toolFound[lookedUpCount] = {};
    bool toolInflated[lookedUpCount] = {};
    std::vector<uint8_t> toolBytes[lookedUpCount];
    for (const ListedEntry& entry : archive.entries) {
        isSafeEntryName(entry.name);
        if (printable(entry.name).find_first_of("\n\r\x1b") != std::string::npos) {
            std::abort();
        }
        std::vector<uint8_t> contents;
        std::string why;
        const bool inflated = inflateEntry(archive, entry, &contents, &why);
        if (!inflated && why.empty()) {
            std::abort();
        }
        checkAgainstZlib(data, entry.stored, inflated, contents);
        for (int i = 0; i < lookedUpCount; ++i) {
            if (!toolFound[i] && entry.name == lookedUp[i]) {
                toolFound[i] = true;
                toolInflated[i] = inflated;
                toolBytes[i] = contents;
            }
        }
    }

    for (int i = 0; i < lookedUpCount; ++i) {
        std::vector<uint8_t> shown;
        const bool found = showReads(data, size, lookedUp[i], &shown);
        // The show stops at the entry it wants, so an archive with a fault further on gives it
        // what the tool refuses whole: only a whole archive must give the two the same.
        if (whole &&
            (found != (toolFound[i] && toolInflated[i]) || (found && shown != toolBytes[i]))) {
            std::abort();
        }
    }
    return 0;
}
