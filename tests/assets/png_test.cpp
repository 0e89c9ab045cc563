// The PNG decoder against libpng as the oracle, on hand-built files, and on the files it must
// refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <png.h>

#include "assets/decode_errors.h"
#include "assets/inflate.h"
#include "assets/png.h"
#include "assets/png_input.h"
#include "tests/assets/allocation_guard.h"
#include "tests/assets/stream_builders.h"

// Under the address sanitizer, an allocation far beyond memory must fail softly, returning
// null as it does in a normal build, so that the decoder's own handling of it is what runs.
extern "C" const char* __asan_default_options() {
    // The sanitizer runtime reads this hook as the process starts, and its default is to abort on
    // an impossible request. Without the sanitizer nothing calls it, so a normal build is
    // unaffected.
    return "allocator_may_return_null=1";
}

namespace {

// One decoded picture whose pixels the test owns. A refused file leaves ok false, both sides 0 and
// rgba empty. The oracle tests also fill one from decodeWithLibpng, which sets the sides and rgba
// but leaves ok alone, so ok means something only after decode().
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    Bytes rgba;
};

// Runs the decoder and turns its result into a value that needs no freeing. It leaves pngState as
// decodePng left it, so a test must read the errors before it decodes another file.
Decoded decode(const Bytes& file, const PngLimits& limits = pngDefaultLimits) {
    Decoded result;
    DecodedImage* image = decodePng(file.data(), file.size(), limits);
    if (!image) {
        return result;
    }
    result.ok = true;
    result.width = image->width;
    result.height = image->height;
    const uint8_t* pixels = decodedPixels(image);
    // The pixels have to be copied out before freeDecodedImage ends the image's life. The cast
    // comes first so that the product is computed in size_t: 2048 x 2048 gives 16777216 bytes at
    // four a pixel.
    result.rgba.assign(pixels, pixels + size_t(image->width) * image->height * 4);
    freeDecodedImage(image);
    return result;
}

// Bytes per pixel at 8 bits a sample. Grey and palette pictures share the last case, since a
// palette pixel is a single index byte.
int channelsOf(int colourType) {
    return colourType == PNG_COLOR_TYPE_RGB          ? 3
           : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
           : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                     : 1;
}

// A photo-like picture: smooth shapes with noise, so every filter has work to do.
LibpngImage testImage(int width, int height, int colourType, unsigned seed) {
    // A fixed seed gives the same noise on each run, so a mismatch can be reproduced from its
    // colour type, filter and size.
    std::mt19937 random(seed);
    LibpngImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    int channels = channelsOf(colourType);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The shape reaches 255 and the noise adds 0 to 8, so the sum can be as high as
                // 263. The cast below wraps that to 7, which puts sharp jumps between neighbouring
                // bytes into the rows.
                int value = (x * 7 + y * 3 + c * 50) % 256 + int(random() % 9);
                // Indices stay in 0 to 39 so that each has an entry in the 40-colour palette built
                // below. Noise is left out because it could push an index past the end.
                if (colourType == PNG_COLOR_TYPE_PALETTE) {
                    value = (x / 3 + y / 2) % 40;
                }
                image.samples.push_back(uint8_t(value));
            }
        }
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Blue wraps in its byte from entry 16 on, where 16 * 16 = 256 becomes 0. Red and green
        // stay in range: entry 39 has red 234 and green 60.
        for (int i = 0; i < 40; ++i) {
            image.palette.insert(image.palette.end(),
                                 {uint8_t(i * 6), uint8_t(255 - i * 5), uint8_t(i * i)});
        }
        // Entries 4 to 39 have no alpha of their own and must come out as 255.
        image.transparency = {0, 60, 120, 180};  // shorter than the palette
    }
    return image;
}

// Encodes one picture for each combination, 5 colour types by 6 filter choices by 5 sizes, and
// wants byte-for-byte agreement between the two decoders.
TEST(PngOracleTest, EveryColourTypeFilterAndOddSizeMatchesLibpng) {
    const int colourTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_PALETTE,
                               PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB_ALPHA};
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                           PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    // Width 1 leaves a row with no left neighbour at all, height 1 leaves none above, and 7 and 33
    // give row lengths that do not divide evenly into larger blocks. For RGB, 33 pixels are 99
    // bytes.
    const int sizes[][2] = {{1, 1}, {1, 5}, {7, 3}, {33, 17}, {64, 64}};
    for (int colourType : colourTypes) {
        for (int filter : filters) {
            for (const auto& size : sizes) {
                unsigned seed = unsigned(colourType * 100 + filter + size[0]);
                // The compression level follows the width: 1, 7 and 33 are odd and use level 9,
                // while 64 uses level 1. Both ends of zlib's effort are therefore covered without
                // another loop.
                Bytes file = encodeWithLibpng(testImage(size[0], size[1], colourType, seed), filter,
                                              size[0] % 2 ? 9 : 1);
                Decoded expected;
                // If libpng itself cannot read the file there is nothing to compare with, so the
                // test stops here.
                ASSERT_TRUE(
                    decodeWithLibpng(file, &expected.width, &expected.height, &expected.rgba));
                Decoded decoded = decode(file);
                ASSERT_TRUE(decoded.ok) << "colour type " << colourType << " filter " << filter
                                        << " size " << size[0] << "x" << size[1];
                EXPECT_EQ(decoded.width, size[0]);
                EXPECT_EQ(decoded.height, size[1]);
                ASSERT_EQ(decoded.rgba, expected.rgba)
                    << "colour type " << colourType << " filter " << filter << " size " << size[0]
                    << "x" << size[1];
            }
        }
    }
}

// Raw scanlines (filter byte 0 on each row) for hand-built files.
Bytes unfilteredRows(const Bytes& samples, int rowBytes) {
    // Cuts the samples into rows and puts a zero in front of each: six samples with rowBytes 3
    // become 8 bytes, 0 s s s 0 s s s. The sample count must be a multiple of rowBytes, because
    // each pass copies a whole row.
    Bytes rows;
    for (size_t offset = 0; offset < samples.size(); offset += size_t(rowBytes)) {
        rows.push_back(0);
        rows.insert(rows.end(), samples.begin() + offset, samples.begin() + offset + rowBytes);
    }
    return rows;
}

// samples are in file order, top row first and without filter bytes. expected is in the decoder's
// order, bottom row first with four bytes a pixel.
struct PixelCase {
    const char* name;
    int width;
    int height;
    uint8_t colourType;
    Bytes samples;
    Bytes expected;
};

TEST(PngPixelTest, SamplesBecomeRgbaBottomRowFirst) {
    // Colour types without alpha come out with alpha 0, not 255. In grey_1x2 the file holds 10
    // above 20, so the output starts with the pixel made from 20.
    const PixelCase cases[] = {
        {"rgb_1x1", 1, 1, 2, {1, 2, 3}, {1, 2, 3, 0}},
        {"grey_1x2", 1, 2, 0, {10, 20}, {20, 20, 20, 0, 10, 10, 10, 0}},
        {"grey_alpha", 1, 1, 4, {10, 20}, {10, 10, 10, 20}},
        {"rgba", 2, 1, 6, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const PixelCase& c : cases) {
        // The channel count is used just to find where rows end. For the rgba case, 2 pixels of 4
        // channels make one row of 8 bytes.
        int channels = c.colourType == 2 ? 3 : c.colourType == 4 ? 2 : c.colourType == 6 ? 4 : 1;
        Bytes stream = zlibCompress(unfilteredRows(c.samples, c.width * channels), 6);
        Decoded decoded =
            decode(pngWithSplitData(pngHeaderData(c.width, c.height, 8, c.colourType), stream));
        ASSERT_TRUE(decoded.ok) << c.name;
        EXPECT_EQ(decoded.rgba, c.expected) << c.name;
    }
}

// The palette has three colours and tRNS a single byte, so index 0 gets alpha 7 and indices 1 and
// 2 fall back to 255. Palette pictures thus differ from RGB ones, whose missing alpha becomes 0.
TEST(PngPixelTest, ShortTransparencyLeavesLaterPaletteEntriesOpaque) {
    // One row: the filter byte, then the indices 0, 1 and 2.
    Bytes stream = zlibCompress({0, 0, 1, 2}, 6);
    Bytes file = pngFile({{"IHDR", pngHeaderData(3, 1, 8, 3)},
                          {"PLTE", {10, 11, 12, 20, 21, 22, 30, 31, 32}},
                          {"tRNS", {7}},
                          {"IDAT", stream},
                          {"IEND", {}}});
    Decoded decoded = decode(file);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.rgba, Bytes({10, 11, 12, 7, 20, 21, 22, 255, 30, 31, 32, 255}));
}

TEST(PngChunkTest, ImageDataSplitAnywhereDecodesToTheSamePixels) {
    Bytes file = encodeWithLibpng(testImage(40, 30, PNG_COLOR_TYPE_RGB, 3), PNG_ALL_FILTERS, 6);
    Decoded whole = decode(file);
    ASSERT_TRUE(whole.ok);
    // This has to describe the same picture as the libpng file, 40 x 30 at 8 bits in RGB, because
    // only the compressed data is carried over from it.
    Bytes header = pngHeaderData(40, 30, 8, 2);
    Bytes stream = zlibCompress(Bytes(), 6);
    // Re-split libpng's own image data: gather it from the file's IDAT chunks.
    stream.clear();
    // Walks the chunks, starting after the 8-byte signature. A chunk is 4 bytes of length, 4 of
    // type, the data and a 4-byte CRC, so the step to the next is 12 plus the length. The loop
    // condition keeps the length and type inside the file.
    for (size_t offset = 8; offset + 8 <= file.size();) {
        uint32_t length = uint32_t(file[offset]) << 24 | file[offset + 1] << 16 |
                          file[offset + 2] << 8 | file[offset + 3];
        if (std::memcmp(&file[offset + 4], "IDAT", 4) == 0) {
            stream.insert(stream.end(), file.begin() + offset + 8,
                          file.begin() + offset + 8 + length);
        }
        offset += 12 + length;
    }
    // One piece fewer than there are bytes: pngWithSplitData puts what remains into a last chunk,
    // and that chunk then holds one byte too. Even the two-byte zlib header is split this way.
    std::vector<size_t> oneByteEach(stream.size() - 1, 1);
    // Two empty chunks in a row and a single one fall in the middle of the stream, where the
    // decoder must go on to the next chunk rather than take an empty one for the end.
    std::vector<size_t> withEmptyChunks = {5, 0, 0, 17, 0, 1};
    for (const auto& pieces : {oneByteEach, withEmptyChunks}) {
        Decoded split = decode(pngWithSplitData(header, stream, pieces));
        ASSERT_TRUE(split.ok);
        EXPECT_EQ(split.rgba, whole.rgba);
    }
}

TEST(PngChunkTest, AncillaryChunksBeforeTheDataAndAnythingAfterItAreIgnored) {
    Bytes stream = zlibCompress({0, 1, 2, 3}, 6);
    Bytes header = pngHeaderData(1, 1, 8, 2);
    Bytes withText = pngFile({{"IHDR", header},
                              {"tEXt", {'a', 0, 'b'}},
                              {"gAMA", {0, 0, 0, 1}},
                              {"IDAT", stream},
                              {"IEND", {}}});
    Bytes noEnd = pngFile({{"IHDR", header}, {"IDAT", stream}});
    Bytes garbageAfter = noEnd;
    // Read as a chunk, this would be a second IHDR with a length of 0xFFFFFFFF and one byte of
    // data. The decode succeeds only if the bytes after the image data do no harm.
    garbageAfter.insert(garbageAfter.end(), {0xFF, 0xFF, 0xFF, 0xFF, 'I', 'H', 'D', 'R', 1});
    // Drops two of the four CRC bytes of the IDAT chunk. The compressed stream before them is
    // still whole, so the pixel must still come out.
    Bytes endsInsideTheCrc(noEnd.begin(), noEnd.end() - 2);
    for (const Bytes& file : {withText, noEnd, garbageAfter, endsInsideTheCrc}) {
        Decoded decoded = decode(file);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.rgba, Bytes({1, 2, 3, 0}));
    }
}

// A file that must not decode, and the code expected in pngState.errors[0]. Later errors are left
// open.
struct RejectCase {
    const char* name;
    Bytes file;
    int firstError;
};

std::vector<RejectCase> rejectCases() {
    Bytes stream = zlibCompress({0, 1, 2, 3}, 6);
    // Pairs a header with image data that is right for a 1 x 1 RGB picture, so the header is what
    // each of these cases varies.
    auto withHeader = [&](const Bytes& header) {
        return pngFile({{"IHDR", header}, {"IDAT", stream}, {"IEND", {}}});
    };
    Bytes badSignature = withHeader(pngHeaderData(1, 1, 8, 2));
    // The signature starts with 137, so this is wrong in its first byte alone.
    badSignature[0] = 136;
    // A stored block whose length is 4 and whose check field is 0. Deflate wants the one's
    // complement there, 0xFFFB for a length of 4, so the two disagree although the four data bytes
    // are present.
    Bytes storedMismatch = {0x78, 0x01, 0x01, 0x04, 0x00, 0x00, 0x00, 0, 1, 2, 3};
    // The sides 0x80000000 and 0xFFFFFFFF are negative as 32-bit signed numbers, while 0x7FFFFFFF
    // is positive and is refused for the size it implies. In more_data_than_rows the stream
    // inflates to 100 bytes where a 1 x 1 RGB picture has 4, one filter byte and three samples.
    return {
        {"bad_signature", badSignature, pngErrorSignature},
        {"interlaced", withHeader(pngHeaderData(1, 1, 8, 2, 0, 0, 1)), pngErrorUnsupportedHeader},
        {"16_bit", withHeader(pngHeaderData(1, 1, 16, 2)), pngErrorUnsupportedHeader},
        {"4_bit", withHeader(pngHeaderData(1, 1, 4, 0)), pngErrorUnsupportedHeader},
        {"2_bit", withHeader(pngHeaderData(1, 1, 2, 3)), pngErrorUnsupportedHeader},
        {"1_bit", withHeader(pngHeaderData(1, 1, 1, 0)), pngErrorUnsupportedHeader},
        {"colour_type_5", withHeader(pngHeaderData(1, 1, 8, 5)), pngErrorUnsupportedHeader},
        {"compression_method", withHeader(pngHeaderData(1, 1, 8, 2, 1)), pngErrorUnsupportedHeader},
        {"filter_method", withHeader(pngHeaderData(1, 1, 8, 2, 0, 1)), pngErrorUnsupportedHeader},
        {"negative_width", withHeader(pngHeaderData(0x80000000u, 1, 8, 2)),
         pngErrorUnsupportedHeader},
        {"negative_height", withHeader(pngHeaderData(1, 0xFFFFFFFFu, 8, 2)),
         pngErrorUnsupportedHeader},
        {"buffers_beyond_memory", withHeader(pngHeaderData(0x7FFFFFFF, 0x7FFFFFFF, 8, 6)),
         pngErrorUnsupportedHeader},
        {"data_before_header",
         pngFile({{"IDAT", stream}, {"IHDR", pngHeaderData(1, 1, 8, 2)}, {"IEND", {}}}),
         pngErrorNoImageData},
        {"no_data", pngFile({{"IHDR", pngHeaderData(1, 1, 8, 2)}, {"IEND", {}}}),
         pngErrorNoImageData},
        {"ends_after_header", pngFile({{"IHDR", pngHeaderData(1, 1, 8, 2)}}), pngErrorNoImageData},
        {"empty_file", {}, pngErrorSignature},
        {"stored_length_mismatch", pngWithSplitData(pngHeaderData(1, 1, 8, 2), storedMismatch),
         inflateErrorStoredLength},
        {"more_data_than_rows",
         pngWithSplitData(pngHeaderData(1, 1, 8, 2), zlibCompress(Bytes(100, 0), 6)),
         inflateErrorCorruptStream},
    };
}

TEST(PngRejectTest, EachUnsupportedOrBrokenFileYieldsNullWithItsError) {
    for (const RejectCase& c : rejectCases()) {
        EXPECT_EQ(decode(c.file).ok, false) << c.name;
        // Some files may record more than one error, so the count has a lower bound only and the
        // first code is what is pinned.
        EXPECT_GE(pngState.errorCount, 1) << c.name;
        EXPECT_EQ(pngState.errors[0], c.firstError) << c.name;
    }
}

// The sides are valid and the other five fields are not: depth 16, colour type 7, and 1 for
// compression, filter and interlace. A count of 5 shows that checking goes on after the first bad
// field.
TEST(PngRejectTest, HeaderRecordsOneErrorPerUnsupportedField) {
    Bytes stream = zlibCompress({0, 1, 2, 3}, 6);
    Bytes file =
        pngFile({{"IHDR", pngHeaderData(1, 1, 16, 7, 1, 1, 1)}, {"IDAT", stream}, {"IEND", {}}});
    EXPECT_FALSE(decode(file).ok);
    EXPECT_EQ(pngState.errorCount, 5);
}

// Each of the decoder's two buffers, the raw rows and then the image, may fail to allocate; the
// decode then fails with the no-memory code and frees what it had (the sanitizer build checks
// that nothing leaks).
int allocationsLeftBeforeFailing = 0;

// The comparison sees the count before it is lowered. Starting from 1, the first call finds 1 and
// allocates, and the second finds 0 and returns null. The count is a global because the hook is
// handed nothing but a size.
void* allocateUntilFailing(size_t size) {
    return allocationsLeftBeforeFailing-- > 0 ? std::malloc(size) : nullptr;
}

// Installs the failing hook for one scope. The destructor puts std::malloc back even when an
// ASSERT leaves the test early, so later tests do not inherit the failure.
struct FailingAllocator {
    explicit FailingAllocator(int allocationsThatSucceed) {
        allocationsLeftBeforeFailing = allocationsThatSucceed;
        pngAllocate = allocateUntilFailing;
    }
    ~FailingAllocator() { pngAllocate = std::malloc; }
};

TEST(PngRejectTest, BufferThatCannotBeAllocatedYieldsNullWithTheNoMemoryError) {
    // A 2 x 1 RGB picture, whose single row is one filter byte and six samples. The file is valid,
    // so an allocation is the only thing that can fail.
    Bytes file =
        pngWithSplitData(pngHeaderData(2, 1, 8, 2), zlibCompress({0, 1, 2, 3, 4, 5, 6}, 6));
    // With 0 the buffer for the raw rows fails. With 1 that one succeeds and the image buffer
    // fails, which is the case where something has to be freed.
    for (int allocationsThatSucceed : {0, 1}) {
        FailingAllocator failing(allocationsThatSucceed);
        EXPECT_FALSE(decode(file).ok) << allocationsThatSucceed;
        ASSERT_EQ(pngState.errorCount, 1) << allocationsThatSucceed;
        EXPECT_EQ(pngState.errors[0], decodeErrorNoMemory) << allocationsThatSucceed;
    }
    // The hook is back to std::malloc once the loop's scope has ended. The same file must now
    // decode, so the failures left no lasting state behind.
    Decoded decoded = decode(file);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.rgba, Bytes({1, 2, 3, 0, 4, 5, 6, 0}));
}

// What a header may ask for is bounded by what the file's bytes can inflate to, 1032 per byte:
// more is refused as an unsupported header before anything is allocated. 0 as the error means
// that the file decodes.
struct SizeBoundCase {
    const char* name;
    Bytes file;
    int firstError;
};

std::vector<SizeBoundCase> sizeBoundCases() {
    Bytes oneGreyPixel = zlibCompress({0, 0}, 6);
    // Puts a header of any size over a given stream, so what the header asks for can be varied
    // without changing the file's length.
    auto greyFile = [&](uint32_t width, uint32_t height, const Bytes& stream) {
        return pngWithSplitData(pngHeaderData(width, height, 8, 0), stream);
    };
    // A row of width grey samples needs width + 1 bytes; the file's size does not depend on it.
    size_t boundOfSmallFile = maxInflatedSize(greyFile(1, 1, oneGreyPixel).size());
    // One byte of the bound goes to the filter byte. If the file had 70 bytes, 1032 a byte would
    // allow 72240, and the widest row would be 72239 samples. One sample more needs a byte that
    // the file cannot supply.
    uint32_t widestRow = uint32_t(boundOfSmallFile - 1);
    // One colour compresses about 1026 to 1 at zlib level 9: a file that really holds its image.
    Bytes flat = zlibCompress(Bytes((2048 + 1) * 2048, 0), 9);
    // The row at the bound fails with a different code, which shows that the header check let it
    // through. The flat picture sits close to the bound from the other side: its 2049 * 2048 =
    // 4196352 bytes take about 4090 compressed, and 4090 * 1032 is about 4.22 million.
    return {
        {"16384x16384_rgba_in_a_small_file",
         pngWithSplitData(pngHeaderData(16384, 16384, 8, 6), oneGreyPixel),
         pngErrorUnsupportedHeader},
        {"65535x65535_rgba_in_a_small_file",
         pngWithSplitData(pngHeaderData(65535, 65535, 8, 6), oneGreyPixel),
         pngErrorUnsupportedHeader},
        {"row_one_byte_past_the_bound", greyFile(widestRow + 1, 1, oneGreyPixel),
         pngErrorUnsupportedHeader},
        {"row_at_the_bound_passes_the_header_then_lacks_data", greyFile(widestRow, 1, oneGreyPixel),
         pngErrorImageIncomplete},
        {"flat_2048x2048_held_by_its_file", greyFile(2048, 2048, flat), 0},
    };
}

TEST(PngBoundTest, HeaderAskingForMoreThanTheFileCanHoldIsRefusedBeforeAllocating) {
    for (const SizeBoundCase& c : sizeBoundCases()) {
        Decoded decoded = decode(c.file);
        if (c.firstError == 0) {
            EXPECT_TRUE(decoded.ok) << c.name;
            // An accepted file must leave no error at all, not merely produce an image.
            EXPECT_EQ(pngState.errorCount, 0) << c.name;
            continue;
        }
        EXPECT_FALSE(decoded.ok) << c.name;
        ASSERT_GE(pngState.errorCount, 1) << c.name;
        EXPECT_EQ(pngState.errors[0], c.firstError) << c.name;
        if (c.firstError == pngErrorUnsupportedHeader) {
            // A raw size still at 0 shows that the refusal came before the decoder worked out its
            // first buffer.
            EXPECT_EQ(pngState.rawSize, 0u) << c.name << ": a raw buffer was sized";
        }
    }
}

// The size bound above grows with the file; these do not. A header beyond the caller's largest
// side or the pixel budget is refused before anything is allocated, however many bytes the file
// holds: the deflate bomb below is an honest 16384 x 16384 picture in 1.7 MB, and decoding it
// took 256 MiB of rows and 1 GiB of pixels. 0 as the error means that the file decodes.
struct BudgetCase {
    const char* name;
    Bytes file;
    // Given as the largest side, then the largest number of pixels.
    PngLimits limits;
    int firstError;
};

std::vector<BudgetCase> budgetCases() {
    const uint32_t side = 16384;  // as llvmpipe answers GL_MAX_TEXTURE_SIZE
    // Raises the side to 16384 and keeps the default pixel budget, so the 16384 x 16384 picture
    // passes the side check and must be stopped by its pixel count.
    const PngLimits withSide = {side, pngPixelBudget};
    // The cases come in pairs around each limit. 2048 x 2048 is 4194304 pixels and passes, while 1
    // x 4194305 is one pixel over and 2049 x 2048 is 2048 over. 64 x 64 is 4096, accepted at a
    // budget of 4096 and refused at 4095. The streams really hold their pictures, so the bound
    // from the file's size does not refuse them first.
    return {
        {"16384x16384_bomb", blackGreyPng(16384, 16384), pngDefaultLimits,
         pngErrorUnsupportedHeader},
        {"16384x16384_bomb_with_a_side_that_allows_it", blackGreyPng(16384, 16384), withSide,
         pngErrorUnsupportedHeader},
        {"65535x1_wider_than_the_side", blackGreyPng(65535, 1), withSide,
         pngErrorUnsupportedHeader},
        {"1x65535_taller_than_the_side", blackGreyPng(1, 65535), withSide,
         pngErrorUnsupportedHeader},
        {"16384x1_at_the_side", blackGreyPng(side, 1), withSide, 0},
        {"65535x1_with_no_side_of_the_callers", blackGreyPng(65535, 1), pngDefaultLimits, 0},
        {"2048x2048_at_the_pixel_budget", blackGreyPng(2048, 2048), pngDefaultLimits, 0},
        {"2049x2048_one_column_over_the_pixel_budget", blackGreyPng(2049, 2048), pngDefaultLimits,
         pngErrorUnsupportedHeader},
        {"1x4194305_one_row_over_the_pixel_budget", blackGreyPng(1, 4194305), pngDefaultLimits,
         pngErrorUnsupportedHeader},
        {"64x64_at_the_callers_pixel_budget", blackGreyPng(64, 64), {side, 4096}, 0},
        {"64x64_over_the_callers_pixel_budget",
         blackGreyPng(64, 64),
         {side, 4095},
         pngErrorUnsupportedHeader},
    };
}

TEST(PngBudgetTest, HeaderBeyondTheSideOrThePixelBudgetIsRefusedBeforeAllocating) {
    for (const BudgetCase& c : budgetCases()) {
        // Made anew for each case and before the decode it watches. A refused header must leave
        // its allocations() at 0.
        PngAllocationGuard guard;
        Decoded decoded = decode(c.file, c.limits);
        if (c.firstError == 0) {
            ASSERT_TRUE(decoded.ok) << c.name;
            // The first factor is widened to 64 bits, so the expected size cannot wrap.
            EXPECT_EQ(uint64_t(decoded.width) * decoded.height * 4, decoded.rgba.size()) << c.name;
            continue;
        }
        EXPECT_FALSE(decoded.ok) << c.name;
        ASSERT_GE(pngState.errorCount, 1) << c.name;
        EXPECT_EQ(pngState.errors[0], c.firstError) << c.name;
        EXPECT_EQ(guard.allocations(), 0) << c.name;
    }
}

// Image data that ends before the image does: input that runs out inside the stream is found
// where it runs out, and a whole stream with too few rows fails rather than hand back rows
// never written. Input that runs out after the image's rows are complete changes nothing.
struct ShortDataCase {
    const char* name;
    Bytes file;
    int firstError;
};

std::vector<ShortDataCase> shortDataCases() {
    // 16 RGB pixels and a filter byte make 49 bytes a row, 784 for the picture.
    Bytes header = pngHeaderData(16, 16, 8, 2);
    Bytes rows;
    for (int y = 0; y < 16; ++y) {
        rows.push_back(0);  // filter type None
        for (int x = 0; x < 16 * 3; ++x) {
            rows.push_back(uint8_t(x * 5 + y * 11));
        }
    }
    Bytes stream = zlibCompress(rows, 6);
    // 392 bytes are exactly 8 rows. They are compressed as a complete stream with its own end,
    // unlike the cut streams below, so inflating succeeds and the missing rows are what must be
    // noticed.
    Bytes halfTheRows = zlibCompress(Bytes(rows.begin(), rows.begin() + rows.size() / 2), 6);
    // Signature, IHDR chunk, the IDAT chunk's length and type, then the stream.
    Bytes whole = pngWithSplitData(header, stream);
    // Two kinds of shortage need different codes: a stream that breaks off gives
    // inflateErrorInputEnded, and one that ends properly with too few rows gives
    // pngErrorImageIncomplete. In file_ends_inside_the_stream, 8 is the signature, 25 the IHDR
    // chunk (13 bytes of data and 12 around them) and 8 the length and type of IDAT. That chunk
    // still states its full length although the file stops a third of the way in.
    return {
        {"stream_cut_in_half",
         pngWithSplitData(header, Bytes(stream.begin(), stream.begin() + stream.size() / 2)),
         inflateErrorInputEnded},
        {"stream_cut_in_half_across_chunks",
         pngWithSplitData(header, Bytes(stream.begin(), stream.begin() + stream.size() / 2),
                          {1, 0, 3, 7}),
         inflateErrorInputEnded},
        {"no_image_data_bytes", pngWithSplitData(header, {}), inflateErrorInputEnded},
        {"file_ends_inside_the_stream",
         Bytes(whole.begin(), whole.begin() + 8 + 25 + 8 + stream.size() / 3),
         inflateErrorInputEnded},
        {"empty_stream", pngWithSplitData(header, zlibCompress({}, 6)), pngErrorImageIncomplete},
        {"half_the_rows", pngWithSplitData(header, halfTheRows), pngErrorImageIncomplete},
        {"only_the_adler32_missing",
         pngWithSplitData(header, Bytes(stream.begin(), stream.end() - 4)), 0},
    };
}

TEST(PngShortDataTest, ImageDataEndingBeforeTheImageFailsWithItsReason) {
    for (const ShortDataCase& c : shortDataCases()) {
        Decoded decoded = decode(c.file);
        if (c.firstError == 0) {
            EXPECT_TRUE(decoded.ok) << c.name;
            continue;
        }
        EXPECT_FALSE(decoded.ok) << c.name;
        // Exactly one error: running out of input must not also be reported as an incomplete
        // image.
        EXPECT_EQ(pngState.errorCount, 1) << c.name;
        EXPECT_EQ(pngState.errors[0], c.firstError) << c.name;
    }
}

TEST(PngNonSquareTest, WideAndTallImagesKeepTheirSizes) {
    // Exchanged sides would go unnoticed in a square picture. The first pair spells out its type
    // because the list's element type cannot be deduced from bare braces.
    for (const auto& size : {std::pair<int, int>{300, 2}, {2, 300}}) {
        Bytes file = encodeWithLibpng(
            testImage(size.first, size.second, PNG_COLOR_TYPE_RGB_ALPHA, 9), PNG_ALL_FILTERS, 6);
        Decoded expected;
        ASSERT_TRUE(decodeWithLibpng(file, &expected.width, &expected.height, &expected.rgba));
        Decoded decoded = decode(file);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.width, size.first);
        EXPECT_EQ(decoded.height, size.second);
        EXPECT_EQ(decoded.rgba, expected.rgba);
    }
}

// The show's own images, when the art has been built: the decoder against libpng on each.
TEST(PngArtTest, EveryBuiltArtImageMatchesLibpng) {
    std::error_code status;
    int checked = 0;
    // With the error code passed in, a missing directory gives an empty range instead of an
    // exception, and the test then ends as skipped.
    for (const auto& entry : std::filesystem::directory_iterator(DAVIRIZE_ART_DIR, status)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Decoded expected;
        ASSERT_TRUE(decodeWithLibpng(file, &expected.width, &expected.height, &expected.rgba))
            << entry.path();
        Decoded decoded = decode(file);
        ASSERT_TRUE(decoded.ok) << entry.path();
        EXPECT_EQ(decoded.rgba, expected.rgba) << entry.path();
        ++checked;
    }
    // Reported as skipped, so that a run without art does not look like a run that compared
    // something.
    if (checked == 0) {
        GTEST_SKIP() << "no art in " << DAVIRIZE_ART_DIR;
    }
}

}  // namespace
