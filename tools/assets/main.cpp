// davirize-assets: builds and inspects the show's asset archive and runs the show's own decoders
// on single files. Every failure prints one line on standard error and exits non-zero.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/archive.h"
#include "assets/inflate.h"
#include "assets/png.h"
#include "tools/assets/archive_writer.h"
#include "tools/assets/output_file.h"

#include <zlib.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* usage =
    "usage: davirize-assets pack OUT.avfs FILE...\n"
    "       davirize-assets list ARCHIVE\n"
    "       davirize-assets extract ARCHIVE NAME OUTFILE [--force]\n"
    "       davirize-assets extract-all ARCHIVE DIR [--force]\n"
    "       davirize-assets decode-png IN.png OUT.rgba [--force]\n"
    "       davirize-assets inflate IN.zlib OUT.bin [--max-size N] [--force]\n";

constexpr size_t defaultInflateLimit = size_t(256) << 20;

int fail(const std::string& message) {
    std::fprintf(stderr, "davirize-assets: %s\n", message.c_str());
    return 1;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::error_code status;
    if (fs::is_directory(path, status)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// The arguments after the command, with "--force" taken out.
struct Arguments {
    std::vector<std::string> positional;
    bool force = false;
    std::string maxSize;
};

bool parseArguments(int argc, char** argv, Arguments* arguments, std::string* error) {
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
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
            *error = "unknown option " + argument;
            return false;
        } else {
            arguments->positional.push_back(argument);
        }
    }
    return true;
}

// Entry names become file names inside the target folder: nothing may lead out of it.
bool isSafeEntryName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find(':') == std::string::npos;
}

int packCommand(const Arguments& arguments) {
    if (arguments.positional.size() < 2) {
        return fail("pack needs an output archive and at least one file");
    }
    std::vector<std::string> files(arguments.positional.begin() + 1, arguments.positional.end());
    std::vector<uint8_t> archive;
    std::string error;
    if (!buildArchive(files, &archive, &error) ||
        !writeOutputFile(arguments.positional[0], archive.data(), archive.size(), true, &error)) {
        return fail(error);
    }
    return 0;
}

bool loadArchive(const std::string& path, std::vector<uint8_t>* bytes,
                 std::vector<ListedEntry>* entries, std::string* error) {
    if (!readWholeFile(path, bytes)) {
        *error = "cannot read " + path;
        return false;
    }
    if (!walkArchive(*bytes, entries, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

int listCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 1) {
        return fail("list needs one archive");
    }
    std::vector<uint8_t> bytes;
    std::vector<ListedEntry> entries;
    std::string error;
    if (!loadArchive(arguments.positional[0], &bytes, &entries, &error)) {
        return fail(error);
    }
    for (const ListedEntry& entry : entries) {
        std::printf("%s\t%u\t%u\n", entry.name.c_str(), entry.compressedSize,
                    entry.uncompressedSize);
    }
    return 0;
}

// The entry as the show would get it: inflated with zlib into uncompressedSize bytes.
bool inflateEntry(const std::vector<uint8_t>& archive, const ListedEntry& entry,
                  std::vector<uint8_t>* contents, std::string* error) {
    contents->resize(entry.uncompressedSize);
    uLongf length = entry.uncompressedSize;
    if (uncompress(contents->data(), &length, archive.data() + entry.dataOffset,
                   entry.compressedSize) != Z_OK) {
        *error = "entry \"" + entry.name + "\" does not inflate to its stated size";
        return false;
    }
    return true;
}

int extractCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 3) {
        return fail("extract needs an archive, an entry name and an output file");
    }
    std::vector<uint8_t> bytes;
    std::vector<ListedEntry> entries;
    std::string error;
    const std::string& name = arguments.positional[1];
    if (!loadArchive(arguments.positional[0], &bytes, &entries, &error)) {
        return fail(error);
    }
    if (!isSafeEntryName(name)) {
        return fail("refusing entry name \"" + name + "\"");
    }
    for (const ListedEntry& entry : entries) {
        if (entry.name == name) {
            std::vector<uint8_t> contents;
            if (!inflateEntry(bytes, entry, &contents, &error) ||
                !writeOutputFile(arguments.positional[2], contents.data(), contents.size(),
                                 arguments.force, &error)) {
                return fail(error);
            }
            return 0;
        }
    }
    return fail("no entry \"" + name + "\" in " + arguments.positional[0]);
}

int extractAllCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 2) {
        return fail("extract-all needs an archive and a folder");
    }
    std::vector<uint8_t> bytes;
    std::vector<ListedEntry> entries;
    std::string error;
    if (!loadArchive(arguments.positional[0], &bytes, &entries, &error)) {
        return fail(error);
    }
    fs::path folder = arguments.positional[1];
    std::error_code status;
    // Every name and every target is checked before the first file is written.
    for (const ListedEntry& entry : entries) {
        if (!isSafeEntryName(entry.name)) {
            return fail("refusing entry name \"" + entry.name + "\"");
        }
        if (!arguments.force && fs::exists(fs::symlink_status(folder / entry.name, status))) {
            return fail((folder / entry.name).string() + " exists (use --force to overwrite it)");
        }
    }
    fs::create_directories(folder, status);
    if (!fs::is_directory(folder, status)) {
        return fail("cannot create folder " + folder.string());
    }
    for (const ListedEntry& entry : entries) {
        std::vector<uint8_t> contents;
        if (!inflateEntry(bytes, entry, &contents, &error) ||
            !writeOutputFile((folder / entry.name).string(), contents.data(), contents.size(),
                             arguments.force, &error)) {
            return fail(error);
        }
    }
    return 0;
}

int decodePngCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 2) {
        return fail("decode-png needs an input PNG and an output file");
    }
    std::vector<uint8_t> png;
    if (!readWholeFile(arguments.positional[0], &png)) {
        return fail("cannot read " + arguments.positional[0]);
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
    std::string error;
    if (!writeOutputFile(arguments.positional[1], output.data(), output.size(), arguments.force,
                         &error)) {
        return fail(error);
    }
    return 0;
}

int inflateCommand(const Arguments& arguments) {
    if (arguments.positional.size() != 2) {
        return fail("inflate needs an input zlib stream and an output file");
    }
    size_t limit = defaultInflateLimit;
    if (!arguments.maxSize.empty()) {
        char* end = nullptr;
        errno = 0;
        unsigned long long parsed = std::strtoull(arguments.maxSize.c_str(), &end, 10);
        if (*end != '\0' || errno != 0 || arguments.maxSize[0] == '-' || parsed > SIZE_MAX / 2) {
            return fail("--max-size wants a number of bytes, not \"" + arguments.maxSize + "\"");
        }
        limit = size_t(parsed);
    }
    std::vector<uint8_t> stream;
    if (!readWholeFile(arguments.positional[0], &stream)) {
        return fail("cannot read " + arguments.positional[0]);
    }
    // Left uninitialised: only the bytes the stream produces are touched and written.
    std::unique_ptr<uint8_t, decltype(&std::free)> output(
        static_cast<uint8_t*>(std::malloc(limit ? limit : 1)), &std::free);
    if (!output) {
        return fail("cannot allocate " + std::to_string(limit) + " bytes");
    }
    size_t produced = 0;
    if (!inflateBuffer(stream.data(), stream.size(), output.get(), limit, &produced)) {
        return fail(arguments.positional[0] + " is not a zlib stream that fits in " +
                    std::to_string(limit) + " bytes");
    }
    std::string error;
    if (!writeOutputFile(arguments.positional[1], output.get(), produced, arguments.force,
                         &error)) {
        return fail(error);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    Arguments arguments;
    std::string error;
    if (!parseArguments(argc, argv, &arguments, &error)) {
        return fail(error);
    }
    std::string command = argv[1];
    if (command == "pack") {
        return packCommand(arguments);
    }
    if (command == "list") {
        return listCommand(arguments);
    }
    if (command == "extract") {
        return extractCommand(arguments);
    }
    if (command == "extract-all") {
        return extractAllCommand(arguments);
    }
    if (command == "decode-png") {
        return decodePngCommand(arguments);
    }
    if (command == "inflate") {
        return inflateCommand(arguments);
    }
    return fail("unknown command \"" + command + "\" (see --help)");
}
