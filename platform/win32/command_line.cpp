// Implements platform/win32/command_line.h.
#include "platform/win32/command_line.h"

#include <cstring>

namespace {

// Looks for an option in a raw command line without copying it: one pointer steps past the
// program's name, then from word to word, and both public questions share that scan.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The first word: the program's name, whose quotes may hold spaces.
const char* afterProgramName(const char* text) {
    if (*text == '"') {
        const char* closing = std::strchr(text + 1, '"');
        // With no closing quote the whole rest counts as the name, so no option is found.
        return closing != nullptr ? closing + 1 : text + std::strlen(text);
    }
    while (*text != '\0' && !isBlank(*text)) {
        ++text;
    }
    return text;
}

// Whether `option` is a whole word among the arguments.
bool commandLineHolds(const char* commandLine, const char* option) {
    if (commandLine == nullptr) {
        return false;
    }
    const size_t optionLength = std::strlen(option);
    const char* text = afterProgramName(commandLine);
    while (*text != '\0') {
        while (isBlank(*text)) {
            ++text;
        }
        const char* wordEnd = text;
        while (*wordEnd != '\0' && !isBlank(*wordEnd)) {
            ++wordEnd;
        }
        // Lengths are compared first, so `--viewers` (9 characters) fails against `--viewer` (8)
        // and memcmp stays inside the word. After trailing blanks the word is empty and matches
        // neither option.
        if (size_t(wordEnd - text) == optionLength &&
            std::memcmp(text, option, optionLength) == 0) {
            return true;
        }
        text = wordEnd;
    }
    return false;
}

}  // namespace

bool commandLineAsksForViewer(const char* commandLine) {
    return commandLineHolds(commandLine, "--viewer");
}

bool commandLineAsksForSmooth(const char* commandLine) {
    return commandLineHolds(commandLine, "--smooth");
}
