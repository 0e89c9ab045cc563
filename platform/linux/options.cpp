/*
 * Turns the command line into a ProgramOptions, or into a one-line reason for refusing it.
 * parseArguments walks the arguments once from left to right, splits each into a name and an
 * optional value, checks it and writes it straight into the options. Conflicts between options are
 * judged after the walk, so their order does not matter. A refusal can therefore leave the values
 * of earlier arguments behind in the options. parseOptions wraps this so that each message passes
 * through printable in one place.
 */
#include "platform/linux/options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// The messages for --size and --fps spell these limits out as text, so both have to change
// together.
const int minimumSide = 16;
const int maximumSide = 16384;
const int maximumFramesPerSecond = 1000;

bool parseNumber(const std::string& text, int lowest, int highest, int* value) {
    // strtol would skip leading blanks and accept a sign; asking for a digit first refuses " 60",
    // "+60" and "-1".
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // errno catches a number too large for long, and *end catches trailing text such as the "fps"
    // of "60fps". The range is checked on the long, before the cast to int could change the value.
    if (errno != 0 || *end != '\0' || parsed < lowest || parsed > highest) {
        return false;
    }
    *value = static_cast<int>(parsed);
    return true;
}

bool parseSize(const std::string& text, int* width, int* height) {
    // The split is at the first x: "640x480x2" leaves "480x2" for the height, which parseNumber
    // refuses. The width is stored before the height is looked at, so "640x5" fails with 640
    // already written.
    const size_t cross = text.find('x');
    return cross != std::string::npos &&
           parseNumber(text.substr(0, cross), minimumSide, maximumSide, width) &&
           parseNumber(text.substr(cross + 1), minimumSide, maximumSide, height);
}

bool hasVideoExtension(const std::string& file) {
    const size_t dot = file.rfind('.');
    // A name that is nothing but an extension, as in ".mp4" or "out/.mp4", counts as having none.
    // A dot in a folder name does no harm: "a.b/clip" yields ".b/clip", which matches nothing
    // below.
    if (dot == std::string::npos || dot == 0 || file[dot - 1] == '/') {
        return false;
    }
    std::string extension = file.substr(dot);
    for (char& c : extension) {
        // tolower is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == ".mp4" || extension == ".mkv" || extension == ".webm";
}

// The reason is printed as one line: bytes of the user's arguments that would break it (a
// newline, an escape sequence) are shown as \xNN.
std::string printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        // Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable. An escape byte 0x1B is
        // split into 1 and 11 and shown as \x1b.
        if (c < 0x20 || c == 0x7F) {
            const char digits[] = "0123456789abcdef";
            shown += std::string("\\x") + digits[c >> 4] + digits[c & 15];
        } else {
            shown += char(c);
        }
    }
    return shown;
}

bool parseArguments(int argc, const char* const* argv, ProgramOptions* options, std::string* error);

}  // namespace

bool parseOptions(int argc, const char* const* argv, ProgramOptions* options, std::string* error) {
    const bool accepted = parseArguments(argc, argv, options, error);
    *error = printable(*error);
    return accepted;
}

namespace {

bool parseArguments(int argc, const char* const* argv, ProgramOptions* options,
                    std::string* error) {
    // startAnswer keeps only the last choice, so these two flags are what reveals that both were
    // given.
    bool windowGiven = false;
    bool fullscreenGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool hasValue = false;
        const size_t equals = name.find('=');
        // Only names starting with "--" are split, and at the first equals sign:
        // "--record=a=b.mp4" gives the value "a=b.mp4".
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        const bool takesValue =
            name == "--record" || name == "--frames" || name == "--fps" || name == "--size";
        if (takesValue && !hasValue) {
            if (i + 1 >= argc) {
                *error = name + " needs a value";
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option. The next argument is
            // taken whatever it looks like, so "--fps --force" is refused as a bad number.
            value = argv[++i];
            hasValue = true;
        } else if (!takesValue && hasValue) {
            *error = name + " takes no value";
            return false;
        }

        if (name == "--help" || name == "-h") {
            // Parsing goes on after this, so a wrong argument later in the line is still refused.
            options->help = true;
        } else if (name == "--window") {
            windowGiven = true;
            options->startAnswer = ProgramOptions::StartAnswer::Window;
        } else if (name == "--fullscreen") {
            fullscreenGiven = true;
            options->startAnswer = ProgramOptions::StartAnswer::Fullscreen;
        } else if (name == "--force") {
            options->force = true;
        } else if (name == "--record") {
            if (!hasVideoExtension(value)) {
                *error = "--record needs a file ending in .mp4, .mkv or .webm: '" + value + "'";
                return false;
            }
            options->recordFile = value;
        } else if (name == "--frames") {
            // An empty string stands for "not given" in the exclusion test after the loop, so
            // "--frames=" cannot be let through. For --record, hasVideoExtension already refuses
            // an empty name.
            if (value.empty()) {
                *error = "--frames needs a folder";
                return false;
            }
            options->framesDir = value;
        } else if (name == "--fps") {
            if (!parseNumber(value, 1, maximumFramesPerSecond, &options->framesPerSecond)) {
                *error = "--fps needs a whole number from 1 to 1000: '" + value + "'";
                return false;
            }
        } else if (name == "--size") {
            if (!parseSize(value, &options->width, &options->height)) {
                *error = "--size needs WIDTHxHEIGHT, each from 16 to 16384: '" + value + "'";
                return false;
            }
        } else {
            *error = "unknown option '" + std::string(argv[i]) + "'";
            return false;
        }
    }
    if (windowGiven && fullscreenGiven) {
        *error = "--window and --fullscreen exclude each other";
        return false;
    }
    if (!options->recordFile.empty() && !options->framesDir.empty()) {
        *error = "--record and --frames exclude each other";
        return false;
    }
    return true;
}

}  // namespace

const char* usageText() {
    // The adjacent literals join into one static string, which the caller must not free. The
    // extensions named here repeat the list in hasVideoExtension.
    return "usage: davirize [--window | --fullscreen] [--record FILE | --frames DIR]\n"
           "                [--fps N] [--size WxH] [--force] [--help]\n"
           "\n"
           "With no options the show asks \"Masz monitor?\" (Yes: fullscreen, No: window).\n"
           "  --window        answer the question in advance: a 640 x 480 window\n"
           "  --fullscreen    answer the question in advance: fullscreen\n"
           "  --record FILE   render headless and write a video with the music\n"
           "                  (FILE ends in .mp4, .mkv or .webm)\n"
           "  --frames DIR    render headless and write numbered PNG frames into DIR\n"
           "  --force         let --frames replace the frames of an earlier run in DIR\n"
           "  --fps N         frames per second of a headless run (default 60)\n"
           "  --size WxH      picture size of a headless run (default 640x480); the show\n"
           "                  draws at the largest 4:3 size inside it\n"
           "  --help          print this and exit\n"
           "\n"
           "Without a display (DISPLAY and WAYLAND_DISPLAY unset) the show runs headless and\n"
           "records davirize.mp4 in the current folder.\n";
}
