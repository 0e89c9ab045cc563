/*
 * Turns the command line into ProgramOptions, or into one error line, and writes the text that
 * --help, --version and a refused command line print. One table of options drives both sides:
 * parseArguments looks up each argument in it and calls the row's function, and usageText prints
 * the same rows. Those functions write through an OptionParse, which also remembers what was
 * typed. Checks that compare options with each other wait until the whole line is read, so the
 * order of the arguments does not decide them. The range check comes last, because it needs the
 * final frame rate. On the way out parseOptions makes the error text printable.
 */
#include "program/linux/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "program/capture/frame_layout.h"

#if !defined(DAVIRIZE_VERSION) || !defined(DAVIRIZE_INSTALLED_DATA_DIR)
#error \
    "the version and the installed data folder come from the build (program/linux/CMakeLists.txt)"
#endif

// What the table's functions share while one command line is read. It holds what ProgramOptions
// cannot tell afterwards: startAnswer keeps just the later of --window and --fullscreen, so the
// two flags are what reveals that both were given. It stands outside the unnamed namespace because
// the functions that OptionRow points to take it as a parameter.
struct OptionParse {
    ProgramOptions* options;
    bool windowGiven = false;
    bool fullscreenGiven = false;
    // The typed text doubles as the mark that the option was given: parseTicks refuses an empty
    // value, so "--from 0" leaves "0" here although its tick is the same 0 as no --from at all.
    std::string fromGiven = "";  // --from's and --to's values as typed, empty when not given
    std::string toGiven = "";
};

namespace {

// The limits are spelled out again as plain numbers in the messages of applySize and applyFps;
// change both together.
const int minimumSide = 16;
const int maximumSide = 16384;
const int maximumFramesPerSecond = 1000;
const size_t usageWidth = 79;
// The column where the help texts start; usageText pads the labels of options and exit statuses up
// to it.
const size_t helpColumn = 18;

// Accepts a plain decimal number within lowest to highest and leaves *value alone when it refuses.
// The first character must be a digit because strtol by itself would skip leading blanks and take
// a sign, so " 5" and "+5" would pass.
bool parseNumber(const std::string& text, int lowest, int highest, int* value) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    // strtol reports overflow through errno but does not clear it on success, so an error left by
    // an earlier call would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator, which refuses "50fps". The range is
    // compared while the number is still a long, before the cast to int could cut it.
    if (errno != 0 || *end != '\0' || parsed < lowest || parsed > highest) {
        return false;
    }
    *value = static_cast<int>(parsed);
    return true;
}

// Splits at the first 'x', so "640x480x2" fails on its second part, "480x2". The width may already
// be stored when the height is refused; the caller then gives up on the whole command line.
bool parseSize(const std::string& text, int* width, int* height) {
    const size_t cross = text.find('x');
    return cross != std::string::npos &&
           parseNumber(text.substr(0, cross), minimumSide, maximumSide, width) &&
           parseNumber(text.substr(cross + 1), minimumSide, maximumSide, height);
}

// Times of a recording are whole ticks: the show changes only on a tick, and a whole recording
// has one frame per tick. Later than any show, a time means the same as this.
const int64_t latestSecond = 1000000;
// With the show's 50 ticks a second this is 2, so a time is on a tick when its hundredths are
// even. The assertion below keeps the division exact if the tick rate changes.
const int64_t hundredthsPerTick = 100 / ticksPerSecond;
static_assert(100 % ticksPerSecond == 0, "a tick is a whole number of hundredths of a second");

// "12", "12.2", "12.20", "12.200", ".02", "12.": seconds in whole ticks, written as a number is
// anywhere else; false for anything else (a sign, an exponent, a time between two ticks).
bool parseTicks(const std::string& text, int64_t* ticks) {
    // Without a point, find returns npos and substr takes the whole text as seconds.
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    // Either side of the point may be empty, but not both: this refuses "" and ".".
    if (whole.empty() && fraction.empty()) {
        return false;
    }
    int64_t seconds = 0;
    for (char c : whole) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        // Capping after each digit keeps a number of any length from overflowing, while the loop
        // still checks the remaining characters. A capped time also stays far inside 64 bits when
        // it is turned into nanoseconds: 1000000 s is 10^15 ns.
        seconds = std::min(latestSecond, seconds * 10 + (c - '0'));
    }
    int64_t hundredths = 0;
    for (size_t i = 0; i < fraction.size(); ++i) {
        const char c = fraction[i];
        // Digits after the second may be just zeros: "12.200" is the same time as "12.2", while
        // "12.205" would need a finer step than hundredths.
        if (!std::isdigit(static_cast<unsigned char>(c)) || (i >= 2 && c != '0')) {
            return false;
        }
        // The first decimal counts tens of hundredths and the second ones, so ".2" gives 20 and
        // ".02" gives 2.
        hundredths += i < 2 ? (c - '0') * (i == 0 ? 10 : 1) : 0;
    }
    // At 2 hundredths a tick, "12.01" is refused here, and "12.34" becomes 12 * 50 + 34 / 2 = tick
    // 617.
    if (hundredths % hundredthsPerTick != 0) {
        return false;
    }
    *ticks = seconds * ticksPerSecond + hundredths / hundredthsPerTick;
    return true;
}

// The reverse of parseTicks, in whole numbers so that nothing is rounded: tick 1318 gives 1318 /
// 50 = 26 and 18 * 2 = 36, "26.36".
std::string secondsText(int64_t ticks) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(ticks / ticksPerSecond),
                  static_cast<long long>(ticks % ticksPerSecond * hundredthsPerTick));
    return text;
}

// A frame's moment: two decimals when it falls on a hundredth, as ticks do, else three (a frame
// at 3 frames per second is at 26.333 s).
std::string frameTimeText(int64_t nanoseconds) {
    const int64_t tenMilliseconds = 10000000;
    // Tested on the whole nanoseconds, where the remainder is exact; the division to seconds is
    // done in floating point and serves the printing alone.
    const bool onAHundredth = nanoseconds % tenMilliseconds == 0;
    char text[32];
    std::snprintf(text, sizeof text, onAHundredth ? "%.2f" : "%.3f", double(nanoseconds) / 1e9);
    return text;
}

// The dot must have a name before it in the last part of the path, so ".mp4" and "folder/.mp4" are
// refused. A dot in a folder's name does no harm: for "a.b/show" the text compared is ".b/show",
// which matches nothing. Case is ignored, so "SHOW.MP4" passes.
bool hasVideoExtension(const std::string& file) {
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0 || file[dot - 1] == '/') {
        return false;
    }
    std::string extension = file.substr(dot);
    for (char& c : extension) {
        // tolower is defined for unsigned char values and EOF, so a negative char from a non-ASCII
        // name has to be converted first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == ".mp4" || extension == ".mkv" || extension == ".webm";
}

// The functions from here to applyVersion are the table's actions and share one signature. Each
// stores its option and returns true, or writes the reason into *error and returns false. A row
// without a value name gets an empty value, which its function leaves unnamed.
bool applyWindow(const std::string&, OptionParse* parse, std::string*) {
    parse->windowGiven = true;
    parse->options->startAnswer = ProgramOptions::StartAnswer::Window;
    return true;
}

bool applyFullscreen(const std::string&, OptionParse* parse, std::string*) {
    parse->fullscreenGiven = true;
    parse->options->startAnswer = ProgramOptions::StartAnswer::Fullscreen;
    return true;
}

bool applyViewer(const std::string&, OptionParse* parse, std::string*) {
    parse->options->viewer = true;
    return true;
}

bool applySmooth(const std::string&, OptionParse* parse, std::string*) {
    parse->options->smooth = true;
    return true;
}

bool applyRecord(const std::string& value, OptionParse* parse, std::string* error) {
    if (!hasVideoExtension(value)) {
        *error = "--record needs a file ending in .mp4, .mkv or .webm: '" + value + "'";
        return false;
    }
    parse->options->recordFile = value;
    return true;
}

bool applyFrames(const std::string& value, OptionParse* parse, std::string* error) {
    // "--frames=" would otherwise store an empty folder, which the later checks and main read as
    // --frames not given.
    if (value.empty()) {
        *error = "--frames needs a folder";
        return false;
    }
    parse->options->framesDir = value;
    return true;
}

bool applyFps(const std::string& value, OptionParse* parse, std::string* error) {
    // parseNumber writes straight into the options, and does so just when it accepts the number,
    // so a refusal leaves the rate as it was.
    if (!parseNumber(value, 1, maximumFramesPerSecond, &parse->options->framesPerSecond)) {
        *error = "--fps needs a whole number from 1 to 1000: '" + value + "'";
        return false;
    }
    return true;
}

bool applySize(const std::string& value, OptionParse* parse, std::string* error) {
    if (!parseSize(value, &parse->options->width, &parse->options->height)) {
        *error = "--size needs WIDTHxHEIGHT, each from 16 to 16384: '" + value + "'";
        return false;
    }
    return true;
}

bool applyFrom(const std::string& value, OptionParse* parse, std::string* error) {
    if (!parseTicks(value, &parse->options->fromTick)) {
        *error = "--from needs seconds from 0 in steps of 0.02 (the show's tick): '" + value + "'";
        return false;
    }
    // Kept as typed so that a later refusal quotes the user's own spelling, "12.200" rather than a
    // reformatted time.
    parse->fromGiven = value;
    return true;
}

bool applyTo(const std::string& value, OptionParse* parse, std::string* error) {
    if (!parseTicks(value, &parse->options->toTick)) {
        *error = "--to needs seconds from 0 in steps of 0.02 (the show's tick): '" + value + "'";
        return false;
    }
    parse->toGiven = value;
    return true;
}

bool applyForce(const std::string&, OptionParse* parse, std::string*) {
    parse->options->force = true;
    return true;
}

bool applyHelp(const std::string&, OptionParse* parse, std::string*) {
    parse->options->help = true;
    return true;
}

bool applyVersion(const std::string&, OptionParse* parse, std::string*) {
    parse->options->version = true;
    return true;
}

// Names match exactly, with no abbreviations. The pointer leads into the static table, so it stays
// valid after the return.
const OptionRow* findOption(const std::string& name) {
    for (const OptionRow& row : optionTable()) {
        if (name == row.name || (row.alias != nullptr && name == row.alias)) {
            return &row;
        }
    }
    return nullptr;
}

// Appends the words of text, wrapped at usageWidth, each line after the first indented to
// indent; the first line continues whatever the output already holds.
void appendWrapped(std::string* out, const std::string& text, size_t indent) {
    // Counts what already stands on the last line of the output, so a label written before the
    // call uses up its share of the width: after a label padded to 18, the first word starts at
    // column 18.
    size_t column =
        out->size() - (out->rfind('\n') == std::string::npos ? 0 : out->rfind('\n') + 1);
    size_t start = 0;
    bool lineHasWord = false;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        // The extra 1 is the space before the word. A line breaks only once it holds a word, so a
        // word too long for the width gets a line to itself instead of an empty line before it.
        if (lineHasWord && column + 1 + word.size() > usageWidth) {
            *out += "\n" + std::string(indent, ' ');
            column = indent;
            lineHasWord = false;
        }
        if (lineHasWord) {
            *out += ' ';
            ++column;
        }
        *out += word;
        column += word.size();
        lineHasWord = true;
        // Steps over the space; after the last word this lies past the end of the text and stops
        // the loop.
        start = end + 1;
    }
    *out += '\n';
}

}  // namespace

// The rows in the order --help prints them: name, alias, value name, help text, action. A null
// value name means that the option takes no value, and parseArguments enforces it. A new row is
// parsed and listed without further work, but the synopsis in usageSynopsis is written by hand and
// needs its own entry. The table is built once, on the first call.
const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> table = {
        {"--window", nullptr, nullptr, "answer the question in advance: a 640 x 480 window",
         applyWindow},
        {"--fullscreen", nullptr, nullptr,
         "answer the question in advance: fullscreen, the 4:3 picture centred between black bars",
         applyFullscreen},
        {"--viewer", nullptr, nullptr,
         "watch with a viewer, on a display only: Space pauses and resumes, Left and Right seek a "
         "second, Shift with Left or Right (or , and .) steps one tick, Home goes back to the "
         "start and End to the end, L loops the show, M mutes it, F or F11 goes fullscreen and "
         "back, H or ? lists the keys on the picture, S saves the frame shown as "
         "davirize-SECONDSs.png in the current folder (never over a file "
         "already there: -2, -3 and so on are added to the name); the window's title shows the "
         "show time. At the end the last frame is held, paused, until Space plays the show "
         "again; Escape ends the run",
         applyViewer},
        {"--smooth", nullptr, nullptr,
         "show each frame at its own moment, blended between the show's 50 Hz ticks, so that a "
         "faster screen or recording repeats no frame; in a window, with --record and --frames, "
         "and with --viewer, where a paused frame is its tick's own",
         applySmooth},
        {"--record", nullptr, "FILE",
         "render headless and write a video with the music; FILE ends in .mp4 (H.264 and AAC), "
         ".mkv (FFV1 and FLAC) or .webm, and needs ffmpeg",
         applyRecord},
        {"--frames", nullptr, "DIR",
         "render headless and write numbered PNG frames into DIR, and beside them the music of "
         "the same length as audio.wav (silence after the music's end, should the last frame "
         "last past it)",
         applyFrames},
        {"--from", nullptr, "T",
         "with --record or --frames: start the recording at T seconds of the show, the moment "
         "--viewer shows as T and the page as ?at=T (T in steps of 0.02 s, the show's tick, up "
         "to its last picture at 26.36 s); the show runs up to there without drawing. A range "
         "that holds no frame at the run's rate is refused",
         applyFrom},
        {"--to", nullptr, "T",
         "with --record or --frames: end the recording before T seconds, so that --from 12 --to 13 "
         "records one second; without it, or with a T past the show's end, the recording ends "
         "with the show",
         applyTo},
        {"--fps", nullptr, "N",
         "frames per second of a headless run (default 50). The show moves on a 50 Hz tick, so "
         "at 50 every frame is one tick; at a higher rate some frames repeat the one before, and "
         "at a lower rate some ticks are never shown, and the motion judders",
         applyFps},
        {"--size", nullptr, "WxH",
         "picture size of a headless run (default 640x480); the show draws the largest 4:3 "
         "picture inside it and pads the rest with black",
         applySize},
        {"--force", nullptr, nullptr,
         "let --frames replace the frames of an earlier run in DIR, its frame_NNNNNN.png files "
         "and audio.wav and nothing else (it refuses a folder that holds them otherwise)",
         applyForce},
        {"--version", nullptr, nullptr,
         "print the version and, on a second line, the data folder a run would use, and exit",
         applyVersion},
        {"--help", "-h", nullptr, "print this and exit", applyHelp},
    };
    return table;
}

namespace {

// The reason is printed as one line: bytes of the user's arguments that would break it (a
// newline, an escape sequence) are shown as \xNN.
std::string printable(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    // The bytes are read as unsigned so that the shift gives a valid index into digits. An escape
    // byte, 0x1B, becomes \x1b; bytes from 0x80 up pass unchanged, which keeps UTF-8 names
    // readable.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            shown += std::string("\\x") + digits[c >> 4] + digits[c & 15];
        } else {
            shown += char(c);
        }
    }
    return shown;
}

bool parseArguments(int argc, const char* const* argv, ProgramOptions* options, std::string* error);

}  // namespace

// Wraps parseArguments so that every refusal, wherever it was worded, goes through printable in
// one place. After a refusal the options may be partly filled in, so the caller should use just
// the error.
bool parseOptions(int argc, const char* const* argv, ProgramOptions* options, std::string* error) {
    const bool accepted = parseArguments(argc, argv, options, error);
    *error = printable(*error);
    return accepted;
}

namespace {

// Why the range holds no frame at its rate, naming the frames nearest to it.
std::string noFrameText(const OptionParse& parse) {
    const ProgramOptions& options = *parse.options;
    std::string range;
    if (!parse.fromGiven.empty()) {
        range = "--from " + parse.fromGiven;
    }
    if (!parse.toGiven.empty()) {
        // The space is added only between two parts, so the range reads "--from 12 --to 13" or
        // "--to 13" alone.
        range += (range.empty() ? "" : " ") + std::string("--to ") + parse.toGiven;
    }
    const int fps = options.framesPerSecond;
    const RecordedFrames span = recordedFrames(options.fromTick * tickPeriodNanoseconds,
                                               options.toTick * tickPeriodNanoseconds, fps);
    // A start and an end of zero stand for the whole show, which gives the first and last frames
    // that exist at this rate.
    const RecordedFrames whole = recordedFrames(0, 0, fps);
    const uint64_t lastOfShow = whole.first + whole.count - 1;
    std::string nearest;
    // The order of the cases matters: the last one names frame span.first - 1, which exists only
    // when span.first lies after the show's first frame. It also relies on an empty range still
    // reporting as its first the frame that would come next after its start.
    if (span.first <= whole.first) {
        nearest = "the first is at " + frameTimeText(frameShowTime(whole.first, fps)) + " s";
    } else if (span.first > lastOfShow) {
        nearest = "the last is at " + frameTimeText(frameShowTime(lastOfShow, fps)) + " s";
    } else {
        nearest = "the nearest are at " + frameTimeText(frameShowTime(span.first - 1, fps)) +
                  " s and " + frameTimeText(frameShowTime(span.first, fps)) + " s";
    }
    return range + " holds no frame at " + std::to_string(fps) + (fps == 1 ? " frame" : " frames") +
           " per second: " + nearest;
}

// --from and --to choose part of a recording, and that part holds at least one frame. Times are
// moments of the show, the picture after tick 50 T: from the first tick's to the last the show
// draws, which every recording ends with and the viewer holds at the end.
bool rangeAccepted(const OptionParse& parse, std::string* error) {
    const ProgramOptions& options = *parse.options;
    const bool recording = !options.recordFile.empty() || !options.framesDir.empty();
    // Asks for the typed text, not the ticks, so that "--from 0" without a recording is refused
    // too. This holds even without a display, where main would record by default: the range needs
    // the recording to be named.
    if (!recording && (!parse.fromGiven.empty() || !parse.toGiven.empty())) {
        *error = std::string(parse.fromGiven.empty() ? "--to" : "--from") +
                 " needs --record or --frames";
        return false;
    }
    // Checked before the frames are counted, so that a start past the end gets this reason and not
    // the one about the frame rate.
    if (options.fromTick > lastShownTick()) {
        *error = "--from " + parse.fromGiven + " is past the show's last picture, at " +
                 secondsText(lastShownTick()) + " s";
        return false;
    }
    // Without --to there is no end to compare, hence the test of the typed text. Equal times are
    // refused as well, since the end is not part of the range. This also stops "--to 0", so a zero
    // end, which counts as the whole show further on, cannot come from the user.
    if (!parse.toGiven.empty() && options.toTick <= options.fromTick) {
        *error = "--to " + parse.toGiven + " is not later than --from " +
                 (parse.fromGiven.empty() ? "0" : parse.fromGiven);
        return false;
    }
    if (recordedFrames(options.fromTick * tickPeriodNanoseconds,
                       options.toTick * tickPeriodNanoseconds, options.framesPerSecond)
            .count == 0) {
        *error = noFrameText(parse);
        return false;
    }
    return true;
}

// Reads the arguments from left to right and stops at the first one refused. A value option given
// twice keeps its later value. --help and --version merely set a flag here, so a mistake elsewhere
// on the line is still refused before main gets to print either.
bool parseArguments(int argc, const char* const* argv, ProgramOptions* options,
                    std::string* error) {
    OptionParse parse{options};
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool hasValue = false;
        const size_t equals = name.find('=');
        // Splits at the first '=', so "--record=a=b.mp4" has the value "a=b.mp4". The short form
        // is not split: "-h=1" is looked up whole and is unknown.
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        const OptionRow* row = findOption(name);
        if (row == nullptr) {
            *error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
        const bool takesValue = row->valueName != nullptr;
        if (takesValue && !hasValue) {
            if (i + 1 >= argc) {
                *error = name + " needs a value";
                return false;
            }
            // The next argument is taken as the value whatever it looks like, and the loop then
            // skips it: in "--frames --force" the folder is named "--force".
            value = argv[++i];
        } else if (!takesValue && hasValue) {
            *error = name + " takes no value";
            return false;
        }
        if (!row->apply(value, &parse, error)) {
            return false;
        }
    }
    if (parse.windowGiven && parse.fullscreenGiven) {
        *error = "--window and --fullscreen exclude each other";
        return false;
    }
    if (!options->recordFile.empty() && !options->framesDir.empty()) {
        *error = "--record and --frames exclude each other";
        return false;
    }
    if (options->viewer && (!options->recordFile.empty() || !options->framesDir.empty())) {
        *error = "--viewer is for watching on a display; it excludes --record and --frames";
        return false;
    }
    // Left until the loop is done because --fps may stand after --from and --to, and the rate
    // decides whether the range holds a frame.
    return rangeAccepted(parse, error);
}

}  // namespace

// The brackets are more than decoration: usageText uses them to see which words must stay on one
// line.
const char* usageSynopsis() {
    return "[--window | --fullscreen] [--viewer] [--smooth] [--record FILE | --frames DIR] "
           "[--from T] [--to T] [--fps N] [--size WxH] [--force] [--version] [--help]";
}

const char* usageIntroduction() {
    return "With no options the show asks \"Masz monitor?\" (Polish for \"Do you have a "
           "monitor?\"; Yes: fullscreen, No: a window). It ends on Escape, when its window is "
           "closed, or by itself when the music ends. Without a sound device it runs silent.";
}

const std::vector<std::string>& usageNotes() {
    // DAVIRIZE_INSTALLED_DATA_DIR is joined to its neighbours as a string literal, so the build
    // must define it with its quotes. The order of folders told here repeats that of
    // dataFolderCandidates and has to change with it.
    static const std::vector<std::string> notes = {
        "Without a display (DISPLAY and WAYLAND_DISPLAY unset) the show runs headless and "
        "records davirize.mp4 in the current folder.",
        "The show reads davirize.avfs and muzak.mp3 from the first of these folders that holds "
        "either: the current folder, the program's own folder, " DAVIRIZE_INSTALLED_DATA_DIR
        "; when the other file is missing there, it says so and exits with 1. --version names "
        "the folder it would use. Output paths stay relative to the folder the program was "
        "started in.",
    };
    return notes;
}

// These texts describe what main returns: 2 for a refused command line, including --viewer without
// a display, which main itself checks, and 1 for the failures after that. Keep them in step with
// it.
const std::vector<ExitStatus>& exitStatuses() {
    static const std::vector<ExitStatus> statuses = {
        {0, "the show ended by itself, on Escape, or when its window was closed"},
        {1,
         "the run failed: the display could not be made, a recording failed, a data file is "
         "missing beside its partner or unusable, the music ends before the show, memory ran "
         "short, the folder it was started in no longer exists, standard output could not be "
         "written (--help, --version), or a signal ended it; one line says which"},
        {2,
         "the command line was refused: an unknown or malformed option, options that exclude "
         "each other, a range that holds no frame, or --viewer without a display"},
    };
    return statuses;
}

// Builds the help on the first call and keeps it in a static string, so the returned pointer stays
// valid and later calls return the same text.
const char* usageText() {
    static std::string text;
    if (!text.empty()) {
        return text.c_str();
    }
    // A bracketed group of the synopsis stays on one line.
    const char keptTogether = '\x1f';
    std::string synopsis = usageSynopsis();
    int depth = 0;
    for (char& c : synopsis) {
        // Spaces inside brackets are swapped for a character that appendWrapped does not break at,
        // so "[--window | --fullscreen]" counts as one word. Spaces between groups are at depth 0
        // and remain places to break.
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        c = (c == ' ' && depth > 0) ? keptTogether : c;
    }
    text = "usage: davirize ";
    // 16 is the length of "usage: davirize ", so the wrapped lines stand under the first group.
    appendWrapped(&text, synopsis, 16);
    // Has to follow the wrapping: with the spaces put back earlier, the groups could be split.
    for (char& c : text) {
        c = c == keptTogether ? ' ' : c;
    }
    text += '\n';
    appendWrapped(&text, usageIntroduction(), 0);
    text += '\n';
    for (const OptionRow& row : optionTable()) {
        std::string label = "  ";
        if (row.alias != nullptr) {
            label += std::string(row.alias) + ", ";
        }
        label += row.name;
        if (row.valueName != nullptr) {
            label += std::string(" ") + row.valueName;
        }
        // Pads the label to the help column: "  --fullscreen" is 14 long and gets 4 spaces. A
        // label of 17 or more gets 2 spaces instead, which keeps the subtraction from going below
        // zero; its text then starts further right, while the lines after it keep to the column.
        label += std::string(label.size() + 2 > helpColumn ? 2 : helpColumn - label.size(), ' ');
        text += label;
        appendWrapped(&text, row.help, helpColumn);
    }
    for (const std::string& note : usageNotes()) {
        text += '\n';
        appendWrapped(&text, note, 0);
    }
    text += "\nExit status:\n";
    for (const ExitStatus& status : exitStatuses()) {
        const std::string label = "  " + std::to_string(status.code);
        // Needs no such guard: the two spaces and an int of at most 11 characters stay below the
        // column.
        text += label + std::string(helpColumn - label.size(), ' ');
        appendWrapped(&text, status.meaning, helpColumn);
    }
    return text.c_str();
}

// Ends its own line, since main prints it right after the error.
const char* usageHint() {
    return "Try 'davirize --help' for more information.\n";
}

// The newline belongs to the text: main appends the data folder's line directly, and it must come
// out as the second line.
const char* versionText() {
    return "davirize " DAVIRIZE_VERSION "\n";
}
