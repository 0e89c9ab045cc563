// Keeps two runs from writing one output at once. Without it both would report success and one
// run's frames, or one run's recording, would silently be the other's. The locks are advisory
// (flock): they stop other runs of this program, and the system drops them when a run ends,
// however it ends.
#pragma once

#include <string>

// Takes the frames folder for this run: a lock on the folder itself, so nothing is added to it.
// False, with one line in `error`, when another run holds it or it cannot be opened.
bool lockFramesFolder(const std::string& folder, std::string& error);
// The locked folder's descriptor, -1 when none is locked: what is left in it is removed through
// it, so a folder renamed during the run is still found.
int lockedFramesFolder();
void unlockFramesFolder();

// Takes the recording's name: a lock file beside it, hidden as ".davirize.lock-" and a hash of
// the name (so any name the file system allows has room for it). The file is made as the
// output-file rules make files: never through a link, never a device or a pipe. False, with one
// line in `error`, when another run is writing the same recording or the file cannot be made.
bool lockRecording(const std::string& target, std::string& error);
// Removes the lock file, from the folder it was made in even if that was renamed, and lets go
// of it.
void unlockRecording();
