// davirize-assets: builds and inspects the show's asset archive and runs the show's own decoders
// on single files. Every failure prints one line on standard error and exits non-zero.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "assets/inflate.h"
#include "assets/png.h"
#include "program/output_file/output_file.h"
#include "tools/assets/archive_writer.h"
#include "tools/assets/entry_name.h"
#include "tools/assets/input_file.h"
#include "tools/assets/printable.h"

#include <zlib.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t defaultInflateLimit = size_t(256) << 20;

int fail(const std::string& message) {
    std::fprintf(stderr, "davirize-assets: %s\n", message.c_str());
    return 1;
}

// The arguments after the command, with the options taken out.
struct Arguments {
    std::vector<std::string> positional;
    bool help = false;
    bool force = false;
    bool maxSizeGiven = false;
    std::string maxSize;
};

bool parseArguments(int argc, char** argv, Arguments* arguments, std::string* error) {
    // A request for help is answered whatever else the command line holds.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            arguments->help = true;
            return true;
        }
    }
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--force") {
            arguments->force = true;
        } else if (argument == "--max-size") {
            if (i + 1 >= argc) {
                *error = "--max-size needs a number of bytes";
                return false;
            }
            arguments->maxSize = argv[++i];
            arguments->maxSizeGiven = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
            *error = "unknown option " + printable(argument);
            return false;
        } else {
            arguments->positional.push_back(argument);
        }
    }
    return true;
}

// Outputs follow program/output_file/output_file.h: without --force nothing that exists is
// replaced, with it only a regular file. A refusal to replace says how to ask for it.
ExistingFile existingFileUnder(const Arguments& arguments) {
    return arguments.force ? ExistingFile::replaced : ExistingFile::kept;
}

bool allowed(OutputStatus status, std::string* error) {
    if (status == OutputStatus::exists) {
        *error += " (use --force to overwrite it)";
    }
    return status == OutputStatus::ok;
}

bool writeOutput(const std::string& path, const std::vector<uint8_t>& data,
                 const Arguments& arguments, std::string* error) {
    return allowed(
        writeOutputFile(path, data.data(), data.size(), existingFileUnder(arguments), *error),
        error);
}

int packCommand(const Arguments& arguments) {
    std::vector<std::string> files(arguments.positional.begin() + 1, arguments.positional.end());
    std::vector<uint8_t> archive;
    std::string error;
    if (!buildArchive(files, &archive, &error) ||
        !writeOutput(arguments.positional[0], archive, arguments, &error)) {
        return fail(error);
    }
    return 0;
}

int listCommand(const Arguments& arguments) {
    WalkedArchive archive;
    std::string error;
    if (!walkArchive(arguments.positional[0], &archive, &error)) {
        return fail(error);
    }
    for (const ListedEntry& entry : archive.entries) {
        std::printf("%s\t%u\t%u\n", printable(entry.name).c_str(), entry.stored.compressedSize,
                    entry.stored.uncompressedSize);
    }
    return 0;
}

int extractCommand(const Arguments& arguments) {
    WalkedArchive archive;
    std::string error;
    const std::string& name = arguments.positional[1];
    if (!walkArchive(arguments.positional[0], &archive, &error)) {
        return fail(error);
    }
    if (!isSafeEntryName(name)) {
        return fail("refusing entry name \"" + printable(name) + "\"");
    }
    for (const ListedEntry& entry : archive.entries) {
        if (entry.name == name) {
            std::vector<uint8_t> contents;
            if (!inflateEntry(archive, entry, &contents, &error) ||
                !writeOutput(arguments.positional[2], contents, arguments, &error)) {
                return fail(error);
            }
            return 0;
        }
    }
    return fail("no entry \"" + printable(name) + "\" in " + arguments.positional[0]);
}

// The entries extract-all writes: the first of each name, as the show finds them. One warning
// line names the later entries that are passed over.
std::vector<const ListedEntry*> firstOfEachName(const std::vector<ListedEntry>& entries) {
    std::vector<const ListedEntry*> chosen;
    std::set<std::string> seen;
    std::string repeated;
    size_t repeats = 0;
    for (const ListedEntry& entry : entries) {
        if (seen.insert(entry.name).second) {
            chosen.push_back(&entry);
        } else if (repeats++ < 5) {
            repeated += (repeated.empty() ? "" : ", ") + ("\"" + printable(entry.name) + "\"");
        }
    }
    if (repeats > 0) {
        std::fprintf(stderr,
                     "davirize-assets: warning: %zu later entries repeat an earlier name and are "
                     "passed over, as the show passes them: %s%s\n",
                     repeats, repeated.c_str(), repeats > 5 ? ", ..." : "");
    }
    return chosen;
}

// All or nothing: every entry is written into a fresh folder beside the target first. A new
// target folder is that folder renamed; into an existing one the files are moved one by one
// after every name has been checked, and the ones moved are taken back if a move fails.
int extractAllCommand(const Arguments& arguments) {
    WalkedArchive archive;
    std::string error;
    if (!walkArchive(arguments.positional[0], &archive, &error)) {
        return fail(error);
    }
    std::string target = arguments.positional[1];
    while (target.size() > 1 && target.back() == '/') {
        target.pop_back();
    }
    for (const ListedEntry& entry : archive.entries) {
        if (!isSafeEntryName(entry.name)) {
            return fail("refusing entry name \"" + printable(entry.name) + "\"");
        }
    }
    struct stat info;
    const bool targetExists = stat(target.c_str(), &info) == 0;
    if (targetExists && !S_ISDIR(info.st_mode)) {
        return fail(target + " is not a folder");
    }
    std::vector<const ListedEntry*> chosen = firstOfEachName(archive.entries);
    if (targetExists) {
        for (const ListedEntry* entry : chosen) {
            if (!allowed(checkOutputPlace(target + "/" + entry->name, existingFileUnder(arguments),
                                          error),
                         &error)) {
                return fail(error);
            }
        }
    }

    std::string staging;
    if (!createFolderBeside(targetExists ? target + "/extract" : target, staging, error)) {
        return fail(error);
    }
    bool complete = true;
    for (const ListedEntry* entry : chosen) {
        std::vector<uint8_t> contents;
        if (!inflateEntry(archive, *entry, &contents, &error) ||
            writeOutputFile(staging + "/" + entry->name, contents.data(), contents.size(),
                            ExistingFile::kept, error) != OutputStatus::ok) {
            complete = false;
            break;
        }
    }
    if (complete && !targetExists) {
        complete = allowed(moveIntoPlace(staging, target, ExistingFile::kept, error), &error);
    } else if (complete) {
        std::vector<std::string> created;
        for (const ListedEntry* entry : chosen) {
            const std::string path = target + "/" + entry->name;
            std::string refusal;
            const bool existed =
                checkOutputPlace(path, ExistingFile::kept, refusal) != OutputStatus::ok;
            if (!allowed(moveIntoPlace(staging + "/" + entry->name, path,
                                       existingFileUnder(arguments), error),
                         &error)) {
                for (const std::string& made : created) {
                    unlink(made.c_str());
                }
                complete = false;
                break;
            }
            if (!existed) {
                created.push_back(path);
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    return complete ? 0 : fail(error);
}

int decodePngCommand(const Arguments& arguments) {
    std::vector<uint8_t> png;
    std::string error;
    if (!readInputFile(arguments.positional[0], &png, &error)) {
        return fail(error);
    }
    DecodedImage* image = decodePng(png.data(), png.size());
    if (!image) {
        return fail(arguments.positional[0] + " does not decode");
    }
    size_t pixelBytes = size_t(image->width) * size_t(image->height) * 4;
    std::vector<uint8_t> output(8 + pixelBytes);
    for (int i = 0; i < 4; ++i) {
        output[i] = uint8_t(uint32_t(image->width) >> (8 * i));
        output[4 + i] = uint8_t(uint32_t(image->height) >> (8 * i));
    }
    std::memcpy(output.data() + 8, decodedPixels(image), pixelBytes);
    freeDecodedImage(image);
    if (!writeOutput(arguments.positional[1], output, arguments, &error)) {
        return fail(error);
    }
    return 0;
}

// What zlib, the reference, makes of the stream: its inflated size, or why it is not one whole
// zlib stream (truncated, a wrong Adler-32, bytes after its end, bad data). The output is
// counted, not kept; `compareWith`, when given, is checked against it byte for byte and
// *firstDifference set to the first byte that differs (SIZE_MAX when none does).
bool checkWithZlib(const std::vector<uint8_t>& stream, size_t limit, size_t* inflatedSize,
                   std::string* problem, const uint8_t* compareWith = nullptr,
                   size_t* firstDifference = nullptr) {
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) {
        *problem = "zlib cannot start";
        return false;
    }
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    std::vector<uint8_t> chunk(size_t(1) << 16);
    size_t total = 0;
    if (firstDifference) {
        *firstDifference = SIZE_MAX;
    }
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = uInt(chunk.size());
        status = inflate(&z, Z_NO_FLUSH);
        const size_t got = chunk.size() - z.avail_out;
        if (compareWith && *firstDifference == SIZE_MAX && total + got <= limit) {
            for (size_t i = 0; i < got; ++i) {
                if (chunk[i] != compareWith[total + i]) {
                    *firstDifference = total + i;
                    break;
                }
            }
        }
        total += got;
        if (total > limit) {
            break;
        }
        if (status == Z_BUF_ERROR && z.avail_in == 0) {
            break;
        }
    }
    const std::string message = z.msg ? z.msg : "";
    const uInt trailing = z.avail_in;
    inflateEnd(&z);
    *inflatedSize = total;
    if (total > limit) {
        *problem = "inflates to more than " + std::to_string(limit) + " bytes (see --max-size)";
    } else if (status == Z_STREAM_END && trailing == 0) {
        return true;
    } else if (status == Z_STREAM_END) {
        *problem = std::to_string(trailing) + " bytes follow the end of the zlib stream";
    } else if (status == Z_DATA_ERROR && message == "incorrect data check") {
        *problem = "wrong Adler-32: the check value does not match the inflated bytes";
    } else if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
        *problem =
            "not a valid zlib stream (" + (message.empty() ? "preset dictionary" : message) + ")";
    } else {
        *problem = "truncated: the zlib stream ends early";
    }
    return false;
}

// The show's own decoder on a bare zlib stream. The tool checks what the show does not: the
// Adler-32 and the end of the stream, with zlib as the reference; and the show's decoder must
// give zlib's bytes.
int inflateCommand(const Arguments& arguments) {
    size_t limit = defaultInflateLimit;
    if (arguments.maxSizeGiven) {
        char* end = nullptr;
        errno = 0;
        const std::string& text = arguments.maxSize;
        unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
        if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 ||
            parsed > SIZE_MAX / 2) {
            return fail("--max-size wants a number of bytes, not \"" + printable(text) + "\"");
        }
        limit = size_t(parsed);
    }
    const std::string& input = arguments.positional[0];
    std::vector<uint8_t> stream;
    std::string error;
    if (!readInputFile(input, &stream, &error)) {
        return fail(error);
    }
    if (!allowed(checkOutputPlace(arguments.positional[1], existingFileUnder(arguments), error),
                 &error)) {
        return fail(error);
    }
    size_t inflatedSize = 0;
    if (!checkWithZlib(stream, limit, &inflatedSize, &error)) {
        return fail(input + ": " + error);
    }
    std::unique_ptr<uint8_t, decltype(&std::free)> output(
        static_cast<uint8_t*>(std::malloc(inflatedSize ? inflatedSize : 1)), &std::free);
    if (!output) {
        return fail("cannot allocate " + std::to_string(inflatedSize) + " bytes");
    }
    size_t produced = 0;
    const bool decoded =
        inflateBuffer(stream.data(), stream.size(), output.get(), inflatedSize, &produced);
    size_t firstDifference = SIZE_MAX;
    if (decoded && produced == inflatedSize) {
        checkWithZlib(stream, limit, &inflatedSize, &error, output.get(), &firstDifference);
    }
    if (!decoded || produced != inflatedSize || firstDifference != SIZE_MAX) {
        return fail("the show's decoder disagrees with zlib on " + input + " (" +
                    (!decoded ? "it fails"
                     : produced != inflatedSize
                         ? "it gives " + std::to_string(produced) + " of " +
                               std::to_string(inflatedSize) + " bytes"
                         : "byte " + std::to_string(firstDifference) + " differs") +
                    ")");
    }
    if (!allowed(writeOutputFile(arguments.positional[1], output.get(), produced,
                                 existingFileUnder(arguments), error),
                 &error)) {
        return fail(error);
    }
    return 0;
}

// Each command with its operands as its usage line names them, and how many it takes: run is
// called only with a count inside those bounds.
struct Command {
    const char* name;
    const char* synopsis;
    size_t fewestOperands;
    size_t mostOperands;
    int (*run)(const Arguments&);
};

const Command commands[] = {
    {"pack", "OUT.avfs FILE... [--force]", 2, SIZE_MAX, packCommand},
    {"list", "ARCHIVE", 1, 1, listCommand},
    {"extract", "ARCHIVE NAME OUTFILE [--force]", 3, 3, extractCommand},
    {"extract-all", "ARCHIVE DIR [--force]", 2, 2, extractAllCommand},
    {"decode-png", "IN.png OUT.rgba [--force]", 2, 2, decodePngCommand},
    {"inflate", "IN.zlib OUT.bin [--max-size N] [--force]", 2, 2, inflateCommand},
};

std::string usageLine(const Command& command) {
    return std::string("davirize-assets ") + command.name + " " + command.synopsis + "\n";
}

std::string usage() {
    std::string text;
    for (const Command& command : commands) {
        text += (text.empty() ? "usage: " : "       ") + usageLine(command);
    }
    return text;
}

// As at the top level: asked for, the usage goes to standard output with exit 0; a command line
// that cannot be right goes to standard error with exit 2, before any file is looked at.
int runCommand(const std::string& name, const Arguments& arguments) {
    for (const Command& command : commands) {
        if (name != command.name) {
            continue;
        }
        if (arguments.help) {
            std::fputs(("usage: " + usageLine(command)).c_str(), stdout);
            return 0;
        }
        const size_t operands = arguments.positional.size();
        if (operands < command.fewestOperands || operands > command.mostOperands) {
            std::fputs(("usage: " + usageLine(command)).c_str(), stderr);
            return 2;
        }
        return command.run(arguments);
    }
    return fail("unknown command \"" + printable(name) + "\" (see --help)");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage().c_str(), argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    // Whatever a command throws (no memory, a file system error) ends it with one line too.
    try {
        Arguments arguments;
        std::string error;
        if (!parseArguments(argc, argv, &arguments, &error)) {
            return fail(error);
        }
        return runCommand(argv[1], arguments);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    } catch (const std::exception& exception) {
        return fail(exception.what());
    } catch (...) {
        return fail("stopped by an unexpected error");
    }
}
