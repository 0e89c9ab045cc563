// Implements program/capture/png_frames.h.
#include "program/capture/png_frames.h"

#include <cstdio>
#include <vector>

#include "program/output_file/output_file.h"
#include "program/png_file/png_file.h"

// Six digits is a minimum width: frame 1000000 gets seven. The buffer has room for the 20 digits
// of the largest 64-bit number.
std::string frameFileName(uint64_t frameNumber) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06llu.png",
                  static_cast<unsigned long long>(frameNumber));
    return name;
}

bool writePngFrame(const std::string& path, const uint8_t* rgba, int width, int height,
                   std::string& error) {
    const std::vector<uint8_t> encoded = encodePng(rgba, width, height, RowOrder::topFirst);
    // An empty result is how the encoder reports failure, so nothing reaches the disk and a file
    // already at the path stays.
    if (encoded.empty()) {
        error = "cannot write " + path + ": the PNG encoder failed";
        return false;
    }
    return writeOutputFile(path, encoded.data(), encoded.size(), ExistingFile::replaced, error) ==
           OutputStatus::ok;
}
