// The archive's images under their absolute budgets: an image packed twice (a deflate bomb in a
// PNG in the archive) passes both ratio bounds, so only the budgets stop it; and the line that
// names the images that could not be loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "assets/archive.h"
#include "assets/archive_images.h"
#include "assets/decode_errors.h"
#include "assets/png_input.h"
#include "tests/assets/allocation_guard.h"
#include "tests/assets/archive_folder.h"
#include "tests/assets/stream_builders.h"

namespace {

// A folder holding a "davirize.avfs", made the working directory for the test.
class ArchiveImagesTest : public testing::Test {
protected:
    static size_t writeArchive(const std::vector<ArchiveTestEntry>& entries) {
        return ArchiveFolder::writeArchive(entries);
    }

    ArchiveFolder folder_;
};

// 35 entries, each a 16384 x 16384 picture in 1.7 MB of PNG packed again into under 4 KB: each
// once cost 39 s and 2.2 GB. Every one is refused at its header, before the decoder allocates
// (the allocation guard, not a clock, is the judge: a timed check would fail on a busy machine).
TEST_F(ArchiveImagesTest, DoublePackedBombsAreRefusedAtTheirHeadersWithoutAllocating) {
    const Bytes bomb = blackGreyPng(16384, 16384);
    std::vector<ArchiveTestEntry> entries;
    for (int i = 0; i < 35; ++i) {
        entries.push_back({"bomb" + std::to_string(i) + ".png", bomb});
    }
    const size_t archiveSize = writeArchive(entries);
    ASSERT_LT(archiveSize, size_t(35 * 4096));
    PngAllocationGuard guard;
    for (const ArchiveTestEntry& entry : entries) {
        DecodedImage* image = decodeArchiveImage(entry.name.c_str(), 16384, archivePixelBudget);
        EXPECT_EQ(image, nullptr) << entry.name;
        freeDecodedImage(image);
        ASSERT_GE(pngState.errorCount, 1) << entry.name;
        EXPECT_EQ(pngState.errors[0], pngErrorUnsupportedHeader) << entry.name;
    }
    EXPECT_EQ(guard.allocations(), 0);
}

// The caller's side and what is left of the archive's budget bound the image as tightly as the
// decoder's own budget does.
TEST_F(ArchiveImagesTest, SideAndPixelsLeftBoundTheImage) {
    writeArchive({{"wide.png", blackGreyPng(300, 2)}});
    struct {
        uint32_t largestSide;
        uint64_t pixelsLeft;
        bool decodes;
    } cases[] = {
        {300, 600, true},
        {299, 600, false},
        {300, 599, false},
        {300, 0, false},
        {65535, archivePixelBudget, true},
    };
    for (const auto& c : cases) {
        DecodedImage* image = decodeArchiveImage("wide.png", c.largestSide, c.pixelsLeft);
        EXPECT_EQ(image != nullptr, c.decodes) << c.largestSide << " " << c.pixelsLeft;
        freeDecodedImage(image);
    }
    EXPECT_EQ(decodeArchiveImage("absent.png", 65535, archivePixelBudget), nullptr);
}

TEST(ImagesNotLoadedLineTest, NamesEveryImageInOrder) {
    struct {
        std::vector<std::string> names;
        int imageCount;
        const char* line;
    } cases[] = {
        {{"a.png", "b.png", "c.png"},
         35,
         "3 of 35 images could not be loaded: a.png, b.png, c.png"},
        {{"meter.png"}, 35, "1 of 35 images could not be loaded: meter.png"},
        {{"only.png"}, 1, "1 of 1 image could not be loaded: only.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describeImagesNotLoaded(c.names, c.imageCount), c.line);
    }
}

}  // namespace
