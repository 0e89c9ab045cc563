// davirize-assets as a user runs it: results on disk, one error line and a non-zero exit on
// every failure, and no output file left behind by a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <png.h>
#include <sys/wait.h>

#include "tests/assets/stream_builders.h"

namespace fs = std::filesystem;

namespace {

class AssetToolTest : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/asset-tool-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // Exit status; standard output and error are kept for the checks.
    int run(const std::string& arguments) {
        std::string command = std::string(ASSET_TOOL_PATH) + " " + arguments + " >" +
                              path("stdout.txt") + " 2>" + path("stderr.txt");
        int status = std::system(command.c_str());
        output_ = readText(path("stdout.txt"));
        errors_ = readText(path("stderr.txt"));
        fs::remove(path("stdout.txt"));
        fs::remove(path("stderr.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void expectOneErrorLine() const {
        EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
    }

    static std::string readText(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void writeFile(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Leftovers of a failed write are named "<target>.partial-...".
    bool anyPartialFile() const {
        for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
            if (entry.path().filename().string().find(".partial-") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    fs::path folder_;
    std::string output_;
    std::string errors_;
};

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
    EXPECT_NE(output_.find("one.png\t"), std::string::npos);
    EXPECT_NE(output_.find("two.txt\t10\t2\n"), std::string::npos);
    EXPECT_NE(output_.find("three.bin\t"), std::string::npos);
    ASSERT_EQ(run("extract " + path("a.avfs") + " two.txt " + path("got.txt")), 0);
    EXPECT_EQ(readText(path("got.txt")), "hi");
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
    for (const char* name : {"../escape.txt", "a/b.txt", "..", "a\\b.txt"}) {
        writeFile("bad.avfs", archiveOf({{name, {'x'}}}));
        EXPECT_EQ(run("extract-all " + path("bad.avfs") + " " + path("out")), 1) << name;
        expectOneErrorLine();
        EXPECT_EQ(run("extract " + path("bad.avfs") + " " + name + " " + path("x")), 1) << name;
        EXPECT_FALSE(fs::exists(path("x")));
    }
    EXPECT_TRUE(fs::is_empty(path("out")));
    EXPECT_FALSE(fs::exists(path("escape.txt")));
}

TEST_F(AssetToolTest, DecodePngWritesSizesAndPixelsOrNothing) {
    writeFile("one.png", smallPng());
    ASSERT_EQ(run("decode-png " + path("one.png") + " " + path("one.rgba")), 0) << errors_;
    std::string expected =
        std::string("\x02\0\0\0\x01\0\0\0", 8) + std::string("\x01\x02\x03\0\x04\x05\x06\0", 8);
    EXPECT_EQ(readText(path("one.rgba")), expected);
    Bytes broken = smallPng();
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
    ASSERT_EQ(run("inflate " + path("data.zlib") + " " + path("exact.bin") + " --max-size 5000"),
              0);
    EXPECT_EQ(run("inflate " + path("data.zlib") + " " + path("small.bin") + " --max-size 4999"),
              1);
    expectOneErrorLine();
    EXPECT_FALSE(fs::exists(path("small.bin")));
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
        EXPECT_NE(run(arguments), 0) << arguments;
        if (!arguments.empty()) {
            expectOneErrorLine();
        }
        EXPECT_FALSE(fs::exists(path("out.avfs"))) << arguments;
        EXPECT_FALSE(fs::exists(path("x"))) << arguments;
    }
    EXPECT_FALSE(anyPartialFile());
}

TEST_F(AssetToolTest, NamesOf128BytesOrMoreAreRefused) {
    std::string name(128, 'n');
    writeFile(name, {1});
    EXPECT_EQ(run("pack " + path("out.avfs") + " " + path(name)), 1);
    expectOneErrorLine();
    EXPECT_FALSE(fs::exists(path("out.avfs")));
    writeFile(name.substr(0, 127), {1});
    EXPECT_EQ(run("pack " + path("out.avfs") + " " + path(name.substr(0, 127))), 0);
}

}  // namespace
