// Implements writeNumberedFile and numberedFileName of program/output_file/output_file.h, the same
// on every target over its writeOutputFile.
#include "program/output_file/output_file.h"

namespace {

// Enough for anyone pressing the key at one moment; a folder that holds them all is refused
// rather than searched for ever.
constexpr int maximumNumber = 1000;

}  // namespace

std::string numberedFileName(const std::string& name, int number) {
    if (number <= 1) {
        return name;
    }
    // The extension is what follows the file name's last dot, unless that dot starts the name.
    const size_t slash = name.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.find_last_of('.');
    const size_t stem = dot != std::string::npos && dot > nameStart ? dot : name.size();
    return name.substr(0, stem) + "-" + std::to_string(number) + name.substr(stem);
}

std::string writeNumberedFile(const std::string& name, const uint8_t* data, size_t size,
                              std::string& error) {
    for (int number = 1; number <= maximumNumber; ++number) {
        const std::string path = numberedFileName(name, number);
        const OutputStatus status = writeOutputFile(path, data, size, ExistingFile::kept, error);
        if (status == OutputStatus::ok) {
            return path;
        }
        // Whatever has the name, it is not ours to write: the next number is.
        if (status == OutputStatus::failed) {
            return "";
        }
    }
    error = "cannot write " + name + ": it and every numbered name up to " +
            numberedFileName(name, maximumNumber) + " are taken";
    return "";
}
