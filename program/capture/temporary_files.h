// The files a capture makes before its output is complete, and the encoder writing one of them,
// kept where a watchdog thread can remove them when the show's thread does not come back from a
// signal (blocked on a pipe, a slow disk or a stuck encoder). Paths live in fixed buffers and the
// list has its own lock, so the removal never waits on the show's memory or its locks.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>

enum class TemporaryFile {
    partialVideo,  // the hidden file ffmpeg writes, renamed into place when complete
    soundTrack,    // the decoded music that ffmpeg reads
    encoderLog,    // ffmpeg's messages
    outputLock,    // the lock file beside a recording's name
    count
};

// Held while a file is made and noted, so that a removal running meanwhile either sees the file
// or runs before it exists.
std::unique_lock<std::timed_mutex> holdTemporaryFiles();

// Notes a file that exists now; the caller holds the list. Its folder is kept open, so the file
// is removed from the folder it was made in even when that folder is renamed meanwhile.
void noteTemporaryFile(TemporaryFile which, const std::string& path);
// Forgets a file that was moved into place (or removed by whoever made it).
void forgetTemporaryFile(TemporaryFile which);
// Removes a noted file through its folder and forgets it; nothing when none is noted.
void removeTemporaryFile(TemporaryFile which);

// The encoder to stop when the run is abandoned; 0 when none is running.
void noteEncoderProcess(pid_t pid);

// Stops the encoder and removes every noted file, without waiting more than a second for a
// thread that holds the list; the process is about to end.
void removeTemporaryFilesAtOnce();
