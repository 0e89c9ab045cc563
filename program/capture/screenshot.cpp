// Implements program/capture/screenshot.h.
#include "program/capture/screenshot.h"

#include <vector>

#include "program/capture/png_frames.h"
#include "program/output_file/output_file.h"

namespace {

// Enough for anyone pressing the key at one moment; a folder that holds them all is refused
// rather than searched for ever.
constexpr int maximumCopies = 1000;

// "davirize-1.00s.png" and 3 give "davirize-1.00s-3.png".
std::string copyName(const std::string& name, int copy) {
    // The first copy keeps the plain name, so numbered names start at 2.
    if (copy == 1) {
        return name;
    }
    const std::string extension = ".png";
    // A name shorter than the extension gets a stem of 0, which keeps the unsigned subtraction
    // from wrapping round.
    const size_t stem = name.size() >= extension.size() ? name.size() - extension.size() : 0;
    return name.substr(0, stem) + "-" + std::to_string(copy) + name.substr(stem);
}

}  // namespace

bool saveScreenshot(const std::string& name, const uint8_t* rgba, int width, int height,
                    std::string& written, std::string& error) {
    std::vector<uint8_t> encoded;
    if (!encodePngFrame(encoded, rgba, width, height, error)) {
        error = "cannot write " + name + ": " + error;
        return false;
    }
    // The picture is encoded once and the same bytes are offered under each name in turn. With
    // "a.png" and "a-2.png" taken, the third pass writes "a-3.png".
    for (int copy = 1; copy <= maximumCopies; ++copy) {
        const std::string path = copyName(name, copy);
        const OutputStatus status =
            writeOutputFile(path, encoded.data(), encoded.size(), ExistingFile::kept, error);
        if (status == OutputStatus::ok) {
            written = path;
            return true;
        }
        // A failure ends the search with the error as the writer left it; any status other than
        // this and ok moves on to the next number.
        if (status == OutputStatus::failed) {
            return false;
        }
    }
    error = "cannot write " + name + ": " + std::to_string(maximumCopies) +
            " screenshots of this moment are there already";
    return false;
}
