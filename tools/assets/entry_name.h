// The asset tool's guard on the names it extracts: names from an archive are outside bytes.
#pragma once

#include <string>

// Entry names become file names inside the target folder: nothing may lead out of it, and "."
// names the folder itself.
inline bool isSafeEntryName(const std::string& name) {
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find(':') == std::string::npos;
}
