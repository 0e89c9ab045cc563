// The ffmpeg program as a child process: raw RGBA frames go in through a pipe, the finished
// file comes out. Its own messages go to a log file, so the show prints one line of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EncoderProcess {
    int pid = -1;
    int frameFd = -1;
    std::string logPath;
};

// The full path of `program` found on PATH; empty when there is none.
std::string findProgram(const char* program);

// Starts `arguments` (arguments[0] is the program's full path) with a pipe for frames on its
// file descriptor 3, standard input from /dev/null and its standard output and error into a
// fresh log file, in a process group of its own (signals from the terminal reach the show
// only). False, with the reason in `error`, when the process cannot be started.
bool startEncoder(const std::vector<std::string>& arguments, EncoderProcess& encoder,
                  std::string& error);

// Writes all bytes to the pipe. False when the encoder has gone away.
bool writeToEncoder(EncoderProcess& encoder, const uint8_t* bytes, size_t count);

// Closes the pipe and waits for the encoder to exit. True when it exited with status 0;
// otherwise `error` holds its last log line. The log file is removed either way.
bool finishEncoder(EncoderProcess& encoder, std::string& error);
