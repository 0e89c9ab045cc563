// davirize-assets as a user runs it: results on disk, one error line and a non-zero exit on
// every failure, and no output file left behind by a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "assets/archive.h"
#include "tests/assets/stream_builders.h"

namespace fs = std::filesystem;

namespace {

class AssetToolTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/asset-tool-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // Exit status; standard output and error are kept for the checks. `input` is a shell
    // command whose output becomes the tool's standard input.
    // `wrapper` goes before the tool's path (a command that runs it).
    int run(const std::string& arguments, const std::string& input = "",
            const std::string& wrapper = "") {
        std::string command = (input.empty() ? "" : input + " | ") + wrapper +
                              std::string(ASSET_TOOL_PATH) + " " + arguments + " >" +
                              path("stdout.txt") + " 2>" + path("stderr.txt");
        int status = std::system(command.c_str());
        output_ = readText(path("stdout.txt"));
        errors_ = readText(path("stderr.txt"));
        fs::remove(path("stdout.txt"));
        fs::remove(path("stderr.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The same, stopped (and then killed) if it has not ended after `seconds`: the status is
    // then timedOut, as coreutils' timeout reports it.
    int runWithin(int seconds, const std::string& arguments) {
        return run(arguments, "", "timeout --kill-after=5 " + std::to_string(seconds) + " ");
    }
    static constexpr int timedOut = 124;
    // Far above the milliseconds a refusal takes, also on a loaded machine under the sanitizers.
    static constexpr int boundSeconds = 60;

    void expectOneErrorLine() const {
        // Counts line ends, so a message without its final newline fails as well as one that
        // spills onto a second line.
        EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
    }

    static std::string readText(const std::string& file) {
        // A file that cannot be opened reads as an empty string, so comparing with "" does not
        // prove that it exists.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void writeFile(const std::string& name, const Bytes& bytes) const {
        // Replaces a file of the same name. A name such as "sub/three.bin" needs its folder
        // created beforehand.
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Leftovers of a failed write are named ".davirize.partial-..." beside their target.
    bool anyPartialFile() const {
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            if (entry.path().filename().string().find(".partial-") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Every name under the folder with its kind and contents (a link by its target), to see
    // that a failed command changed nothing.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> seen;
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            const fs::path& p = entry.path();
            std::string state;
            // Asked first, because is_regular_file follows links and would record a link to a file
            // as the file itself.
            if (entry.is_symlink()) {
                state = "link to " + fs::read_symlink(p).string();
            } else if (entry.is_regular_file()) {
                state = "file " + readText(p.string());
            } else {
                // A named pipe ends up as "other" and is not opened: reading one that has no
                // writer would block the test.
                state = entry.is_directory() ? "folder" : "other";
            }
            seen[fs::relative(p, folder_).string()] = state;
        }
        return seen;
    }

    fs::path folder_;
    std::string output_;
    std::string errors_;
};

// Two RGB pixels, (1, 2, 3) and (4, 5, 6), in one row: six different samples, so a swapped channel
// or pixel shows in the decoded bytes.
Bytes smallPng() {
    LibpngImage image;
    image.width = 2;
    image.height = 1;
    image.colourType = PNG_COLOR_TYPE_RGB;
    image.samples = {1, 2, 3, 4, 5, 6};
    return encodeWithLibpng(image, PNG_FILTER_NONE, 6);
}

TEST_F(AssetToolTest, PackThenListAndExtractGiveBackTheFiles) {
    writeFile("one.png", smallPng());
    writeFile("two.txt", {'h', 'i'});
    fs::create_directory(path("sub"));
    writeFile("sub/three.bin", Bytes(1000, 9));
    ASSERT_EQ(run("pack " + path("a.avfs") + " " + path("one.png") + " " + path("two.txt") + " " +
                  path("sub/three.bin")),
              0)
        << errors_;
    ASSERT_EQ(run("list " + path("a.avfs")), 0);
    // Entries are named by the file name alone: sub/three.bin is listed, and later extracted, as
    // three.bin.
    EXPECT_NE(output_.find("one.png\t"), std::string::npos);
    // The columns are name, stored size and unpacked size. "hi" takes 10 stored bytes: 2 of zlib
    // header, 4 of deflate data (3 + 8 + 8 + 7 = 26 bits) and 4 of checksum.
    EXPECT_NE(output_.find("two.txt\t10\t2\n"), std::string::npos);
    EXPECT_NE(output_.find("three.bin\t"), std::string::npos);
    ASSERT_EQ(run("extract " + path("a.avfs") + " two.txt " + path("got.txt")), 0);
    EXPECT_EQ(readText(path("got.txt")), "hi");
    // The folder "all" does not exist yet, so the command has to create it.
    ASSERT_EQ(run("extract-all " + path("a.avfs") + " " + path("all")), 0);
    EXPECT_EQ(readText(path("all/three.bin")), std::string(1000, '\x09'));
    EXPECT_EQ(readText(path("all/one.png")), readText(path("one.png")));
}

TEST_F(AssetToolTest, ExistingFilesAreOverwrittenOnlyWithForce) {
    writeFile("two.txt", {'h', 'i'});
    ASSERT_EQ(run("pack " + path("a.avfs") + " " + path("two.txt")), 0);
    writeFile("got.txt", {'m', 'i', 'n', 'e'});
    EXPECT_EQ(run("extract " + path("a.avfs") + " two.txt " + path("got.txt")), 1);
    expectOneErrorLine();
    EXPECT_EQ(readText(path("got.txt")), "mine");
    // An existing target folder is accepted; it is the existing file inside it that stops the
    // command.
    fs::create_directory(path("all"));
    writeFile("all/two.txt", {'m', 'i', 'n', 'e'});
    EXPECT_EQ(run("extract-all " + path("a.avfs") + " " + path("all")), 1);
    EXPECT_EQ(readText(path("all/two.txt")), "mine");
    EXPECT_EQ(run("extract " + path("a.avfs") + " two.txt " + path("got.txt") + " --force"), 0);
    EXPECT_EQ(readText(path("got.txt")), "hi");
    EXPECT_EQ(run("extract-all " + path("a.avfs") + " " + path("all") + " --force"), 0);
    EXPECT_EQ(readText(path("all/two.txt")), "hi");
}

// An archive written by hand, so that it can hold names the packer would never write.
TEST_F(AssetToolTest, EntryNamesThatLeadOutOfTheFolderAreRefused) {
    fs::create_directory(path("out"));
    // These cover a path upwards, a path into a subfolder, the parent folder itself and a
    // backslash, which is refused although it is an ordinary character in file names here.
    for (const char* name : {"../escape.txt", "a/b.txt", "..", "a\\b.txt"}) {
        writeFile("bad.avfs", archiveOf({{name, {'x'}}}));
        EXPECT_EQ(run("extract-all " + path("bad.avfs") + " " + path("out")), 1) << name;
        expectOneErrorLine();
        EXPECT_EQ(run("extract " + path("bad.avfs") + " " + name + " " + path("x")), 1) << name;
        EXPECT_FALSE(fs::exists(path("x")));
    }
    EXPECT_TRUE(fs::is_empty(path("out")));
    // This is where "../escape.txt" would land when joined to the folder "out".
    EXPECT_FALSE(fs::exists(path("escape.txt")));
}

TEST_F(AssetToolTest, DecodePngWritesSizesAndPixelsOrNothing) {
    writeFile("one.png", smallPng());
    ASSERT_EQ(run("decode-png " + path("one.png") + " " + path("one.rgba")), 0) << errors_;
    // Width 2 and height 1 as little-endian 32-bit numbers, then four bytes a pixel, the fourth
    // being 0 for this image without alpha. The explicit length 8 keeps the zero bytes, at which a
    // plain literal would end.
    std::string expected =
        std::string("\x02\0\0\0\x01\0\0\0", 8) + std::string("\x01\x02\x03\0\x04\x05\x06\0", 8);
    EXPECT_EQ(readText(path("one.rgba")), expected);
    Bytes broken = smallPng();
    // Offset 24 follows the 8-byte signature, the chunk's length and type (4 + 4) and the width
    // and height (4 + 4). The chunk's CRC is left as it was, so it no longer fits either.
    broken[24] = 16;  // bit depth
    writeFile("broken.png", broken);
    EXPECT_EQ(run("decode-png " + path("broken.png") + " " + path("broken.rgba")), 1);
    expectOneErrorLine();
    EXPECT_FALSE(fs::exists(path("broken.rgba")));
}

TEST_F(AssetToolTest, InflateHonoursItsSizeLimit) {
    Bytes data(5000, 'z');
    writeFile("data.zlib", zlibCompress(data, 9));
    ASSERT_EQ(run("inflate " + path("data.zlib") + " " + path("data.bin")), 0) << errors_;
    EXPECT_EQ(readText(path("data.bin")), std::string(5000, 'z'));
    // The limit is inclusive: 5000 bytes pass under 5000 and fail under 4999.
    ASSERT_EQ(run("inflate " + path("data.zlib") + " " + path("exact.bin") + " --max-size 5000"),
              0);
    EXPECT_EQ(run("inflate " + path("data.zlib") + " " + path("small.bin") + " --max-size 4999"),
              1);
    expectOneErrorLine();
    EXPECT_FALSE(fs::exists(path("small.bin")));
    // A negative number has to be refused; converted to unsigned it would become a huge limit and
    // the command would succeed.
    EXPECT_EQ(run("inflate " + path("data.zlib") + " " + path("bad.bin") + " --max-size -1"), 1);
    expectOneErrorLine();
}

TEST_F(AssetToolTest, EveryFailureIsOneLineAndLeavesNoFile) {
    std::string longName(128, 'n');
    writeFile(longName.substr(0, 100), {1});
    const std::string failures[] = {
        "",
        "unknown-command",
        "list " + path("missing.avfs"),
        "pack " + path("out.avfs"),
        "pack " + path("out.avfs") + " " + path("missing.png"),
        "pack " + path("out.avfs") + " " + path("sub"),
        "extract " + path("missing.avfs") + " a " + path("x"),
        "decode-png " + path("missing.png") + " " + path("x"),
        "inflate " + path("missing.zlib") + " " + path("x"),
        "list " + path("x") + " --bogus",
    };
    for (const std::string& arguments : failures) {
        // Only non-zero is asked for, because the codes differ: wrong operand counts such as
        // "pack" with just an output exit with 2, the others with 1.
        EXPECT_NE(run(arguments), 0) << arguments;
        // Without a command the tool prints its usage, which is not held to one line.
        if (!arguments.empty()) {
            expectOneErrorLine();
        }
        EXPECT_FALSE(fs::exists(path("out.avfs"))) << arguments;
        EXPECT_FALSE(fs::exists(path("x"))) << arguments;
    }
    EXPECT_FALSE(anyPartialFile());
}

// Each command answers --help with its own usage line on standard output and exit 0, wherever
// --help stands; a wrong number of operands gets that line on standard error and exit 2, as the
// top level does without a command, and no file is looked at or written.
TEST_F(AssetToolTest, EachCommandHasItsUsageForHelpAndForAWrongNumberOfOperands) {
    struct Case {
        const char* command;
        const char* usage;
        // Options are not operands: "a --force" gives pack one operand, and in "a --max-size 5"
        // the 5 belongs to the option, which leaves inflate one short.
        std::string tooFew;
        std::string tooMany;  // empty when any number above the fewest is taken
    };
    const std::string first = path("a");
    const std::string second = path("b");
    const std::string third = path("c");
    const std::string fourth = path("d");
    const Case cases[] = {
        {"pack", "davirize-assets pack OUT.avfs FILE... [--force]", first + " --force", ""},
        {"list", "davirize-assets list ARCHIVE", "", first + " " + second},
        {"extract", "davirize-assets extract ARCHIVE NAME OUTFILE [--force]", first + " n",
         first + " n " + second + " " + third},
        {"extract-all", "davirize-assets extract-all ARCHIVE DIR [--force]", first,
         first + " " + second + " " + third},
        {"decode-png", "davirize-assets decode-png IN.png OUT.rgba [--force]", first + " --force",
         first + " " + second + " " + third},
        {"inflate", "davirize-assets inflate IN.zlib OUT.bin [--max-size N] [--force]",
         first + " --max-size 5", first + " " + second + " " + third + " " + fourth},
    };
    // None of the files named a to d exists. Exit 2 with the usage line therefore also shows that
    // operands are counted before a file is opened, since a missing file gives a different
    // message.
    const std::map<std::string, std::string> before = snapshot();
    ASSERT_EQ(run("--help"), 0);
    const std::string overview = output_;
    for (const Case& c : cases) {
        const std::string usage = std::string("usage: ") + c.usage + "\n";
        // Ties the general help to each command's own line, so that the two texts cannot drift
        // apart.
        EXPECT_NE(overview.find(std::string(c.usage) + "\n"), std::string::npos) << c.command;
        // Help alone, after an operand, and before an unknown option: in the last case the request
        // for help wins over the error.
        for (const std::string& help :
             {std::string(" --help"), " " + first + " --help", std::string(" --help --bogus")}) {
            EXPECT_EQ(run(c.command + help), 0) << c.command << help;
            EXPECT_EQ(output_, usage) << c.command << help;
            EXPECT_EQ(errors_, "") << c.command << help;
        }
        std::vector<std::string> wrongCounts = {c.tooFew};
        if (!c.tooMany.empty()) {
            wrongCounts.push_back(c.tooMany);
        }
        for (const std::string& operands : wrongCounts) {
            EXPECT_EQ(run(c.command + (" " + operands)), 2) << c.command << " " << operands;
            EXPECT_EQ(errors_, usage) << c.command << " " << operands;
            EXPECT_EQ(output_, "") << c.command << " " << operands;
        }
        EXPECT_EQ(snapshot(), before) << c.command;
    }
}

TEST_F(AssetToolTest, NamesOf128BytesOrMoreAreRefused) {
    std::string name(128, 'n');
    writeFile(name, {1});
    EXPECT_EQ(run("pack " + path("out.avfs") + " " + path(name)), 1);
    expectOneErrorLine();
    EXPECT_FALSE(fs::exists(path("out.avfs")));
    // The longest name that fits: 127 bytes and a terminator fill the 128-byte name field.
    writeFile(name.substr(0, 127), {1});
    EXPECT_EQ(run("pack " + path("out.avfs") + " " + path(name.substr(0, 127))), 0);
}

// An archive whose entries may lie about their unpacked size or carry damaged data.
struct HandEntry {
    std::string name;
    Bytes contents;
    // The marker is one below the maximum so that UINT32_MAX itself stays available as a false
    // claim, which lying.avfs makes.
    uint32_t statedSize = UINT32_MAX - 1;  // UINT32_MAX - 1: the true size
    bool damaged = false;
};

// Writes the layout byte by byte: a 25-byte header and the count put the first entry at offset 29,
// and each entry is 128 + 4 + 4 = 136 bytes followed by its zlib stream. Names are not checked, so
// "." or control characters go in as given.
Bytes handArchive(const std::vector<HandEntry>& entries) {
    Bytes archive(25, 0);
    auto put32 = [&](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            archive.push_back(uint8_t(value >> shift));
        }
    };
    put32(uint32_t(entries.size()));
    for (const HandEntry& entry : entries) {
        Bytes field(entry.name.begin(), entry.name.end());
        // Pads short names with zeros, which also supply the terminator. A name of 128 bytes or
        // more would be cut and left without one.
        field.resize(128, 0);
        archive.insert(archive.end(), field.begin(), field.end());
        Bytes stored = zlibCompress(entry.contents, 9);
        if (entry.damaged) {
            // Spoils the middle of the stream and also its last checksum byte, in case the changed
            // middle still inflates. The stored size stays right, so the entries around it can
            // still be found.
            stored[stored.size() / 2] ^= 0x55;
            stored.back() ^= 0xFF;
        }
        put32(uint32_t(stored.size()));
        put32(entry.statedSize == UINT32_MAX - 1 ? uint32_t(entry.contents.size())
                                                 : entry.statedSize);
        archive.insert(archive.end(), stored.begin(), stored.end());
    }
    return archive;
}

// Hostile and broken inputs, and outputs that must not be replaced: each case ends with one
// line naming the fault, exit 1, and not one file changed, created or left behind.
TEST_F(AssetToolTest, HostileInputsFailWithOneLineAndChangeNothing) {
    Bytes data(2000, 'q');
    Bytes stream = zlibCompress(data, 9);
    writeFile("lying.avfs", handArchive({{"big.png", {'x'}, UINT32_MAX}}));
    writeFile("dot.avfs", handArchive({{"a.png", {'a'}}, {".", {'b'}}}));
    writeFile(
        "late_damage.avfs",
        handArchive({{"a.png", {'a'}}, {"b.png", data}, {"c.png", data, UINT32_MAX - 1, true}}));
    writeFile("good.avfs", handArchive({{"a.png", {'a'}}}));
    writeFile("ok.txt", {'o', 'k'});
    writeFile("stream.zlib", stream);
    writeFile("truncated.zlib", Bytes(stream.begin(), stream.end() - 3));
    Bytes wrongCheck = stream;
    wrongCheck.back() ^= 1;
    writeFile("wrong_check.zlib", wrongCheck);
    Bytes trailing = stream;
    trailing.insert(trailing.end(), {'z', 'z'});
    writeFile("trailing.zlib", trailing);
    writeFile("outside.txt", {'m', 'i', 'n', 'e'});
    ASSERT_EQ(symlink(path("outside.txt").c_str(), path("planted").c_str()), 0);
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    fs::create_directory(path("sub"));
    writeFile("sub/ok.txt", {'t', 'w', 'i', 'n'});

    struct {
        std::string arguments;
        std::string input;  // a shell command feeding standard input
        const char* reason;
    } cases[] = {
        {"extract-all " + path("lying.avfs") + " " + path("out"), "", "claims 4294967295 bytes"},
        {"extract " + path("lying.avfs") + " big.png " + path("out"), "", "claims 4294967295"},
        {"extract-all " + path("dot.avfs") + " " + path("out"), "", "refusing entry name \".\""},
        {"extract-all " + path("late_damage.avfs") + " " + path("out"), "", "\"c.png\""},
        {"extract-all " + path("late_damage.avfs") + " " + path("folder"), "", "\"c.png\""},
        {"list /dev/zero", "", "device"},
        {"list /dev/stdin", "yes", "it is a pipe, not a regular file"},
        {"inflate /dev/zero " + path("out"), "", "device"},
        {"inflate " + path("truncated.zlib") + " " + path("out"), "", "truncated"},
        {"inflate " + path("wrong_check.zlib") + " " + path("out"), "", "Adler-32"},
        {"inflate " + path("trailing.zlib") + " " + path("out"), "", "2 bytes follow the end"},
        {"inflate " + path("stream.zlib") + " " + path("out") + " --max-size ''", "",
         "--max-size wants a number"},
        {"pack " + path("good.avfs") + " " + path("ok.txt"), "", "exists (use --force"},
        {"pack " + path("pipe") + " " + path("ok.txt") + " --force", "", "named pipe"},
        {"pack " + path("folder") + " " + path("ok.txt") + " --force", "", "a folder"},
        {"pack " + path("out") + " " + path("folder"), "", "it is a folder"},
        {"pack " + path("out") + " " + path("ok.txt") + " " + path("sub/ok.txt"), "",
         "would both be entry \"ok.txt\""},
        {"extract " + path("good.avfs") + " a.png " + path("planted") + " --force", "",
         "symbolic link"},
        {"extract " + path("good.avfs") + " a.png /dev/null --force", "", "device"},
        {"decode-png /dev/zero " + path("out"), "", "device"},
    };
    const std::map<std::string, std::string> before = snapshot();
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments, c.input), 1) << c.arguments;
        expectOneErrorLine();
        EXPECT_NE(errors_.find(c.reason), std::string::npos) << c.arguments << ": " << errors_;
        EXPECT_EQ(snapshot(), before) << c.arguments;
    }
}

TEST_F(AssetToolTest, ExtractAllTakesTheFirstOfDuplicateNamesWithOneWarning) {
    writeFile("twice.avfs", handArchive({{"a.png", {'1'}}, {"b.png", {'b'}}, {"a.png", {'2'}}}));
    ASSERT_EQ(run("extract-all " + path("twice.avfs") + " " + path("new")), 0) << errors_;
    EXPECT_EQ(readText(path("new/a.png")), "1");
    // The exit status is 0, so this one line is the warning about the second a.png.
    EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
    EXPECT_NE(errors_.find("warning"), std::string::npos);
    // The files now exist, so --force is needed. It permits replacing what was there before the
    // run, but the later duplicate still must not overwrite the first.
    EXPECT_EQ(run("extract-all " + path("twice.avfs") + " " + path("new") + " --force"), 0);
    EXPECT_EQ(readText(path("new/a.png")), "1");
    // Counts the folder's entries: a.png and b.png, with no renamed duplicate and no partial file.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("new")), fs::directory_iterator()), 2);
}

TEST_F(AssetToolTest, ListShowsUnprintableBytesOfNamesEscaped) {
    writeFile("odd.avfs", handArchive({{"\x1b[31mred\nline\\.png", {'r'}}}));
    ASSERT_EQ(run("list " + path("odd.avfs")), 0) << errors_;
    EXPECT_EQ(output_, "\\x1b[31mred\\x0aline\\\\.png\t9\t1\n");
}

// The show's lookup over archive bytes; "missing" when it yields nothing.
std::string showReads(Bytes archive, const std::string& name) {
    FILE* file = fmemopen(archive.data(), archive.size(), "rb");
    uint32_t size = 0;
    uint8_t* data = readArchiveEntryFrom(file, name.c_str(), &size);
    std::fclose(file);
    if (!data) {
        return "missing";
    }
    std::string text(reinterpret_cast<char*>(data), size);
    std::free(data);
    return text;
}

Bytes noiseOf(size_t size) {
    Bytes noise(size);
    uint32_t state = 1;
    for (uint8_t& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = uint8_t(state >> 24);
    }
    return noise;
}

// The tool and the show walk and inflate through the same code: the tool extracts exactly what
// the show reads, and refuses what the show refuses.
TEST_F(AssetToolTest, ExtractGivesWhatTheShowReads) {
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    Bytes wrongAdler = handArchive({{"a.png", text}});
    wrongAdler.back() ^= 0x01;
    struct {
        const char* what;
        Bytes archive;
        std::vector<std::string> names;
    } cases[] = {
        {"plain",
         handArchive({{"a.png", text}, {"b.png", smallPng()}, {"empty.png", {}}}),
         {"a.png", "b.png", "empty.png", "c.png", "A.png", "a"}},
        {"a name twice", handArchive({{"a.png", {'1'}}, {"a.png", {'2'}}}), {"a.png"}},
        {"stated larger than its stream", handArchive({{"a.png", text, 300}}), {"a.png"}},
        {"stated smaller than its stream", handArchive({{"a.png", text, 2}}), {"a.png"}},
        {"stated beyond what its bytes hold", handArchive({{"a.png", text, 100000}}), {"a.png"}},
        {"damaged", handArchive({{"a.png", text, UINT32_MAX - 1, true}}), {"a.png"}},
        {"wrong Adler-32", wrongAdler, {"a.png"}},
    };
    int found = 0;
    for (const auto& c : cases) {
        writeFile("case.avfs", c.archive);
        for (const std::string& name : c.names) {
            const std::string shown = showReads(c.archive, name);
            const int status = run("extract " + path("case.avfs") + " " + name + " " + path("out"));
            if (shown == "missing") {
                EXPECT_EQ(status, 1) << c.what << ", " << name;
                expectOneErrorLine();
                EXPECT_FALSE(fs::exists(path("out"))) << c.what << ", " << name;
            } else {
                ++found;
                EXPECT_EQ(status, 0) << c.what << ", " << name << ": " << errors_;
                EXPECT_EQ(readText(path("out")), shown) << c.what << ", " << name;
            }
            fs::remove(path("out"));
        }
    }
    EXPECT_EQ(found, 5);  // the three of "plain", the first "1", and "hello" with 295 zeros
}

// The show refuses an entry that claims more than archiveLargestEntrySize (32 MiB) whatever its
// packed size; so does the tool, before it allocates or writes anything. 40000 bytes of noise
// may claim more than 40 MB by the ratio alone.
TEST_F(AssetToolTest, EntriesOverTheLargestEntrySizeAreRefused) {
    const uint32_t largest = archiveLargestEntrySize;
    const Bytes noise = noiseOf(40000);
    const Bytes archive =
        handArchive({{"at.png", noise, largest}, {"over.png", noise, largest + 1}});
    writeFile("budget.avfs", archive);
    ASSERT_EQ(showReads(archive, "over.png"), "missing");
    ASSERT_EQ(showReads(archive, "at.png").size(), largest);

    const std::map<std::string, std::string> before = snapshot();
    for (const std::string& arguments :
         {"extract " + path("budget.avfs") + " over.png " + path("out"),
          "extract-all " + path("budget.avfs") + " " + path("all")}) {
        EXPECT_EQ(run(arguments), 1) << arguments;
        expectOneErrorLine();
        EXPECT_NE(errors_.find("entry \"over.png\" claims 33554433 bytes, more than the 33554432"),
                  std::string::npos)
            << errors_;
        EXPECT_EQ(snapshot(), before) << arguments;
    }
    ASSERT_EQ(run("extract " + path("budget.avfs") + " at.png " + path("at.png")), 0) << errors_;
    const std::string extracted = readText(path("at.png"));
    ASSERT_EQ(extracted.size(), largest);
    EXPECT_EQ(Bytes(extracted.begin(), extracted.begin() + noise.size()), noise);
}

// What the tool checks beyond the show: the whole archive before any entry (the show stops at
// the entry it wants), and the names it writes files under. Each fault is named in one line and
// nothing is written.
TEST_F(AssetToolTest, CutArchivesWrongChecksAndUnsafeNamesAreRefusedWithTheirFault) {
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    const Bytes two = handArchive({{"a.png", text}, {"b.png", text}});
    const size_t secondHeader = 25 + 4 + 136 + zlibCompress(text, 9).size();
    Bytes wrongAdler = handArchive({{"a.png", text}});
    wrongAdler.back() ^= 0x01;
    struct {
        const char* file;
        Bytes archive;
        std::string command;  // the archive's path goes after the command's name
        std::string reason;
    } cases[] = {
        {"header.avfs", Bytes(two.begin(), two.begin() + 27), "list", "ends inside its header"},
        {"entry.avfs", Bytes(two.begin(), two.begin() + secondHeader + 130), "extract-all",
         "archive ends inside the header of entry 2"},
        {"data.avfs", Bytes(two.begin(), two.end() - 1), "extract a.png",
         "data of entry \"b.png\" runs past the end of the archive"},
        {"adler.avfs", wrongAdler, "extract a.png", "entry \"a.png\" does not inflate"},
        {"colon.avfs", handArchive({{"c:a.png", text}}), "extract-all",
         "refusing entry name \"c:a.png\""},
        {"dots.avfs", handArchive({{"..", text}}), "extract ..", "refusing entry name \"..\""},
    };
    for (const auto& c : cases) {
        writeFile(c.file, c.archive);
    }
    EXPECT_EQ(showReads(cases[2].archive, "a.png"), "hello");  // the show stops before the cut
    const std::map<std::string, std::string> before = snapshot();
    for (const auto& c : cases) {
        const size_t space = c.command.find(' ');
        const std::string arguments = c.command.substr(0, space) + " " + path(c.file) +
                                      (space == std::string::npos ? "" : c.command.substr(space)) +
                                      (c.command == "list" ? "" : " " + path("out"));
        EXPECT_EQ(run(arguments), 1) << arguments;
        expectOneErrorLine();
        EXPECT_NE(errors_.find(c.reason), std::string::npos) << arguments << ": " << errors_;
        EXPECT_EQ(snapshot(), before) << arguments;
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAVIRIZE_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(AssetToolTest, RunningOutOfMemoryEndsWithOneLine) {
#ifdef DAVIRIZE_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
#endif
    // The input buffer is reserved whole at the file's size, and 40 MB of address space cannot
    // hold 60 MB (a sparse file, which costs no disk): the library throws, and the tool must
    // still end with one line. The limit is set by the shell that runs the tool.
    writeFile("large.avfs", {});
    fs::resize_file(fs::path(path("large.avfs")), 60 << 20);
    EXPECT_EQ(run("list " + path("large.avfs"), "ulimit -v 40000; true"), 1);
    expectOneErrorLine();
    EXPECT_NE(errors_.find("out of memory"), std::string::npos) << errors_;
}

// An input file is read whole up to largestInputFile (64 MiB) and refused beyond it before
// anything is read. Sparse files, all zeros: an archive of no entries.
TEST_F(AssetToolTest, InputsBeyondTheLargestInputFileAreRefusedUnread) {
    writeFile("bound.avfs", {});
    fs::resize_file(fs::path(path("bound.avfs")), 64 << 20);
    EXPECT_EQ(run("list " + path("bound.avfs")), 0) << errors_;
    writeFile("over.avfs", {});
    fs::resize_file(fs::path(path("over.avfs")), (64 << 20) + 1);
    EXPECT_EQ(run("list " + path("over.avfs")), 1);
    expectOneErrorLine();
    EXPECT_NE(errors_.find("holds more than 67108864 bytes"), std::string::npos) << errors_;
}

// Opening a named pipe for reading waits for a writer, and nobody writes this one: every command
// that reads an input must refuse it at once, with one line and exit 1, as the show refuses a
// data file that is not a regular file. Each run is bounded, so that a tool that waits fails the
// test instead of hanging it.
TEST_F(AssetToolTest, NamedPipesNobodyWritesAreRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    writeFile("ok.txt", {'o', 'k'});
    const std::string pipe = path("pipe");
    const std::string commands[] = {
        "list " + pipe,
        "extract " + pipe + " a.png " + path("out"),
        "extract-all " + pipe + " " + path("out"),
        "decode-png " + pipe + " " + path("out"),
        "inflate " + pipe + " " + path("out"),
        "pack " + path("out") + " " + path("ok.txt") + " " + pipe,
    };
    const std::map<std::string, std::string> before = snapshot();
    for (const std::string& arguments : commands) {
        const int status = runWithin(boundSeconds, arguments);
        ASSERT_NE(status, timedOut)
            << arguments << ": still waiting after " << boundSeconds << " s";
        EXPECT_EQ(status, 1) << arguments;
        expectOneErrorLine();
        EXPECT_NE(errors_.find(pipe + ": it is a pipe, not a regular file"), std::string::npos)
            << arguments << ": " << errors_;
        EXPECT_EQ(snapshot(), before) << arguments;
    }
}

}  // namespace
