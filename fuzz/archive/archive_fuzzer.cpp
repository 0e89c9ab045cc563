// The archive walk over any file, as the show runs it (a lookup by name) and as the asset tool
// runs it (every entry inflated, every name put to the tool's guard): a buffer or nothing, never
// a read past the file or an allocation for a size the file cannot hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "assets/archive.h"
#include "tools/assets/entry_name.h"

namespace {

void walkEveryEntry(FILE* file) {
    ArchiveWalk walk;
    if (!startArchiveWalk(file, &walk)) {
        return;
    }
    while (nextArchiveEntry(&walk)) {
        const ArchiveEntry& entry = walk.entry;
        isSafeEntryName(std::string(entry.name, strnlen(entry.name, archiveNameSize)));
        uint8_t* data = nullptr;
        if (inflateArchiveEntry(file, entry, &data) == ArchiveInflation::inflated) {
            // Callers read all uncompressedSize bytes: the buffer must hold them.
            volatile uint8_t last = data[entry.uncompressedSize ? entry.uncompressedSize - 1 : 0];
            (void)last;
        }
        std::free(data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    for (const char* name : {"tekstura.png", "a.png", ""}) {
        FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
        if (!file) {
            return 0;
        }
        uint32_t entrySize = 0;
        uint8_t* entry = readArchiveEntryFrom(file, name, &entrySize);
        std::fclose(file);
        std::free(entry);
    }
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file) {
        walkEveryEntry(file);
        std::fclose(file);
    }
    return 0;
}
