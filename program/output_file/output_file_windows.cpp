// Implements writeOutputFile of program/output_file/output_file.h on Windows, over the system's
// files: a new hidden file of the process's own beside the target (CREATE_NEW, so never opened
// through a link planted under its name), moved into place with MoveFileA, which never replaces
// whatever stands under the new name (a file, a folder, a link), or with MoveFileExA where the
// caller allows the name to be taken over.
#include "program/output_file/output_file.h"

#include <windows.h>

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int namingAttempts = 100;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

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

OutputStatus failure(const std::string& path, const std::string& reason, std::string& error) {
    error = "cannot write " + path + ": " + reason;
    return OutputStatus::failed;
}

bool nameTaken(DWORD code) {
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

// The bytes in a new hidden file beside `path`; its name goes to `hidden`.
bool writeHiddenFile(const std::string& path, const uint8_t* data, size_t size, std::string& hidden,
                     std::string& error) {
    for (int attempt = 0; attempt < namingAttempts; ++attempt) {
        hidden = folderOf(path) + "\\.davirize.partial-" + std::to_string(GetCurrentProcessId()) +
                 "-" + std::to_string(attempt);
        const HANDLE file = CreateFileA(hidden.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (nameTaken(code)) {
                continue;
            }
            failure(path, systemReason(code), error);
            return false;
        }
        DWORD written = 0;
        bool whole = size <= MAXDWORD &&
                     WriteFile(file, data, DWORD(size), &written, nullptr) != 0 && written == size;
        DWORD code = whole ? ERROR_SUCCESS : GetLastError();
        if (!whole && code == ERROR_SUCCESS) {
            code = ERROR_WRITE_FAULT;
        }
        if (!CloseHandle(file) && whole) {
            whole = false;
            code = GetLastError();
        }
        if (!whole) {
            DeleteFileA(hidden.c_str());
            failure(path, systemReason(code), error);
            return false;
        }
        return true;
    }
    failure(path, "no free temporary name in its folder", error);
    return false;
}

}  // namespace

OutputStatus writeOutputFile(const std::string& path, const uint8_t* data, size_t size,
                             ExistingFile existing, std::string& error) {
    std::string hidden;
    if (!writeHiddenFile(path, data, size, hidden, error)) {
        return OutputStatus::failed;
    }
    const BOOL moved = existing == ExistingFile::kept
                           ? MoveFileA(hidden.c_str(), path.c_str())
                           : MoveFileExA(hidden.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!moved) {
        const DWORD code = GetLastError();
        DeleteFileA(hidden.c_str());
        if (existing == ExistingFile::kept && nameTaken(code)) {
            failure(path, "it exists", error);
            return OutputStatus::exists;
        }
        return failure(path, systemReason(code), error);
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return OutputStatus::ok;
}
