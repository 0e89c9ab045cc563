#include "program/linux/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool writeStandardOutput(const char* text) {
    // Buffered output fails only when flushed, and a closed descriptor only says so then.
    errno = 0;
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout)) {
        return true;
    }
    const int reason = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "davirize: cannot write to standard output: %s\n", std::strerror(reason));
    return false;
}
