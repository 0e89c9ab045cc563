// Loaded into the program with LD_PRELOAD by the tests: operator new fails, as it does when
// memory runs out, for an allocation of exactly DAVIRIZE_FAIL_NEW_BYTES bytes, so that one chosen
// buffer of a run (the frame read back, the output frame) fails and nothing else does.
#include <cstdlib>
#include <new>

namespace {

std::size_t failingSize() {
    static const std::size_t size = [] {
        const char* text = std::getenv("DAVIRIZE_FAIL_NEW_BYTES");
        return text != nullptr ? std::size_t(std::strtoull(text, nullptr, 10)) : std::size_t(0);
    }();
    return size;
}

}  // namespace

void* operator new(std::size_t size) {
    if (size != 0 && size == failingSize()) {
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size != 0 ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}
