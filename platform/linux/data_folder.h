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

// The first candidate that holds both data files, or empty when none does.
std::string findDataFolder(const std::vector<std::string>& candidates);

// The path as seen from startFolder, so that it names the same file from any working folder.
// Empty and absolute paths are returned as they are.
std::string anchoredPath(const std::string& startFolder, const std::string& path);

// Looks in the current folder, this program's folder and the installed data folder, makes the
// first that holds both files the working folder and anchors each non-empty output path to the
// starting folder. False after printing one error line that names the folders looked in.
bool enterDataFolder(const std::vector<std::string*>& outputPaths);
