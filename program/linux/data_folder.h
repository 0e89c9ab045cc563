// Where the Linux program finds its data files. The show opens "davirize.avfs" and "muzak.mp3"
// by name in the working folder, so before it starts, the program moves into the folder that
// holds them; paths the user gave stay relative to where the user started it.
#pragma once

#include <string>
#include <vector>

// The folders to look in, in order, without repeats: the current folder (so a run beside the
// files stays as it always was), the program's own folder, then the installed data folder.
std::vector<std::string> dataFolderCandidates(const std::string& currentFolder,
                                              const std::string& programFolder,
                                              const std::string& installedFolder);

struct DataFolderSearch {
    std::vector<std::string> candidates;  // the folders looked in, in order
    // The first candidate that holds either data file: a user's own archive is never passed
    // over for an installed pair. Empty when no candidate holds one.
    std::string folder;
    std::string missingFile;  // the data file that folder lacks; empty when it holds both
};

// Looks through the candidates; a name that exists counts, whether or not it can be read (the
// show says so when it cannot).
DataFolderSearch searchDataFolder(const std::vector<std::string>& candidates);

// The search as one line without its newline, for --version: "data folder: FOLDER", with what
// is missing there, or "data folder: none found (looked in A, B, C)".
std::string dataFolderLine(const DataFolderSearch& search);

// The path as seen from startFolder, so that it names the same file from any working folder.
// Empty and absolute paths are returned as they are.
std::string anchoredPath(const std::string& startFolder, const std::string& path);

// The line --version prints after the version: the data folder a run started here would use.
std::string dataFolderLineFromHere();

// Resolves the starting folder, finds the data folder from it, makes that the working folder
// and keeps every relative path meaning the starting folder: the output-file module writes
// relative names from it (program/output_file/output_file.h), each non-empty output path and a
// relative TMPDIR are anchored to it. False after printing one
// error line: the starting folder cannot be resolved (it was removed under the program), no
// folder holds a data file, or the first that holds one lacks the other.
bool enterDataFolder(const std::vector<std::string*>& outputPaths);
