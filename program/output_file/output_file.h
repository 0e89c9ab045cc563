// Writing an output file so that a file under its name is always whole, nothing a user had is
// replaced unless the caller allows it, and nothing is written through a link, onto a device or
// into a pipe. Used by the program's recordings, frames and sound, the viewer's screenshots and
// the asset tool.
//
// Every output is first a new file beside its target (created with O_EXCL, so never opened
// through a link planted under its name), hidden as ".davirize.partial-XXXXXX" in the same
// folder, with the permissions the user's umask gives any new file. It is moved into place only
// when complete, and removed on every failure.
//
// A relative name means the folder the run was started in. The Linux program moves into its
// data folder before the show starts, so it keeps that folder first (keepStartingFolder), and
// from then on every function here takes relative names from it (openat, renameat), wherever
// the working folder is and whatever the folder has been renamed to since. The names these
// functions give back are relative as their targets were: they mean a file in the starting
// folder here, and are for messages and for this module, not for open() after the move.
// Windows and the page never move: there, as on Linux until then, it is the working folder.
//
// Linux has all of it (output_file.cpp). Windows, whose program writes only the viewer's
// screenshots, has writeOutputFile and writeNumberedFile over the system's files
// (output_file_windows.cpp: a new hidden file, then MoveFileA, which never replaces). The page
// has no files: there an output is a download (output_file_page.cpp), which the browser names and
// never writes over a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What may stand at the target's name before an output takes it. Anything but a regular file
// (a link, a folder, a device, a pipe, a socket) is refused either way.
enum class ExistingFile { kept, replaced };

enum class OutputStatus {
    ok,
    exists,    // the target is a regular file and ExistingFile::kept was asked for
    notAFile,  // a link, a folder, a device, a pipe or a socket has the name; never replaced
    failed,
};

// Every failure comes with one line, "cannot write PATH: REASON", in `error`.

// Keeps the working folder as the one relative names start from, before the program leaves it
// (Linux). False, with the reason in `error`, when it cannot be opened.
bool keepStartingFolder(std::string& error);

// Whether an output may take `path`: it refuses the same names the writers below refuse, so a
// caller can check before doing expensive work.
OutputStatus checkOutputPlace(const std::string& path, ExistingFile existing, std::string& error);

// Writes the bytes into a new file beside `path` and moves it into place.
OutputStatus writeOutputFile(const std::string& path, const uint8_t* data, size_t size,
                             ExistingFile existing, std::string& error);

// Writes the bytes as a new file under the first free of `name`, then NAME-2, NAME-3... (the
// number before the extension): never over a file, whatever stands there. A name taken by
// anything, a regular file or a link, a folder, a pipe, is passed over alike, and nothing is
// written through a link. Returns the name
// written; empty, with the one line in `error`, when none could be.
std::string writeNumberedFile(const std::string& name, const uint8_t* data, size_t size,
                              std::string& error);

// The number-th of those names: `name` itself for 1, "davirize-1.00s.png" and 3 give
// "davirize-1.00s-3.png", "picture" and 2 "picture-2".
std::string numberedFileName(const std::string& name, int number);

// Moves a finished file (or, with ExistingFile::kept, a folder) from `from` to `path` under
// the same rules; `from` is left as it was when the move fails.
OutputStatus moveIntoPlace(const std::string& from, const std::string& path, ExistingFile existing,
                           std::string& error);

// A new empty file beside `path`, for a writer of its own (another program) to fill before it
// is moved into place. Its name goes to `temporary`.
bool createFileBeside(const std::string& path, std::string& temporary, std::string& error);

// A new empty folder beside `path`, with the permissions a new folder gets.
bool createFolderBeside(const std::string& path, std::string& folder, std::string& error);
