// The PNG decoder's allocations counted, and any above 64 MiB refused: a decoder that has lost a
// budget then fails at once with the no-memory code, instead of a test running for seconds or
// minutes on gigabytes.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "assets/png_input.h"

class PngAllocationGuard {
public:
    PngAllocationGuard() {
        count() = 0;
        pngAllocate = countAndLimit;
    }
    ~PngAllocationGuard() { pngAllocate = std::malloc; }
    PngAllocationGuard(const PngAllocationGuard&) = delete;
    PngAllocationGuard& operator=(const PngAllocationGuard&) = delete;

    int allocations() const { return count(); }

private:
    static constexpr size_t largestAllowed = size_t(64) << 20;

    static int& count() {
        static int allocations = 0;
        return allocations;
    }
    static void* countAndLimit(size_t size) {
        ++count();
        return size > largestAllowed ? nullptr : std::malloc(size);
    }
};
