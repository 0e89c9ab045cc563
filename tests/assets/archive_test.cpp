// Finding entries in the archive: a scan from the first entry, names compared with their
// terminator, sizes checked against the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "assets/archive.h"
#include "tests/assets/stream_builders.h"

namespace {

// Builds small archives in memory, gives them to the reader as a read-only stream and compares the
// text that comes back; the last test uses a real file in a temporary working folder instead.
// lookUp is the shared path: it turns a null result into "missing" and frees the returned buffer,
// so the tests compare plain strings. The entry count is passed to archiveOf apart from the
// entries, so a header can state fewer than follow. Bytes set by hand rely on this layout: header,
// four-byte count, then for each entry the name field, stored size, unpacked size and packed
// bytes.
void putLittleEndian32(Bytes* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out->push_back(uint8_t(value >> shift));
    }
}

Bytes contentsOf(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

// The lookup over archive bytes; "missing" when it yields nothing.
std::string lookUp(Bytes archive, const char* name) {
    // fmemopen takes a writable pointer even for reading, hence the archive by value. The stream
    // reads from that copy, which must outlive it.
    FILE* file = fmemopen(archive.data(), archive.size(), "rb");
    uint32_t size = 0;
    uint8_t* result = readArchiveEntryFrom(file, name, &size);
    std::fclose(file);
    if (!result) {
        return "missing";
    }
    // Built from the reported size, not up to a zero byte, so padding or zeros in the contents
    // count towards the length the tests check.
    std::string text(reinterpret_cast<char*>(result), size);
    std::free(result);
    return text;
}

TEST(ArchiveTest, NamesMatchExactlyWithTheirTerminator) {
    Bytes archive = archiveOf({{"pk1.png", contentsOf("first")},
                               {"tekstura.png", contentsOf("second")},
                               {"pk1.png", contentsOf("shadowed")}},
                              3);
    struct {
        const char* requested;
        const char* expected;
    } cases[] = {
        {"pk1.png", "first"},  // two of that name: the first wins
        {"tekstura.png", "second"},   {"Tekstura.png", "missing"},  // case counts
        {"tekstura", "missing"},                                    // a proper prefix
        {"tekstura.png2", "missing"}, {"", "missing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookUp(archive, c.requested), c.expected) << c.requested;
    }
}

TEST(ArchiveTest, EarlierEntriesArePassedByTheirStoredSizeAlone) {
    // The first entry claims almost 4 GB unpacked. A scan that skipped by that figure, or inflated
    // what it passes, would not reach last.png.
    ArchiveTestEntry lying = {"a.png", contentsOf("aaaa"), 0xFFFFFFF0u};
    ArchiveTestEntry empty = {"empty.png", {}};
    Bytes archive = archiveOf({lying, empty, {"last.png", contentsOf("found")}}, 3);
    EXPECT_EQ(lookUp(archive, "last.png"), "found");
}

TEST(ArchiveTest, EntryWithNoStoredBytesIsPassedByFourBytes) {
    // compressedSize 0: the next entry header starts right after uncompressedSize.
    Bytes archive(archiveHeaderSize, 0);
    putLittleEndian32(&archive, 2);
    const std::string hollow = "hollow.png";
    Bytes name(hollow.begin(), hollow.end());
    name.resize(archiveNameSize, 0);
    archive.insert(archive.end(), name.begin(), name.end());
    putLittleEndian32(&archive, 0);
    putLittleEndian32(&archive, 77);
    Bytes rest = archiveOf({{"next.png", contentsOf("next")}}, 1);
    // Drops the second archive's header and count, so that only its entry is appended. The count
    // of 2 written above covers the hollow entry and this one.
    archive.insert(archive.end(), rest.begin() + archiveHeaderSize + 4, rest.end());
    EXPECT_EQ(lookUp(archive, "next.png"), "next");
    EXPECT_EQ(lookUp(archive, "hollow.png"), "missing");  // nothing inflates to 77 bytes
}

TEST(ArchiveTest, EntriesBeyondTheCountAreNeverRead) {
    Bytes archive = archiveOf({{"a.png", contentsOf("a")}, {"b.png", contentsOf("b")}}, 1);
    EXPECT_EQ(lookUp(archive, "b.png"), "missing");
    // The count is signed here: read as unsigned, -1 and INT32_MIN would become huge counts and
    // a.png would be found.
    for (int32_t count : {0, -1, INT32_MIN}) {
        Bytes none = archiveOf({{"a.png", contentsOf("a")}}, count);
        EXPECT_EQ(lookUp(none, "a.png"), "missing") << count;
    }
}

TEST(ArchiveTest, NameFieldWithoutTerminatorMatchesNothing) {
    std::string fullName(archiveNameSize, 'n');
    Bytes archive = archiveOf({{fullName, contentsOf("x")}}, 1);
    // Ten characters longer than the field: a comparison that stopped at the field's end would
    // call this a match. The second request is exactly as long as the field, so only the absent
    // terminator tells them apart.
    std::string requested(archiveNameSize + 10, 'n');
    EXPECT_EQ(lookUp(archive, requested.c_str()), "missing");
    requested.resize(archiveNameSize);
    EXPECT_EQ(lookUp(archive, requested.c_str()), "missing");
}

TEST(ArchiveTest, DamagedOrShortArchivesYieldNothing) {
    Bytes good = archiveOf({{"a.png", contentsOf("alpha")}, {"b.png", contentsOf("bravo")}}, 2);
    EXPECT_EQ(lookUp(good, "b.png"), "bravo");
    // The entry asked for is the last one, so each cut, even of a single byte, takes something
    // from it or from what leads to it. Asking for a.png would succeed again once the cut lay
    // beyond its data.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_EQ(lookUp(Bytes(good.begin(), good.begin() + cut), "b.png"), "missing") << cut;
    }
    Bytes corrupt = archiveOf({{"a.png", contentsOf("alpha"), UINT32_MAX, true}}, 1);
    EXPECT_EQ(lookUp(corrupt, "a.png"), "missing");
    // Five bytes unpack where three are stated: the entry is refused, not shortened to "alp".
    Bytes tooSmall = archiveOf({{"a.png", contentsOf("alpha"), 3}}, 1);
    EXPECT_EQ(lookUp(tooSmall, "a.png"), "missing");
}

TEST(ArchiveTest, StoredSizePastTheEndOfTheFileYieldsNothing) {
    Bytes archive = archiveOf({{"a.png", contentsOf("alpha")}}, 1);
    // These sizes test the arithmetic of the skip, which adds the four bytes of the unpacked size.
    // In 32 bits, 0xFFFFFFFC + 4 is 0, so a wrapped sum would leave the scan standing still.
    for (uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFCu}) {
        Bytes broken = archive;
        size_t field = archiveHeaderSize + 4 + archiveNameSize;
        for (int i = 0; i < 4; ++i) {
            broken[field + i] = uint8_t(size >> (8 * i));
        }
        EXPECT_EQ(lookUp(broken, "a.png"), "missing") << size;
        // An absent name makes the scan pass the entry, while a.png makes it read the entry; the
        // bad size has to stop both.
        EXPECT_EQ(lookUp(broken, "z.png"), "missing") << size;
    }
}

TEST(ArchiveTest, StatedSizeLargerThanTheStreamKeepsItsStatedSize) {
    Bytes archive = archiveOf({{"a.png", contentsOf("abc"), 10}}, 1);
    EXPECT_EQ(lookUp(archive, "a.png").substr(0, 3), "abc");
    // Three bytes unpack but ten are reported. The other seven are not compared.
    EXPECT_EQ(lookUp(archive, "a.png").size(), 10u);
}

// DEFLATE expands at most 1032 times: a larger claim is a corrupt entry and nothing is allocated
// for it (a 263-byte archive once made the show allocate 4 GB).
TEST(ArchiveTest, StatedSizeBeyondWhatThePackedBytesCanHoldYieldsNothing) {
    const uint32_t packed = uint32_t(zlibCompress(contentsOf("abc"), 9).size());
    // The bound itself must be accepted and one byte more refused, which pins the limit from both
    // sides.
    const uint32_t bound = uint32_t(largestPossibleUnpackedSize(packed));
    struct {
        uint32_t stated;
        bool found;
    } cases[] = {{bound, true}, {bound + 1, false}, {0x7FFFFFFFu, false}, {0xFFFFFFFEu, false}};
    for (const auto& c : cases) {
        Bytes archive = archiveOf({{"a.png", contentsOf("abc"), c.stated}}, 1);
        std::string got = lookUp(archive, "a.png");
        EXPECT_EQ(got != "missing", c.found) << c.stated;
        if (c.found) {
            EXPECT_EQ(got.size(), c.stated);
        }
    }
}

// The ratio grows with the packed size: 40 KB of bytes that do not compress may claim 40 MB.
// Above archiveLargestEntrySize an entry is refused whatever its packed size, before anything is
// allocated.
TEST(ArchiveTest, StatedSizeBeyondTheLargestEntrySizeYieldsNothing) {
    Bytes noise(40000);
    uint32_t state = 1;
    for (uint8_t& byte : noise) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat quickly (the
        // lowest byte every 256 steps) and would compress. The fixed seed gives the same noise on
        // each run.
        byte = uint8_t(state >> 24);
    }
    // Shows that the ratio bound would let the size one above the limit through, so its refusal
    // below can come only from the absolute limit.
    ASSERT_GT(largestPossibleUnpackedSize(uint32_t(zlibCompress(noise, 9).size())),
              uint64_t(archiveLargestEntrySize) + 1);
    struct {
        uint32_t stated;
        bool found;
    } cases[] = {{archiveLargestEntrySize, true},
                 {archiveLargestEntrySize + 1, false},
                 {0x7FFFFFFFu, false}};
    for (const auto& c : cases) {
        Bytes archive = archiveOf({{"a.png", noise, c.stated}}, 1);
        std::string got = lookUp(archive, "a.png");
        EXPECT_EQ(got != "missing", c.found) << c.stated;
        if (c.found) {
            EXPECT_EQ(got.size(), c.stated);
            EXPECT_EQ(Bytes(got.begin(), got.begin() + noise.size()), noise);
        }
    }
}

TEST(ArchiveFileTest, ReadsDavirizeAvfsFromTheWorkingDirectory) {
    char folder[] = "/tmp/archive-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char* workingDirectory = getcwd(nullptr, 0);
    // Saved before the change of folder, because the temporary folder can be removed only after
    // the process has left it for a known place.
    std::string previous = workingDirectory ? workingDirectory : "/";
    std::free(workingDirectory);
    ASSERT_EQ(chdir(folder), 0);
    uint32_t size = 0;
    EXPECT_EQ(readArchiveEntry("a.png", &size), nullptr);  // no archive at all
    Bytes archive = archiveOf({{"a.png", contentsOf("alpha")}}, 1);
    FILE* file = std::fopen("davirize.avfs", "wb");
    std::fwrite(archive.data(), 1, archive.size(), file);
    std::fclose(file);
    uint8_t* result = readArchiveEntry("a.png", &size);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(result), size), "alpha");
    std::free(result);
    // rmdir takes only an empty folder, so the archive goes first.
    std::remove("davirize.avfs");
    EXPECT_EQ(chdir(previous.c_str()), 0);
    rmdir(folder);
}

}  // namespace
