#include "assets/archive_images.h"

#include <cstdlib>

#include "assets/archive.h"
#include "common/show_facts.h"

namespace {

// The largest PNG file an image within the pixel budget needs: one-pixel rows (a filter byte
// before each pixel's 4 samples) stored with no compression, 5 bytes of block header per 65535
// bytes, the zlib header and Adler-32, in one IDAT chunk between the signature, IHDR and IEND.
constexpr uint64_t largestStoredRows = pngPixelBudget * (4 + 1);
constexpr uint64_t storedBlockSize = 65535;
constexpr uint64_t largestStoredStream =
    largestStoredRows + (largestStoredRows / storedBlockSize + 1) * 5 + 2 + 4;
constexpr uint64_t pngFraming = 8 + (12 + 13) + 12 + 12;
static_assert(largestStoredStream + pngFraming <= archiveLargestEntrySize,
              "every image within the pixel budget fits an archive entry, stored or not");
static_assert(pngPixelBudget <= archivePixelBudget,
              "an image within the pixel budget fits the archive's budget");

}  // namespace

DecodedImage* decodeArchiveImage(const char* name, uint32_t largestSide, uint64_t pixelsLeft) {
    FILE* archive = std::fopen(archiveFileName, "rb");
    DecodedImage* image = decodeArchiveImageFrom(archive, name, largestSide, pixelsLeft);
    if (archive) {
        std::fclose(archive);
    }
    return image;
}

DecodedImage* decodeArchiveImageFrom(FILE* archive, const char* name, uint32_t largestSide,
                                     uint64_t pixelsLeft) {
    uint32_t size = 0;
    uint8_t* png = archive ? readArchiveEntryFrom(archive, name, &size) : nullptr;
    if (!png) {
        return nullptr;
    }
    const PngLimits limits = {largestSide,
                              pixelsLeft < pngPixelBudget ? pixelsLeft : pngPixelBudget};
    DecodedImage* image = decodePng(png, size, limits);
    std::free(png);
    return image;
}

std::string describeImagesNotLoaded(const std::vector<std::string>& names, int imageCount) {
    std::string line = std::to_string(names.size()) + " of " + std::to_string(imageCount) +
                       (imageCount == 1 ? " image" : " images") + " could not be loaded:";
    for (size_t i = 0; i < names.size(); ++i) {
        line += (i == 0 ? " " : ", ") + names[i];
    }
    return line;
}
