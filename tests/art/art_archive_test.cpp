// The packed art, read back independently of the show: the archive walked by hand, each entry
// inflated with zlib and decoded with libpng. It guards what the show relies on: every name of
// the texture table is there, square, 8-bit, of a colour type the show decodes, and keyed
// pictures really contain their key colour; the credits cards meet part three's background
// without an edge.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An unkeyed row leaves key at zeros; pixels are still compared with it, but the count is judged
// for keyed rows alone.
struct TableRow {
    const char* name;
    bool keyed;
    uint8_t key[3];
};

// The show's texture table, in load order.
const TableRow kTextureTable[] = {
    {"tekstura.png", false, {}},        {"pk1.png", true, {42, 42, 42}},
    {"yet1.png", true, {42, 42, 42}},   {"yet2.png", true, {42, 42, 42}},
    {"yet3.png", true, {42, 42, 42}},   {"yet4.png", true, {42, 42, 42}},
    {"yet5.png", true, {42, 42, 42}},   {"gold.png", false, {}},
    {"silver.png", false, {}},          {"gwiazdka.png", true, {255, 0, 180}},
    {"gw1.png", true, {42, 42, 42}},    {"gw2.png", true, {42, 42, 42}},
    {"gw3.png", true, {42, 42, 42}},    {"gw4.png", true, {42, 42, 42}},
    {"pres1.png", true, {42, 42, 42}},  {"pres2.png", true, {42, 42, 42}},
    {"pres3.png", true, {42, 42, 42}},  {"pres4.png", true, {42, 42, 42}},
    {"glint.png", true, {42, 42, 42}},  {"laska1.png", true, {42, 42, 42}},
    {"laska2.png", true, {42, 42, 42}}, {"dev_n.png", true, {42, 42, 42}},
    {"anim1.png", true, {42, 42, 42}},  {"anim2.png", true, {42, 42, 42}},
    {"anim3.png", true, {42, 42, 42}},  {"anim4.png", true, {42, 42, 42}},
    {"tekstura2.png", false, {}},       {"rule.png", true, {42, 42, 42}},
    {"kred1.png", false, {}},           {"kred2.png", false, {}},
    {"kred3.png", false, {}},           {"kred4.png", false, {}},
    {"kred5.png", false, {}},           {"bialo.png", false, {}},
    {"meter.png", true, {42, 42, 42}},
};

// png is the inflated file, still PNG-encoded; decodeWithLibpng turns it into pixels.
struct Entry {
    std::string name;
    std::vector<uint8_t> png;
};

// Put together byte by byte, so host byte order and alignment don't matter: 01 02 00 00 gives 1 +
// 2 * 256 = 513. The caller makes sure that four bytes are there.
uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Header of 25 bytes, entry count, then entries of a 128-byte name, the stored and the unpacked
// size and a zlib stream. Fails the test on anything out of place.
std::vector<Entry> readArchive(const char* path) {
    std::vector<Entry> entries;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return entries;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(file);
    // 25 header bytes plus the 4 of the count; below that, reading at offset 25 would leave the
    // buffer.
    if (bytes.size() < 29) {
        ADD_FAILURE() << path << " is shorter than its header";
        return entries;
    }
    uint32_t count = littleEndian32(&bytes[25]);
    size_t at = 29;
    for (uint32_t i = 0; i < count; ++i) {
        // at never passes the end, so this unsigned subtraction cannot wrap. 136 is the name's 128
        // bytes plus two 4-byte sizes.
        if (bytes.size() - at < 136) {
            ADD_FAILURE() << "entry " << i << " runs past the end";
            return entries;
        }
        Entry entry;
        const char* name = reinterpret_cast<const char*>(&bytes[at]);
        // A name that fills its field has no terminator, so the search for one stops at 128.
        entry.name.assign(name, strnlen(name, 128));
        uint32_t stored = littleEndian32(&bytes[at + 128]);
        uLongf unpacked = littleEndian32(&bytes[at + 132]);
        // Checked before inflating, so that uncompress reads inside the buffer and the step to the
        // next entry lands at most at its end.
        if (bytes.size() - at - 136 < stored) {
            ADD_FAILURE() << entry.name << ": data runs past the end";
            return entries;
        }
        entry.png.resize(unpacked);
        // unpacked goes in as the room available and comes back as the bytes written. A stream
        // longer than declared therefore fails the result check, and a shorter one fails the size
        // check after it. Neither stops the walk, since the next entry's place depends on stored
        // alone.
        int result = uncompress(entry.png.data(), &unpacked, &bytes[at + 136], stored);
        EXPECT_EQ(result, Z_OK) << entry.name;
        EXPECT_EQ(unpacked, entry.png.size()) << entry.name;
        entries.push_back(std::move(entry));
        at += 136 + stored;
    }
    EXPECT_EQ(at, bytes.size()) << "bytes after the last entry";
    return entries;
}

// The header fields describe the picture as stored, while rgba holds it after conversion. ok turns
// true only after the whole file has been read.
struct DecodedPng {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    bool hasTransparencyChunk = false;
    std::vector<uint8_t> rgba;  // expanded to 8-bit RGBA, top row first
};

// Borrows the bytes, which must outlive the decoding; at is the next unread byte.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // png_error does not return but jumps to the setjmp in decodeWithLibpng, so the copy below
    // never runs on too few bytes.
    if (reader->bytes->size() - reader->at < length) {
        png_error(png, "read past the end");
    }
    std::memcpy(out, reader->bytes->data() + reader->at, length);
    reader->at += length;
}

DecodedPng decodeWithLibpng(const std::vector<uint8_t>& bytes) {
    DecodedPng result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&bytes, 0};
    // libpng reports errors by jumping back here with a non-zero value, which ends the decoding
    // with ok false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.ok = false;
        return result;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    // Asked before the conversions below are set up, so a palette picture still reports colour
    // type 3 although its pixels come out as RGBA.
    png_get_IHDR(png, info, &result.width, &result.height, &result.bitDepth, &result.colourType,
                 &result.interlace, nullptr, nullptr);
    result.hasTransparencyChunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Expanding turns palette entries into RGB and a tRNS chunk into alpha; the filler of 255 goes
    // only to pictures still without alpha. The pixel loops can then step four bytes at a time.
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    result.rgba.resize(static_cast<size_t>(result.width) * result.height * 4);
    std::vector<png_bytep> rows(result.height);
    for (png_uint_32 y = 0; y < result.height; ++y) {
        // libpng writes through these pointers straight into rgba, which must not be resized any
        // more. At a width of 256, row 1 starts at byte 1024.
        rows[y] = &result.rgba[static_cast<size_t>(y) * result.width * 4];
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    result.ok = true;
    return result;
}

// Read once, at the first call, so a damaged archive is reported in whichever test asks first.
// Pointers to entries stay valid through the later tests.
const std::vector<Entry>& archiveEntries() {
    static const std::vector<Entry> entries = readArchive(DAVIRIZE_ARCHIVE_PATH);
    return entries;
}

TEST(ArtArchiveTest, HoldsTheTextureTableNamesInLoadOrder) {
    const std::vector<Entry>& entries = archiveEntries();
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(entries.size(), std::size(kTextureTable));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, kTextureTable[i].name) << "entry " << i;
    }
}

// Each table row becomes a test of its own, so one bad picture doesn't hide the others.
class ArtImageTest : public testing::TestWithParam<TableRow> {};

TEST_P(ArtImageTest, IsASquareEightBitImageTheShowDecodes) {
    const TableRow& row = GetParam();
    const Entry* entry = nullptr;
    for (const Entry& candidate : archiveEntries()) {
        if (candidate.name == row.name) {
            entry = &candidate;
        }
    }
    ASSERT_NE(entry, nullptr) << row.name << " is missing";
    DecodedPng image = decodeWithLibpng(entry->png);
    ASSERT_TRUE(image.ok) << "libpng refuses " << row.name;

    EXPECT_EQ(image.width, image.height);
    EXPECT_TRUE(image.width == 256 || image.width == 512) << image.width;
    EXPECT_EQ(image.bitDepth, 8);
    EXPECT_EQ(image.interlace, PNG_INTERLACE_NONE);
    int type = image.colourType;
    EXPECT_TRUE(type == 0 || type == 2 || type == 3 || type == 4 || type == 6) << type;

    size_t keyPixels = 0;
    size_t seeThrough = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const uint8_t* p = &image.rgba[i];
        // Each comparison adds 0 or 1. Alpha plays no part in matching the key.
        keyPixels += p[0] == row.key[0] && p[1] == row.key[1] && p[2] == row.key[2];
        seeThrough += p[3] != 255;
    }
    if (row.keyed) {
        EXPECT_GT(keyPixels, 0u) << row.name << " never shows its key colour";
    } else {
        // The show uploads these as RGB; alpha in the file would be a picture it never shows.
        EXPECT_EQ(seeThrough, 0u) << row.name;
        // Refuses the chunk even if it makes no pixel transparent, a case the count above would
        // let through.
        EXPECT_FALSE(image.hasTransparencyChunk) << row.name;
    }
}

// gtest does not accept a dot in a parameter name, so "dev_n.png" becomes "dev_n".
std::string rowName(const testing::TestParamInfo<TableRow>& info) {
    std::string name = info.param.name;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(TextureTable, ArtImageTest, testing::ValuesIn(kTextureTable), rowName);

// Gives the first match, or null when the name is absent; the archive list keeps ownership.
const Entry* entryNamed(const std::string& name) {
    for (const Entry& entry : archiveEntries()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// Part three lays each credits card, unkeyed, over the background ("bialo.png"): the card is
// half as wide as the background and 2.6 of its 20 units left of its middle, so it covers the
// background's texels from 0.12 to 0.62 across and from 0.25 to 0.75 down. There the background
// must be one even colour (one texel more on every side, which linear filtering reaches too),
// and each card's border exactly that colour, so the two meet without an edge. A card that
// paints nothing but that colour is no card at all: each has light paper and dark ink on it.
TEST(ArtArchiveTest, CreditsCardsMeetTheBackgroundWithoutAnEdge) {
    const Entry* background = entryNamed("bialo.png");
    ASSERT_NE(background, nullptr);
    const DecodedPng sky = decodeWithLibpng(background->png);
    ASSERT_TRUE(sky.ok);
    const auto skyTexel = [&](png_uint_32 x, png_uint_32 y) {
        return &sky.rgba[(static_cast<size_t>(y) * sky.width + x) * 4];
    };
    const png_uint_32 left = sky.width * 12 / 100 - 1, right = sky.width * 62 / 100 + 1;
    const png_uint_32 top = sky.height * 25 / 100 - 1, bottom = sky.height * 75 / 100 + 1;
    const uint8_t* const under = skyTexel(sky.width * 37 / 100, sky.height / 2);
    size_t uneven = 0;
    for (png_uint_32 y = top; y <= bottom; ++y) {
        for (png_uint_32 x = left; x <= right; ++x) {
            uneven += std::memcmp(skyTexel(x, y), under, 3) != 0;
        }
    }
    EXPECT_EQ(uneven, 0u) << "the background is not even where the cards lie";

    for (const char* name : {"kred1.png", "kred2.png", "kred3.png", "kred4.png", "kred5.png"}) {
        const Entry* card = entryNamed(name);
        ASSERT_NE(card, nullptr) << name;
        const DecodedPng image = decodeWithLibpng(card->png);
        ASSERT_TRUE(image.ok) << name;
        const png_uint_32 border = image.width / 50;  // the outer 2 % on every side
        size_t borderOff = 0;
        size_t inkPixels = 0;
        size_t paperPixels = 0;
        for (png_uint_32 y = 0; y < image.height; ++y) {
            for (png_uint_32 x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                const bool isBackground = std::memcmp(p, under, 3) == 0;
                const bool onBorder = x < border || y < border || x >= image.width - border ||
                                      y >= image.height - border;
                borderOff += onBorder && !isBackground;
                inkPixels += !isBackground && p[0] < 128 && p[1] < 128 && p[2] < 128;
                paperPixels += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        }
        const size_t area = static_cast<size_t>(image.width) * image.height;
        EXPECT_EQ(borderOff, 0u) << name;
        EXPECT_GT(inkPixels, area / 100) << name << " has hardly any dark ink";
        EXPECT_GT(paperPixels, area / 3) << name << " has hardly any paper";
    }
}

}  // namespace
