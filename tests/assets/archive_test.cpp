// Finding entries in the archive: a scan from the first entry, names compared with their
// terminator, sizes checked against the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "assets/archive.h"
#include "tests/assets/stream_builders.h"

namespace {

// Builds small archives in memory, some well formed and some cut, damaged or lying about their
// sizes, and checks what the reader makes of them. Most tests go through one of two helpers:
// lookUp asks for an entry by name, as the show does, and walkWhole records each step of a walk
// and the fault that ended it. Both open the bytes as a stream with fmemopen, so a case needs no
// file on disk; only the last test writes one. Expected offsets and packed sizes are computed with
// the same zlibCompress call at level 9, not written as constants.
void putLittleEndian32(Bytes* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out->push_back(uint8_t(value >> shift));
    }
}

// The terminator is left out, so contentsOf("abc") gives 3 bytes.
Bytes contentsOf(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

// The lookup over archive bytes; "missing" when it yields nothing.
std::string lookUp(Bytes archive, const char* name) {
    // fmemopen reads straight from this buffer, so the by-value copy must live until fclose.
    FILE* file = fmemopen(archive.data(), archive.size(), "rb");
    uint32_t size = 0;
    uint8_t* result = readArchiveEntryFrom(file, name, &size);
    std::fclose(file);
    // Null means refused or not found. An entry of no bytes is a different result: it gives an
    // empty string, not "missing".
    if (!result) {
        return "missing";
    }
    // Built from the size and not from a terminator, so zeros inside or after the contents are
    // kept and can be counted.
    std::string text(reinterpret_cast<char*>(result), size);
    std::free(result);
    return text;
}

TEST(ArchiveTest, NamesMatchExactlyWithTheirTerminator) {
    // The repeated pk1.png comes last, so a scan that let later entries replace earlier ones would
    // return "shadowed".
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
    // Claims to unpack to nearly 4 GB. The claim matters only to a reader that asks for this
    // entry; one that used it to step forward would land far past the end of the file.
    ArchiveTestEntry lying = {"a.png", contentsOf("aaaa"), 0xFFFFFFF0u};
    ArchiveTestEntry empty = {"empty.png", {}};
    Bytes archive = archiveOf({lying, empty, {"last.png", contentsOf("found")}}, 3);
    EXPECT_EQ(lookUp(archive, "last.png"), "found");
}

TEST(ArchiveTest, EntryWithNoStoredBytesIsPassedByFourBytes) {
    // compressedSize 0: the next entry header starts right after uncompressedSize.
    Bytes archive(archiveHeaderSize, 0);
    // The count is 2: the hollow entry written by hand here and the one spliced in after it.
    putLittleEndian32(&archive, 2);
    const std::string hollow = "hollow.png";
    Bytes name(hollow.begin(), hollow.end());
    // Pads the name with zeros to the full field width, which also gives it the terminator that
    // matching needs.
    name.resize(archiveNameSize, 0);
    archive.insert(archive.end(), name.begin(), name.end());
    // Compressed size first, then uncompressed size: no stored bytes, yet 77 claimed.
    putLittleEndian32(&archive, 0);
    putLittleEndian32(&archive, 77);
    Bytes rest = archiveOf({{"next.png", contentsOf("next")}}, 1);
    // Skips the second archive's own header and its 4-byte count, leaving just its one entry to
    // follow the hollow one.
    archive.insert(archive.end(), rest.begin() + archiveHeaderSize + 4, rest.end());
    EXPECT_EQ(lookUp(archive, "next.png"), "next");
    EXPECT_EQ(lookUp(archive, "hollow.png"), "missing");  // nothing inflates to 77 bytes
}

TEST(ArchiveTest, EntriesBeyondTheCountAreNeverRead) {
    // Both entries are in the bytes but the count says 1, so b.png must stay out of reach although
    // it could be read.
    Bytes archive = archiveOf({{"a.png", contentsOf("a")}, {"b.png", contentsOf("b")}}, 1);
    EXPECT_EQ(lookUp(archive, "b.png"), "missing");
    // The count is signed. Read as unsigned, -1 would become 4294967295 and a.png would be found.
    for (int32_t count : {0, -1, INT32_MIN}) {
        Bytes none = archiveOf({{"a.png", contentsOf("a")}}, count);
        EXPECT_EQ(lookUp(none, "a.png"), "missing") << count;
    }
}

TEST(ArchiveTest, NameFieldWithoutTerminatorMatchesNothing) {
    // Fills the name field to its last byte, so the next byte in the archive already belongs to
    // the compressed size.
    std::string fullName(archiveNameSize, 'n');
    Bytes archive = archiveOf({{fullName, contentsOf("x")}}, 1);
    // Longer than the field: a comparison that stopped at the field's end without asking for a
    // terminator would call these equal.
    std::string requested(archiveNameSize + 10, 'n');
    EXPECT_EQ(lookUp(archive, requested.c_str()), "missing");
    // Now exactly as long as the field. Every stored byte agrees, and only the missing terminator
    // keeps the names from matching.
    requested.resize(archiveNameSize);
    EXPECT_EQ(lookUp(archive, requested.c_str()), "missing");
}

TEST(ArchiveTest, DamagedOrShortArchivesYieldNothing) {
    Bytes good = archiveOf({{"a.png", contentsOf("alpha")}, {"b.png", contentsOf("bravo")}}, 2);
    EXPECT_EQ(lookUp(good, "b.png"), "bravo");
    // b.png is the last entry, so even the longest cut takes a byte of its stream, the end of the
    // Adler-32. A partly read entry must not be returned.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_EQ(lookUp(Bytes(good.begin(), good.begin() + cut), "b.png"), "missing") << cut;
    }
    // Only the packed bytes are damaged; UINT32_MAX leaves the true size stated, so the size is
    // not what gets the entry refused.
    Bytes corrupt = archiveOf({{"a.png", contentsOf("alpha"), UINT32_MAX, true}}, 1);
    EXPECT_EQ(lookUp(corrupt, "a.png"), "missing");
    // Five bytes do not fit the 3 stated: the entry is refused, not shortened to "alp".
    Bytes tooSmall = archiveOf({{"a.png", contentsOf("alpha"), 3}}, 1);
    EXPECT_EQ(lookUp(tooSmall, "a.png"), "missing");
}

TEST(ArchiveTest, StoredSizePastTheEndOfTheFileYieldsNothing) {
    Bytes archive = archiveOf({{"a.png", contentsOf("alpha")}}, 1);
    // These are the largest positive value and, if taken as signed, -1 and -4. The last is the
    // awkward one: -4 plus the 4 bytes of the uncompressed size is a step of 0, so a walk that
    // wrapped would not move forward.
    for (uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFCu}) {
        Bytes broken = archive;
        // Offset of the first entry's compressed size: past the archive header, the 4-byte count
        // and the name.
        size_t field = archiveHeaderSize + 4 + archiveNameSize;
        for (int i = 0; i < 4; ++i) {
            broken[field + i] = uint8_t(size >> (8 * i));
        }
        EXPECT_EQ(lookUp(broken, "a.png"), "missing") << size;
        // An absent name makes the walk step over the broken entry instead of reading it, so the
        // skip needs the same check as the read.
        EXPECT_EQ(lookUp(broken, "z.png"), "missing") << size;
    }
}

TEST(ArchiveTest, StatedSizeLargerThanTheStreamKeepsItsStatedSize) {
    Bytes archive = archiveOf({{"a.png", contentsOf("abc"), 10}}, 1);
    // Only the 3 bytes from the stream are compared here, then the length; the 7 bytes after them
    // have their own test below.
    EXPECT_EQ(lookUp(archive, "a.png").substr(0, 3), "abc");
    EXPECT_EQ(lookUp(archive, "a.png").size(), 10u);
}

// DEFLATE expands at most 1032 times: a larger claim is a corrupt entry and nothing is allocated
// for it (a 263-byte archive once made the show allocate 4 GB).
TEST(ArchiveTest, StatedSizeBeyondWhatThePackedBytesCanHoldYieldsNothing) {
    const uint32_t packed = uint32_t(zlibCompress(contentsOf("abc"), 9).size());
    // The bound and the bound plus one are both tried below, which fixes the limit as inclusive.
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
    // A fixed seed gives the same noise in each run. The top byte is taken because the low bits of
    // such a generator repeat after short periods.
    uint32_t state = 1;
    for (uint8_t& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = uint8_t(state >> 24);
    }
    // Makes sure the ratio alone would let 33554433 bytes through; otherwise the refusal below
    // could come from the ratio and prove nothing about the entry limit.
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
            // The stream supplies just the first 40000 bytes of the 32 MiB result, so the
            // comparison stops there.
            EXPECT_EQ(Bytes(got.begin(), got.begin() + noise.size()), noise);
        }
    }
}

// What a whole walk of archive bytes saw: each entry as "name compressed uncompressed start",
// then how it ended.
struct WalkRecord {
    std::vector<std::string> entries;
    ArchiveFault fault = ArchiveFault::none;
    int32_t entriesRead = 0;
};

WalkRecord walkWhole(Bytes archive) {
    WalkRecord record;
    FILE* file = fmemopen(archive.data(), archive.size(), "rb");
    ArchiveWalk walk;
    // When the start fails no entry is recorded, but the fault is still copied below, which is how
    // a cut inside the archive header is reported.
    if (startArchiveWalk(file, &walk)) {
        while (nextArchiveEntry(&walk)) {
            const ArchiveEntry& entry = walk.entry;
            // strnlen stops at the field's width, because a name that fills its field has no
            // terminator to find.
            record.entries.push_back(std::string(entry.name, strnlen(entry.name, archiveNameSize)) +
                                     " " + std::to_string(entry.compressedSize) + " " +
                                     std::to_string(entry.uncompressedSize) + " " +
                                     std::to_string(entry.dataStart));
        }
    }
    // nextArchiveEntry returns false both after the last entry and at a fault, so only this field
    // tells a complete walk from a broken one.
    record.fault = walk.fault;
    record.entriesRead = walk.entriesRead;
    std::fclose(file);
    return record;
}

// Writes the line walkWhole would record. The contents give the packed size, while the stated size
// is passed separately because an entry may lie about it.
std::string entryLine(const char* name, const Bytes& contents, uint32_t stated, long start) {
    return std::string(name) + " " + std::to_string(zlibCompress(contents, 9).size()) + " " +
           std::to_string(stated) + " " + std::to_string(start);
}

TEST(ArchiveWalkTest, YieldsEveryEntryInOrderWithItsHeaderAsStored) {
    const Bytes alpha = contentsOf("alpha");
    const std::string unterminated(archiveNameSize, 'n');
    Bytes archive = archiveOf({{"a.png", alpha},
                               {"lying.png", alpha, 0xFFFFFFF0u},
                               {"empty.png", {}},
                               {unterminated, alpha},
                               {"a.png", contentsOf("again")}},
                              5);
    // Data of the first entry starts after the archive header, the count and one entry header.
    // Each later start adds the previous entry's packed size and one more header.
    const long first = archiveHeaderSize + 4 + archiveEntryHeaderSize;
    const long packedAlpha = long(zlibCompress(alpha, 9).size());
    // Not zero: zlib writes a header and a checksum even for empty input, so this entry still
    // moves the next one along.
    const long packedEmpty = long(zlibCompress({}, 9).size());
    const long second = first + packedAlpha + archiveEntryHeaderSize;
    const long third = second + packedAlpha + archiveEntryHeaderSize;
    const long fourth = third + packedEmpty + archiveEntryHeaderSize;
    const long fifth = fourth + packedAlpha + archiveEntryHeaderSize;
    const WalkRecord record = walkWhole(archive);
    EXPECT_EQ(record.fault, ArchiveFault::none);
    EXPECT_EQ(record.entries, (std::vector<std::string>{
                                  entryLine("a.png", alpha, 5, first),
                                  entryLine("lying.png", alpha, 0xFFFFFFF0u, second),
                                  entryLine("empty.png", {}, 0, third),
                                  entryLine(unterminated.c_str(), alpha, 5, fourth),
                                  entryLine("a.png", contentsOf("again"), 5, fifth),
                              }));
    // The last entry's data ends exactly where the file does, so the walk left no byte unaccounted
    // for.
    EXPECT_EQ(size_t(fifth) + zlibCompress(contentsOf("again"), 9).size(), archive.size());
}

// Cut anywhere, the walk yields exactly the entries whose data lies wholly in the file and names
// where the file ends; the show's lookup finds an entry exactly when the walk reaches it whole.
TEST(ArchiveWalkTest, NamesWhereACutArchiveEndsAndTheLookupAgrees) {
    Bytes good = archiveOf({{"a.png", contentsOf("alpha")}, {"b.png", contentsOf("bravo")}}, 2);
    // The four offsets are the places where the expected fault changes: the start of each entry's
    // header and the start of its data.
    const size_t aHeader = archiveHeaderSize + 4;
    const size_t aData = aHeader + archiveEntryHeaderSize;
    const size_t bHeader = aData + zlibCompress(contentsOf("alpha"), 9).size();
    const size_t bData = bHeader + archiveEntryHeaderSize;
    // Each stretch of cuts ends before `end`: where the file stops, and how many entries it holds.
    struct Stretch {
        size_t end;
        ArchiveFault fault;
        size_t entries;
    } stretches[] = {
        {aHeader, ArchiveFault::endsInHeader, 0},
        {aData, ArchiveFault::endsInEntryHeader, 0},
        {bHeader, ArchiveFault::dataRunsPastTheEnd, 0},
        {bData, ArchiveFault::endsInEntryHeader, 1},
        {good.size(), ArchiveFault::dataRunsPastTheEnd, 1},
        {good.size() + 1, ArchiveFault::none, 2},
    };
    // The uncut archive is included, which is why the last stretch ends at size + 1: the search
    // below then stops inside the table.
    for (size_t cut = 0; cut <= good.size(); ++cut) {
        const Stretch* stretch = stretches;
        // A cut equal to an end belongs to the next stretch. At bHeader, for example, the data of
        // a.png is whole and one entry counts, but nothing of the second header is there.
        while (cut >= stretch->end) {
            ++stretch;
        }
        const Stretch& expected = *stretch;
        const WalkRecord record = walkWhole(Bytes(good.begin(), good.begin() + cut));
        EXPECT_EQ(record.fault, expected.fault) << cut;
        EXPECT_EQ(record.entries.size(), expected.entries) << cut;
        // Here entriesRead counts the entries before the broken header, so the faulty entry is
        // number entriesRead + 1.
        if (expected.fault == ArchiveFault::endsInEntryHeader) {
            EXPECT_EQ(record.entriesRead, int32_t(expected.entries)) << cut;
        }
        const Bytes cutArchive(good.begin(), good.begin() + cut);
        // The lookup stops at the entry it wants, so a.png is still found when the cut falls
        // later, in b.png.
        EXPECT_EQ(lookUp(cutArchive, "a.png"), expected.entries >= 1 ? "alpha" : "missing") << cut;
        EXPECT_EQ(lookUp(cutArchive, "b.png"), expected.entries >= 2 ? "bravo" : "missing") << cut;
    }
}

TEST(ArchiveWalkTest, InflationNamesWhyAnEntryIsRefused) {
    const Bytes text = contentsOf("the quick brown fox");
    // Needed for the case that claims one byte more than this packed size can expand to.
    const uint32_t packed = uint32_t(zlibCompress(text, 9).size());
    Bytes noise(40000);
    uint32_t state = 7;
    for (uint8_t& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = uint8_t(state >> 24);
    }
    // wrongAdler is kept apart from the entry's own damage flag so that one case has intact
    // compressed data and just a false checksum.
    struct Case {
        const char* what;
        ArchiveTestEntry entry;
        bool wrongAdler;
        ArchiveInflation expected;
    } cases[] = {
        {"true size", {"a.png", text}, false, ArchiveInflation::inflated},
        {"stated larger", {"a.png", text, 100}, false, ArchiveInflation::inflated},
        {"stated smaller", {"a.png", text, 5}, false, ArchiveInflation::notInflated},
        {"damaged data", {"a.png", text, UINT32_MAX, true}, false, ArchiveInflation::notInflated},
        {"wrong Adler-32", {"a.png", text}, true, ArchiveInflation::notInflated},
        {"beyond expansion",
         {"a.png", text, uint32_t(largestPossibleUnpackedSize(packed) + 1)},
         false,
         ArchiveInflation::beyondExpansion},
        {"beyond the largest entry",
         {"a.png", noise, archiveLargestEntrySize + 1},
         false,
         ArchiveInflation::beyondLargestEntry},
    };
    for (const Case& c : cases) {
        Bytes archive = archiveOf({c.entry});
        if (c.wrongAdler) {
            archive.back() ^= 0x01;  // the last byte of the only entry's Adler-32
        }
        FILE* file = fmemopen(archive.data(), archive.size(), "rb");
        ArchiveWalk walk;
        ASSERT_TRUE(startArchiveWalk(file, &walk)) << c.what;
        ASSERT_TRUE(nextArchiveEntry(&walk)) << c.what;
        // Starts as a non-null dummy, so the check for null below proves that a refusal clears the
        // pointer and does not merely leave it alone.
        uint8_t* data = reinterpret_cast<uint8_t*>(1);
        EXPECT_EQ(inflateArchiveEntry(file, walk.entry, &data), c.expected) << c.what;
        EXPECT_EQ(data != nullptr, c.expected == ArchiveInflation::inflated) << c.what;
        // Compares the 19 bytes of text only, since the "stated larger" case returns 100. The
        // noise case is refused and never gets here.
        if (data) {
            EXPECT_EQ(Bytes(data, data + text.size()), text) << c.what;
        }
        std::free(data);
        std::fclose(file);
    }
}

// A stream that inflates to fewer bytes than its entry states still gives the stated size; the
// bytes past the stream are zeros, not whatever the allocator last held. A freed buffer of the
// size the lookup asks for is filled first, so that a reader which left them as allocated would
// most likely be handed these bytes back (the address sanitizer fills new memory too).
TEST(ArchiveTest, StatedSizeLargerThanTheStreamIsFilledWithZeros) {
    const uint32_t stated = 700;
    Bytes archive = archiveOf({{"a.png", contentsOf("abc"), stated}}, 1);
    // Opened before the buffer below is filled and freed, so that the allocations made by opening
    // cannot take that buffer.
    FILE* file = fmemopen(archive.data(), archive.size(), "rb");
    // Volatile, so that the compiler cannot drop the fill and the buffer with it.
    volatile uint8_t* used = static_cast<uint8_t*>(std::malloc(stated));
    for (uint32_t i = 0; used && i < stated; ++i) {
        used[i] = 0xA5;
    }
    std::free(const_cast<uint8_t*>(used));
    uint32_t size = 0;
    uint8_t* result = readArchiveEntryFrom(file, "a.png", &size);
    std::fclose(file);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(size, stated);
    Bytes expected = contentsOf("abc");
    // The expected result is "abc" followed by 697 zeros.
    expected.resize(stated, 0);
    EXPECT_EQ(Bytes(result, result + size), expected);
    std::free(result);
}

TEST(ArchiveFileTest, ReadsDavirizeAvfsFromTheWorkingDirectory) {
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char folder[] = "/tmp/archive-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // With a null buffer getcwd allocates the result itself, so it is copied into a string and
    // freed.
    char* workingDirectory = getcwd(nullptr, 0);
    std::string previous = workingDirectory ? workingDirectory : "/";
    std::free(workingDirectory);
    ASSERT_EQ(chdir(folder), 0);
    uint32_t size = 0;
    // Runs before the archive is written, so it covers the case where the file cannot be opened.
    EXPECT_EQ(readArchiveEntry("a.png", &size), nullptr);  // no archive at all
    Bytes archive = archiveOf({{"a.png", contentsOf("alpha")}}, 1);
    FILE* file = std::fopen("davirize.avfs", "wb");
    std::fwrite(archive.data(), 1, archive.size(), file);
    std::fclose(file);
    uint8_t* result = readArchiveEntry("a.png", &size);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(result), size), "alpha");
    std::free(result);
    // The name is relative, so the file must go before the working directory changes back, and
    // rmdir removes only an empty folder.
    std::remove("davirize.avfs");
    EXPECT_EQ(chdir(previous.c_str()), 0);
    rmdir(folder);
}

}  // namespace
