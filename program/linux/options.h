// The command-line options of the Linux program. With none and a display, the show runs as on
// Windows, except that it exits with 0 on every normal end (1 on a failure, 2 on bad options) and
// also looks for its data beyond the current folder (usageNotes); with no display it records
// itself headless instead.
// One table describes every option: the parser reads it, and so do --help and the manual page
// (tools/release/manual), so the three never disagree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/show_facts.h"

struct ProgramOptions {
    enum class StartAnswer { Ask, Window, Fullscreen };
    StartAnswer startAnswer = StartAnswer::Ask;
    std::string recordFile;  // .mp4, .mkv or .webm
    std::string framesDir;
    // The show moves on a 50 Hz tick: at 50 frames per second every frame is one tick.
    int framesPerSecond = ticksPerSecond;
    int width = showWidth;
    int height = showHeight;
    bool help = false;
    bool version = false;
    bool force = false;   // --frames may replace the frames of an earlier run
    bool viewer = false;  // pause, seek, step and screenshots on the desktop
    bool smooth = false;  // each frame at its own moment, between the ticks
    // The part of the show a recording holds, in ticks of show time: from fromTick on, before
    // toTick, or until the show ends when toTick is 0.
    int64_t fromTick = 0;
    int64_t toTick = 0;
};

struct OptionParse;

struct OptionRow {
    const char* name;       // "--record"
    const char* alias;      // another spelling ("-h"), or nullptr
    const char* valueName;  // "FILE" for an option that takes a value, nullptr for a switch
    const char* help;       // one paragraph, unwrapped
    // Takes the option's value (empty for a switch) into the parse; false with a one-line
    // reason when the value is malformed.
    bool (*apply)(const std::string& value, OptionParse* parse, std::string* error);
};

const std::vector<OptionRow>& optionTable();

// Reads argv[1..]. False with a one-line reason in *error when an option is unknown, lacks its
// value or has a malformed one.
bool parseOptions(int argc, const char* const* argv, ProgramOptions* options, std::string* error);

// The option list after the program's name, as usage and the manual's synopsis show it.
const char* usageSynopsis();
// What the show does with no options, as one paragraph.
const char* usageIntroduction();
// Paragraphs that follow the option list: the headless run without a display, where the data
// files are looked for.
const std::vector<std::string>& usageNotes();

// What each exit code of a run means, from 0 up: --help and the manual page list them.
struct ExitStatus {
    int code;
    const char* meaning;  // one paragraph, unwrapped
};
const std::vector<ExitStatus>& exitStatuses();

// The usage text, several lines wrapped to 79 columns, ending with a newline.
const char* usageText();
// The line that follows the one-line reason when a command line is refused (exit code 2): it
// points at --help, since the whole usage would bury the line that says what was wrong.
const char* usageHint();
// "davirize 1.0.0.1\n": the project's version, the one the Windows version resource carries.
const char* versionText();
