// Implements numberedFileName (platform/win32/screenshot_file.h), plain C++ so Linux tests see it.
#include "platform/win32/screenshot_file.h"

// Puts the number before a trailing ".png", so "a.png" with 2 gives "a-2.png"; a name without that
// exact lower-case ending gets it at the end, "a-2". Numbers up to 1 return the name unchanged.
std::string numberedFileName(const std::string& name, int number) {
    if (number <= 1) {
        return name;
    }
    static const std::string extension = ".png";
    const bool hasExtension =
        name.size() >= extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    const std::string stem = hasExtension ? name.substr(0, name.size() - extension.size()) : name;
    return stem + "-" + std::to_string(number) + (hasExtension ? extension : "");
}
