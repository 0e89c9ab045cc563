// Implements writeNewScreenshot (platform/win32/screenshot_file.h) over the system's files.
#include <windows.h>

#include <string>

#include "platform/win32/screenshot_file.h"

namespace {

// Beyond this many screenshots of one moment something else is wrong.
constexpr int maxCandidates = 1000;

// The system's text ends in a full stop and a line break, which are stripped so that the reason
// fits into a one-line message: "Access is denied." becomes "Access is denied". A code without a
// text is reported by its number.
std::string systemReason(DWORD code) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "system error " + std::to_string(code) : reason;
}

// Returns false in every case, so a caller can set the error and leave in one statement.
bool failed(const std::string& name, const std::string& reason, std::string& error) {
    error = "cannot write " + name + ": " + reason;
    return false;
}

// A new hidden file of the process's own, which no other file or link stood under.
bool writeHiddenFile(const std::string& name, const std::vector<uint8_t>& bytes,
                     std::string& hidden, std::string& error) {
    for (int attempt = 0; attempt < maxCandidates; ++attempt) {
        // The process id keeps two running programs from choosing the same name; the attempt
        // number steps past files left under it earlier.
        hidden = ".davirize.partial-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(attempt);
        // CREATE_NEW fails when the name exists, so an existing file is never opened or cut short.
        // The sharing mode of 0 keeps others from opening the file while it is written.
        const HANDLE file = CreateFileA(hidden.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return failed(name, systemReason(code), error);
        }
        DWORD written = 0;
        bool whole = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) != 0;
        // The code is read at once, since CloseHandle below may change the thread's last error.
        DWORD code = whole ? ERROR_SUCCESS : GetLastError();
        // WriteFile can succeed with fewer bytes than asked and sets no error then, so one is
        // chosen here.
        if (whole && written != bytes.size()) {
            whole = false;
            code = ERROR_WRITE_FAULT;
        }
        // A failed close counts as a failed write, but an earlier error is kept as the reason.
        if (!CloseHandle(file) && whole) {
            whole = false;
            code = GetLastError();
        }
        if (!whole) {
            // Possible only after the close: the handle shares nothing, so a delete before it
            // would be refused.
            DeleteFileA(hidden.c_str());
            return failed(name, systemReason(code), error);
        }
        return true;
    }
    return failed(name, "no free temporary name in the current folder", error);
}

}  // namespace

std::string writeNewScreenshot(const std::string& name, const std::vector<uint8_t>& bytes,
                               std::string& error) {
    std::string hidden;
    if (!writeHiddenFile(name, bytes, hidden, error)) {
        return "";
    }
    // MoveFileA never replaces what stands under the new name.
    for (int number = 1; number <= maxCandidates; ++number) {
        const std::string candidate = numberedFileName(name, number);
        if (MoveFileA(hidden.c_str(), candidate.c_str())) {
            // The hidden attribute moves along with the file and has to be cleared under the new
            // name.
            SetFileAttributesA(candidate.c_str(), FILE_ATTRIBUTE_NORMAL);
            return candidate;
        }
        const DWORD code = GetLastError();
        // Only a taken name leads to the next number; another error ends the search and removes
        // the hidden file.
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            DeleteFileA(hidden.c_str());
            failed(candidate, systemReason(code), error);
            return "";
        }
    }
    DeleteFileA(hidden.c_str());
    failed(
        name,
        "it and every numbered name up to " + numberedFileName(name, maxCandidates) + " are taken",
        error);
    return "";
}
