// The DEFLATE decoder against zlib as the oracle, on hand-built streams, and on the corrupt
// streams it must stop on without leaving its buffers.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>

#include <zlib.h>

#include "assets/decode_errors.h"
#include "assets/inflate.h"
#include "assets/inflate_stream.h"
#include "tests/assets/stream_builders.h"

namespace {

struct InflateResult {
    bool ok;
    Bytes output;
};

InflateResult inflateAll(const Bytes& stream, size_t capacity = 1 << 20) {
    Bytes output(capacity);
    size_t produced = 0;
    bool ok = inflateBuffer(stream.data(), stream.size(), output.data(), capacity, &produced);
    output.resize(produced);
    return {ok, output};
}

Bytes textData(size_t size) {
    const std::string words[] = {"tunnel ",  "gold ",   "silver ", "star ", "slide ",
                                 "credits ", "music\n", "the ",    "a "};
    std::mt19937 random(7);
    Bytes out;
    while (out.size() < size) {
        const std::string& word = words[random() % 9];
        out.insert(out.end(), word.begin(), word.end());
    }
    out.resize(size);
    return out;
}

Bytes noiseData(size_t size) {
    std::mt19937 random(11);
    Bytes out(size);
    for (uint8_t& byte : out) {
        byte = uint8_t(random());
    }
    return out;
}

Bytes runData(size_t size) {
    std::mt19937 random(13);
    Bytes out;
    while (out.size() < size) {
        out.insert(out.end(), 1 + random() % 300, uint8_t(random() % 4));
    }
    out.resize(size);
    return out;
}

// Filtered RGB rows of a soft gradient, like the art's image data.
Bytes imageRows(size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) {
        out[i] = i % 769 == 0 ? 1 : uint8_t((i / 3 % 256) + (i % 3) * 40 + (i / 2000));
    }
    return out;
}

struct OracleCase {
    const char* name;
    Bytes (*make)(size_t);
    size_t size;
};

const OracleCase oracleCases[] = {
    {"empty", textData, 0},
    {"text", textData, 20000},
    {"noise", noiseData, 20000},
    {"runs", runData, 30000},
    {"image", imageRows, 50000},
    {"large_text", textData, 200000},
    {"large_image", imageRows, 300000},
};

TEST(InflateOracleTest, EveryZlibLevelAndStrategyDecodesToTheBytesCompressed) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const OracleCase& data : oracleCases) {
        Bytes original = data.make(data.size);
        for (int strategy : strategies) {
            for (int level = 0; level <= 9; ++level) {
                if (strategy != Z_DEFAULT_STRATEGY && level != 6) {
                    continue;
                }
                InflateResult result = inflateAll(zlibCompress(original, level, strategy));
                ASSERT_TRUE(result.ok)
                    << data.name << " level " << level << " strategy " << strategy;
                ASSERT_EQ(result.output, original)
                    << data.name << " level " << level << " strategy " << strategy;
            }
        }
    }
}

TEST(InflateOracleTest, OutputThatExactlyFillsTheBufferSucceeds) {
    Bytes original = textData(5000);
    InflateResult result = inflateAll(zlibCompress(original, 9), original.size());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.output, original);
}

// Hand-built streams, one comment per field.
struct HandBuiltCase {
    const char* name;
    Bytes (*build)();
    bool ok;
    Bytes expected;
};

Bytes storedBlockMidByte() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);            // BFINAL
    out.putBits(0, 2);            // BTYPE: stored
    out.alignToByte();            // the rest of the byte is dropped
    out.putBits(3, 16);           // LEN
    out.putBits(3 ^ 0xFFFF, 16);  // NLEN
    out.putBits('a', 8);
    out.putBits('b', 8);
    out.putBits('c', 8);
    return out.finish();
}

// A fixed block of 3 + 3 x 9 + 7 = 37 bits, then the 3-bit stored header: 40 bits, so the
// stored block's LEN begins on a byte boundary and no bit may be dropped.
Bytes storedBlockByteAligned() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(0, 1);  // BFINAL
    out.putBits(1, 2);  // BTYPE: fixed
    putFixedLiteralLength(out, 200);
    putFixedLiteralLength(out, 201);
    putFixedLiteralLength(out, 202);
    putFixedLiteralLength(out, 256);  // end of block
    out.putBits(1, 1);                // BFINAL
    out.putBits(0, 2);                // BTYPE: stored
    out.putBits(2, 16);               // LEN, on a byte boundary already
    out.putBits(2 ^ 0xFFFF, 16);      // NLEN
    out.putBits('x', 8);
    out.putBits('y', 8);
    return out.finish();
}

Bytes storedBlockEmpty() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);  // BFINAL
    out.putBits(0, 2);  // BTYPE: stored
    out.alignToByte();
    out.putBits(0, 16);       // LEN
    out.putBits(0xFFFF, 16);  // NLEN
    return out.finish();
}

Bytes storedLengthMismatch() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);  // BFINAL
    out.putBits(0, 2);  // BTYPE: stored
    out.alignToByte();
    out.putBits(3, 16);       // LEN
    out.putBits(0xFFFF, 16);  // NLEN: not the complement of 3
    out.putBits('a', 8);
    return out.finish();
}

Bytes length258AtDistance1() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);  // BFINAL
    out.putBits(1, 2);  // BTYPE: fixed
    putFixedLiteralLength(out, 'q');
    putFixedLiteralLength(out, 285);  // length 258, no extra bits
    out.putCode(0, 5);                // distance code 0: distance 1
    putFixedLiteralLength(out, 256);
    return out.finish();
}

// A dynamic block whose literal/length code is: symbols 0 to 253 of 8 bits and 254 to 257 of 9
// bits (a complete code with two 9-bit prefixes, 11111110 and 11111111); distance code: two
// symbols of 1 bit. Code lengths go out through a code-length code of four 2-bit codes for the
// lengths 0, 1, 8 and 9. With `repeatAcross`, the lengths of symbols 277 to 285 and of the first
// distance symbol are written as one repeat 17 (ten zeros), and the distance code becomes
// symbol 1 alone, of length 1.
void putDynamicHeader(BitWriter& out, bool final, bool repeatAcross) {
    out.putBits(final, 1);  // BFINAL
    out.putBits(2, 2);      // BTYPE: dynamic
    out.putBits(29, 5);     // HLIT: 286 literal/length lengths
    out.putBits(1, 5);      // HDIST: 2 distance lengths
    out.putBits(14, 4);     // HCLEN: 18 code-length code lengths
    // Stored order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1: lengths of 0, 1, 8, 9 are 2
    // bits; of 17 also 2 bits when a repeat is used, which needs a complete code of five:
    // then 0, 1, 8 take 2 bits and 9, 17 take 3 bits.
    const int order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : order) {
        int length = 0;
        if (symbol == 0 || symbol == 1 || symbol == 8) {
            length = 2;
        } else if (symbol == 9) {
            length = repeatAcross ? 3 : 2;
        } else if (symbol == 17 && repeatAcross) {
            length = 3;
        }
        out.putBits(length, 3);
    }
    // Canonical codes. Without repeat: 0 -> 00, 1 -> 01, 8 -> 10, 9 -> 11.
    // With repeat: 0 -> 00, 1 -> 01, 8 -> 10, 9 -> 110, 17 -> 111.
    auto putLength = [&](int length) {
        if (length == 0) {
            out.putCode(0, 2);
        } else if (length == 1) {
            out.putCode(1, 2);
        } else if (length == 8) {
            out.putCode(2, 2);
        } else {
            out.putCode(repeatAcross ? 6 : 3, repeatAcross ? 3 : 2);
        }
    };
    for (int symbol = 0; symbol < 254; ++symbol) {
        putLength(8);
    }
    for (int symbol = 254; symbol < 258; ++symbol) {
        putLength(9);
    }
    if (repeatAcross) {
        for (int symbol = 258; symbol < 277; ++symbol) {
            putLength(0);
        }
        out.putCode(7, 3);  // 17: zeros for symbols 277 to 285 and distance symbol 0
        out.putBits(7, 3);  // repeat 3 + 7 = 10
        putLength(1);       // distance symbol 1
    } else {
        for (int symbol = 258; symbol < 286; ++symbol) {
            putLength(0);
        }
        putLength(1);
        putLength(1);
    }
}

// Canonical codes of that literal/length code: 8-bit symbol s is code s; 9-bit symbol s is code
// 508 + (s - 254).
void putDynamicSymbol(BitWriter& out, int symbol) {
    if (symbol < 254) {
        out.putCode(symbol, 8);
    } else {
        out.putCode(508 + symbol - 254, 9);
    }
}

Bytes dynamicThenDynamicThenFixed() {
    BitWriter out;
    putZlibHeader(out);
    putDynamicHeader(out, false, false);
    putDynamicSymbol(out, 'A');
    putDynamicSymbol(out, 254);
    putDynamicSymbol(out, 255);
    putDynamicSymbol(out, 256);  // end of block
    putDynamicHeader(out, false, false);
    putDynamicSymbol(out, 255);
    putDynamicSymbol(out, 257);  // length 3
    out.putCode(1, 1);           // distance symbol 1: distance 2
    putDynamicSymbol(out, 256);
    out.putBits(1, 1);  // BFINAL
    out.putBits(1, 2);  // BTYPE: fixed, after dynamic blocks
    putFixedLiteralLength(out, 'z');
    putFixedLiteralLength(out, 256);
    return out.finish();
}

Bytes repeatRunsIntoDistanceLengths() {
    BitWriter out;
    putZlibHeader(out);
    putDynamicHeader(out, true, true);
    putDynamicSymbol(out, 'B');
    putDynamicSymbol(out, 0);
    putDynamicSymbol(out, 257);  // length 3
    out.putCode(0, 1);           // distance symbol 1 (the only code): distance 2
    putDynamicSymbol(out, 256);
    return out.finish();
}

Bytes repeatWithNoPreviousLength() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);  // BFINAL
    out.putBits(2, 2);  // BTYPE: dynamic
    out.putBits(0, 5);  // HLIT
    out.putBits(0, 5);  // HDIST
    out.putBits(0, 4);  // HCLEN: 4 lengths, for 16 17 18 0
    out.putBits(1, 3);  // 16: 1 bit
    out.putBits(0, 3);  // 17
    out.putBits(0, 3);  // 18
    out.putBits(1, 3);  // 0: 1 bit
    out.putCode(1, 1);  // 16 first: nothing to repeat
    out.putBits(0, 2);
    return out.finish();
}

Bytes distanceBeforeTheStart() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);  // BFINAL
    out.putBits(1, 2);  // BTYPE: fixed
    putFixedLiteralLength(out, 'a');
    putFixedLiteralLength(out, 257);  // length 3
    out.putCode(1, 5);                // distance 2, but one byte written
    putFixedLiteralLength(out, 256);
    return out.finish();
}

Bytes fixedLengthSymbol286() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);  // BFINAL
    out.putBits(1, 2);  // BTYPE: fixed
    putFixedLiteralLength(out, 'a');
    putFixedLiteralLength(out, 286);  // in the fixed code, but no length
    return out.finish();
}

Bytes fixedDistanceSymbol30() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);  // BFINAL
    out.putBits(1, 2);  // BTYPE: fixed
    putFixedLiteralLength(out, 'a');
    putFixedLiteralLength(out, 257);
    out.putCode(30, 5);  // in the fixed code, but no distance
    return out.finish();
}

// Literal/length code of 'a' (1 bit, code 0) and 256 (2 bits, code 10): the code 11 is in no
// entry.
Bytes codeThatNoEntryHolds() {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);   // BFINAL
    out.putBits(2, 2);   // BTYPE: dynamic
    out.putBits(0, 5);   // HLIT: 257
    out.putBits(0, 5);   // HDIST: 1
    out.putBits(14, 4);  // HCLEN: 18
    const int order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (int symbol : order) {
        bool used = symbol == 0 || symbol == 1 || symbol == 2 || symbol == 18;
        out.putBits(used ? 2 : 0, 3);
    }
    // Code-length codes: 0 -> 00, 1 -> 01, 2 -> 10, 18 -> 11.
    for (int symbol = 0; symbol < 'a'; ++symbol) {
        out.putCode(0, 2);
    }
    out.putCode(1, 2);  // 'a': 1 bit
    out.putCode(3, 2);  // 18: 11 + 127 zeros
    out.putBits(127, 7);
    for (int symbol = 'a' + 1 + 138; symbol < 256; ++symbol) {
        out.putCode(0, 2);
    }
    out.putCode(2, 2);  // 256: 2 bits
    out.putCode(0, 2);  // distance symbol 0: absent
    out.putCode(0, 1);  // 'a'
    out.putCode(3, 2);  // no such code
    return out.finish();
}

const HandBuiltCase handBuiltCases[] = {
    {"stored_block_mid_byte", storedBlockMidByte, true, {'a', 'b', 'c'}},
    {"stored_block_byte_aligned", storedBlockByteAligned, true, {200, 201, 202, 'x', 'y'}},
    {"stored_block_empty", storedBlockEmpty, true, {}},
    {"stored_length_mismatch", storedLengthMismatch, false, {}},
    {"length_258_at_distance_1", length258AtDistance1, true, Bytes(259, 'q')},
    {"dynamic_dynamic_fixed",
     dynamicThenDynamicThenFixed,
     true,
     {'A', 254, 255, 255, 255, 255, 255, 'z'}},
    {"repeat_runs_into_distance_lengths",
     repeatRunsIntoDistanceLengths,
     true,
     {'B', 0, 'B', 0, 'B'}},
    {"repeat_with_no_previous_length", repeatWithNoPreviousLength, false, {}},
    {"distance_before_the_start", distanceBeforeTheStart, false, {'a'}},
    {"length_symbol_286", fixedLengthSymbol286, false, {'a'}},
    {"distance_symbol_30", fixedDistanceSymbol30, false, {'a'}},
    {"code_that_no_entry_holds", codeThatNoEntryHolds, false, {'a'}},
};

TEST(InflateHandBuiltTest, EachStreamDecodesOrStopsAsExpected) {
    for (const HandBuiltCase& testCase : handBuiltCases) {
        InflateResult result = inflateAll(testCase.build());
        EXPECT_EQ(result.ok, testCase.ok) << testCase.name;
        EXPECT_EQ(result.output, testCase.expected) << testCase.name;
    }
}

TEST(InflateHandBuiltTest, SecondDynamicBlockNumbersItsTablesFromTheFirstFreeSlotAgain) {
    // Each block of that stream gives out tables 61 and 62; counting on would end at 65.
    ASSERT_TRUE(inflateAll(dynamicThenDynamicThenFixed()).ok);
    EXPECT_EQ(nextTableNumber, 63);
}

// A fixed-code match: the length symbol and its extra bits, then the 5-bit distance code and
// its extra bits, as RFC 1951 section 3.2.5 lays them out.
void putFixedMatch(BitWriter& out, unsigned length, unsigned distance) {
    using namespace deflateDecoder;
    int lengthCode = deflateNumLengthCodes - 1;
    while (lengthBase[lengthCode] > length) {
        --lengthCode;
    }
    putFixedLiteralLength(out, deflateFirstLengthSymbol + lengthCode);
    out.putBits(length - lengthBase[lengthCode], lengthExtraBits[lengthCode]);
    int distanceCode = deflateNumDistanceCodes - 1;
    while (distanceBase[distanceCode] > distance) {
        --distanceCode;
    }
    out.putCode(unsigned(distanceCode), 5);
    out.putBits(distance - distanceBase[distanceCode], distanceExtraBits[distanceCode]);
}

// Matches shorter and longer than a word at every distance around a word: the copies move
// whole words, and a distance below a word repeats its bytes across one.
TEST(InflateMatchTest, EveryShortDistanceAndLengthRepeatsAsCopyingByteByByte) {
    BitWriter out;
    putZlibHeader(out);
    out.putBits(1, 1);  // BFINAL
    out.putBits(1, 2);  // BTYPE: fixed
    std::mt19937 random(17);
    Bytes expected;
    auto putLiteral = [&] {
        uint8_t byte = uint8_t(random());
        putFixedLiteralLength(out, byte);
        expected.push_back(byte);
    };
    for (int i = 0; i < 24; ++i) {
        putLiteral();
    }
    for (unsigned distance = 1; distance <= 24; ++distance) {
        for (unsigned length = deflateMinMatchLength; length <= 40; ++length) {
            putFixedMatch(out, length, distance);
            for (unsigned i = 0; i < length; ++i) {
                expected.push_back(expected[expected.size() - distance]);
            }
            putLiteral();  // so that each match starts from bytes of its own
        }
    }
    putFixedLiteralLength(out, deflateEndOfBlock);
    InflateResult result = inflateAll(out.finish());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.output, expected);
}

TEST(InflateHandBuiltTest, ZlibAgreesWithTheValidHandBuiltStreams) {
    for (const HandBuiltCase& testCase : handBuiltCases) {
        if (!testCase.ok) {
            continue;
        }
        Bytes stream = testCase.build();
        Bytes output(4096);
        uLongf length = output.size();
        // The hand-built streams carry no Adler-32, so zlib stops with Z_BUF_ERROR or
        // Z_DATA_ERROR after the data; the bytes before are what counts.
        z_stream z = {};
        inflateInit(&z);
        z.next_in = stream.data();
        z.avail_in = uInt(stream.size());
        z.next_out = output.data();
        z.avail_out = uInt(length);
        inflate(&z, Z_SYNC_FLUSH);
        output.resize(z.total_out);
        inflateEnd(&z);
        EXPECT_EQ(output, testCase.expected) << testCase.name;
    }
}

TEST(InflateFaultTest, OutputPastTheBufferStopsAtItsEnd) {
    Bytes original = textData(10000);
    Bytes stream = zlibCompress(original, 6);
    for (size_t capacity : {size_t(0), size_t(1), size_t(4999), size_t(9999)}) {
        Bytes buffer(capacity + 64, 0xEE);
        size_t produced = 0;
        EXPECT_FALSE(
            inflateBuffer(stream.data(), stream.size(), buffer.data(), capacity, &produced));
        EXPECT_LE(produced, capacity);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + produced, original.begin()));
        for (size_t i = capacity; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], 0xEE) << "written past the end at " << i;
        }
    }
}

TEST(InflateFaultTest, StoredBlockLongerThanTheBufferStopsBeforeWriting) {
    Bytes original = noiseData(1000);
    Bytes stream = zlibCompress(original, 0);
    Bytes buffer(600 + 16, 0xEE);
    size_t produced = 0;
    EXPECT_FALSE(inflateBuffer(stream.data(), stream.size(), buffer.data(), 600, &produced));
    EXPECT_EQ(buffer[600], 0xEE);
}

// zlib as the oracle for a stream cut short: it writes every symbol whose bits it was given and
// nothing more. The decoder must stop at the same byte, at the first symbol whose bits are
// missing, and say that the input ended, whatever block the cut falls in.
size_t bytesZlibWritesBeforeTheCut(const Bytes& cutStream, size_t capacity) {
    Bytes output(capacity);
    z_stream z = {};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(cutStream.data());
    z.avail_in = uInt(cutStream.size());
    z.next_out = output.data();
    z.avail_out = uInt(capacity);
    inflate(&z, Z_SYNC_FLUSH);
    size_t written = z.total_out;
    inflateEnd(&z);
    return written;
}

TEST(InflateFaultTest, StreamCutAnywhereStopsAfterItsLastWholeSymbolWithInputEnded) {
    Bytes original = textData(30000);
    Bytes noise = noiseData(10000);
    original.insert(original.end(), noise.begin(), noise.end());
    const int strategies[][2] = {
        {0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {9, Z_DEFAULT_STRATEGY}, {6, Z_FIXED}};
    for (const auto& [level, strategy] : strategies) {
        Bytes stream = zlibCompress(original, level, strategy);
        // Cuts that take more than the Adler-32 away: the last block is then incomplete.
        for (size_t cut = 0; cut + 4 < stream.size(); cut += 1 + stream.size() / 89) {
            Bytes cutStream(stream.begin(), stream.begin() + cut);
            Bytes output(original.size());
            size_t produced = 0;
            int error = inflateZlibStream(cutStream.data(), cutStream.size(), output.data(),
                                          output.size(), &produced);
            ASSERT_EQ(error, inflateErrorInputEnded) << "level " << level << " cut " << cut;
            ASSERT_EQ(produced, bytesZlibWritesBeforeTheCut(cutStream, original.size()))
                << "level " << level << " cut " << cut;
            ASSERT_TRUE(std::equal(output.begin(), output.begin() + produced, original.begin()))
                << "level " << level << " cut " << cut;
        }
        // Without its Adler-32 the stream is whole.
        InflateResult withoutChecksum =
            inflateAll(Bytes(stream.begin(), stream.end() - 4), original.size());
        EXPECT_TRUE(withoutChecksum.ok) << "level " << level;
        EXPECT_EQ(withoutChecksum.output, original) << "level " << level;
    }
}

// Bytes whose last one sits right before a page that may be neither read nor written, with
// another such page before them: reading or writing past the end faults at once, in every build.
// The bytes from that first page up to the start hold a pattern that a write before the start
// would change.
class GuardedBytes {
public:
    explicit GuardedBytes(const Bytes& contents) : size_(contents.size()) {
        size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
        size_t dataPages = (size_ + pageSize - 1) / pageSize * pageSize;
        mappedSize_ = pageSize + dataPages + pageSize;
        void* mapped =
            mmap(nullptr, mappedSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            return;
        }
        mapped_ = static_cast<uint8_t*>(mapped);
        if (mprotect(mapped_, pageSize, PROT_NONE) != 0 ||
            mprotect(mapped_ + pageSize + dataPages, pageSize, PROT_NONE) != 0) {
            return;
        }
        beforeStart_ = mapped_ + pageSize;
        data_ = beforeStart_ + dataPages - size_;
        std::fill(beforeStart_, data_, fillPattern);
        std::copy(contents.begin(), contents.end(), data_);
        guarded_ = true;
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes() {
        if (mapped_) {
            munmap(mapped_, mappedSize_);
        }
    }

    bool guarded() const { return guarded_; }
    uint8_t* data() { return data_; }
    size_t size() const { return size_; }
    bool untouchedBeforeStart() const {
        return std::all_of(beforeStart_, data_, [](uint8_t byte) { return byte == fillPattern; });
    }

private:
    static constexpr uint8_t fillPattern = 0xA5;
    size_t size_;
    size_t mappedSize_ = 0;
    uint8_t* mapped_ = nullptr;
    uint8_t* beforeStart_ = nullptr;
    uint8_t* data_ = nullptr;
    bool guarded_ = false;
};

bool isInflateError(int code) {
    return code == inflateErrorStoredLength || code == inflateErrorCorruptStream ||
           code == inflateErrorInputEnded;
}

// Input and output each end right before a guard page, so that using a byte past either faults:
// a stream cut anywhere decodes into an output exactly as large as its original, and noise into
// outputs small enough that its matches often run into their ends.
TEST(InflateFaultTest, TruncatedAndRandomStreamsEndWithoutLeavingTheBuffer) {
    Bytes original = imageRows(20000);
    Bytes stream = zlibCompress(original, 9);
    GuardedBytes output(Bytes(original.size()));
    ASSERT_TRUE(output.guarded());
    std::vector<size_t> cuts = {stream.size() - 4, stream.size()};  // the whole output too
    for (size_t cut = 0; cut < stream.size(); cut += 97) {
        cuts.push_back(cut);
    }
    for (size_t cut : cuts) {
        GuardedBytes input(Bytes(stream.begin(), stream.begin() + cut));
        ASSERT_TRUE(input.guarded());
        size_t produced = 0;
        int error = inflateZlibStream(input.data(), cut, output.data(), output.size(), &produced);
        // Only the Adler-32 may be missing from a stream that decodes.
        EXPECT_EQ(error, cut + 4 < stream.size() ? inflateErrorInputEnded : 0) << "cut " << cut;
        ASSERT_LE(produced, original.size()) << "cut " << cut;
        EXPECT_TRUE(std::equal(output.data(), output.data() + produced, original.begin()))
            << "cut " << cut;
    }
    EXPECT_TRUE(output.untouchedBeforeStart());

    std::mt19937 random(5);
    for (int i = 0; i < 3000; ++i) {
        Bytes garbage(2 + random() % 200);
        for (uint8_t& byte : garbage) {
            byte = uint8_t(random());
        }
        garbage[0] = 0x78;
        garbage[1] = 0x9C;
        GuardedBytes input(garbage);
        GuardedBytes noiseOutput(Bytes(random() % 1024));
        ASSERT_TRUE(input.guarded() && noiseOutput.guarded());
        size_t produced = 0;
        int error = inflateZlibStream(input.data(), input.size(), noiseOutput.data(),
                                      noiseOutput.size(), &produced);
        EXPECT_TRUE(error == 0 || isInflateError(error)) << "stream " << i << " error " << error;
        ASSERT_LE(produced, noiseOutput.size()) << "stream " << i;
        ASSERT_TRUE(noiseOutput.untouchedBeforeStart()) << "stream " << i;
    }
}

}  // namespace
