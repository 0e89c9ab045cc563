// The command-line options of the Linux program. With none, the show runs exactly as on Windows.
#pragma once

#include <string>

struct ProgramOptions {
    enum class StartAnswer { Ask, Window, Fullscreen };
    StartAnswer startAnswer = StartAnswer::Ask;
    std::string recordFile;  // .mp4, .mkv or .webm
    std::string framesDir;
    int framesPerSecond = 60;
    int width = 640;
    int height = 480;
    bool help = false;
    bool force = false;  // --frames may replace the frames of an earlier run
};

// Reads argv[1..]. False with a one-line reason in *error when an option is unknown, lacks its
// value or has a malformed one.
bool parseOptions(int argc, const char* const* argv, ProgramOptions* options, std::string* error);

// The usage text, several lines, ending with a newline.
const char* usageText();
