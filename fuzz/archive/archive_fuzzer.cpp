// The archive lookup over any file: a buffer or nothing, never a read past the file or an
// allocation for a size the file cannot hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "assets/archive.h"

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
    return 0;
}
