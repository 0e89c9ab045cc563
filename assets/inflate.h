// The DEFLATE decoder: zlib streams (RFC 1950 around RFC 1951) through 8-bit lookup tables kept
// in 256 numbered slots. It knows nothing of its callers: the decoding loop
// (assets/inflate_stream.h) takes its bytes from a source that the caller passes in, and hands
// the one error code that stopped it back to the caller. docs/decoder-tables.md describes the
// tables with a worked example.
#pragma once

#include <cstddef>
#include <cstdint>

// The format's numbers, RFC 1951 sections 3.2.5 to 3.2.7.
constexpr int deflateMaxCodeLength = 15;
constexpr int deflateNumLiteralLengthSymbols = 288;
constexpr int deflateNumDistanceSymbols = 32;
constexpr int deflateNumCodeLengthSymbols = 19;
constexpr int deflateEndOfBlock = 256;
constexpr int deflateFirstLengthSymbol = 257;
constexpr int deflateNumLengthCodes = 29;    // 257 to 285
constexpr int deflateNumDistanceCodes = 30;  // 0 to 29
constexpr unsigned deflateMinMatchLength = 3;
constexpr unsigned deflateMaxMatchLength = 258;
constexpr unsigned deflateMaxLengthExtraBits = 5;
constexpr unsigned deflateMaxDistanceExtraBits = 13;
constexpr unsigned deflateMaxMatchDistance = 32768;

// A dynamic block's header, section 3.2.7: three counts, each stored less its base in a field of
// its own width, then the code-length code's lengths in fields of deflateCodeLengthLengthBits.
constexpr unsigned deflateLiteralLengthCountBase = 257;  // HLIT + 257
constexpr unsigned deflateLiteralLengthCountBits = 5;
constexpr unsigned deflateDistanceCountBase = 1;  // HDIST + 1
constexpr unsigned deflateDistanceCountBits = 5;
constexpr unsigned deflateCodeLengthCountBase = 4;  // HCLEN + 4
constexpr unsigned deflateCodeLengthCountBits = 4;
constexpr unsigned deflateCodeLengthLengthBits = 3;
static_assert(deflateLiteralLengthCountBase == deflateEndOfBlock + 1,
              "every literal/length code holds the literals and the end of block");
static_assert(deflateLiteralLengthCountBase + (1u << deflateLiteralLengthCountBits) - 1 ==
                      deflateNumLiteralLengthSymbols &&
                  deflateDistanceCountBase + (1u << deflateDistanceCountBits) - 1 ==
                      deflateNumDistanceSymbols &&
                  deflateCodeLengthCountBase + (1u << deflateCodeLengthCountBits) - 1 ==
                      deflateNumCodeLengthSymbols,
              "the largest count of each field is its alphabet's size");
static_assert((1u << deflateCodeLengthLengthBits) - 1 <= unsigned(deflateMaxCodeLength),
              "a code-length code's lengths are code lengths");

// Code-length symbols below deflateRepeatPreviousLength are lengths; the three from it on repeat
// one, a number of times given by extra bits (inflate_stream.h).
constexpr int deflateRepeatPreviousLength = 16;  // the previous length, 3 to 6 times
constexpr int deflateRepeatZeroShort = 17;       // length 0, 3 to 10 times
constexpr int deflateRepeatZeroLong = 18;        // length 0, 11 to 138 times
static_assert(deflateRepeatPreviousLength == deflateMaxCodeLength + 1 &&
                  deflateRepeatZeroLong == deflateNumCodeLengthSymbols - 1,
              "the repeat codes follow the lengths and end the alphabet");

// The shortest a match can be coded: a literal/length code and a distance code of one bit
// each, no extra bits (length 258 has none). No other part of a stream gives more output per
// bit, so a stream can never inflate to more than this many bytes per input byte.
constexpr size_t deflateMaxBytesPerInputByte = deflateMaxMatchLength * 8 / 2;
static_assert(deflateMaxBytesPerInputByte == 1032,
              "the bound that the archive and PNG checks quote");

// The most bytes that a zlib stream of `inputSize` bytes can inflate to: 1032 per input byte,
// and one more match for a stream whose input runs out inside a code (the missing bits read as
// zeros). Saturates at SIZE_MAX. A size stated beside a stream that is larger than this is a lie.
constexpr size_t maxInflatedSize(size_t inputSize) {
    size_t limit = (SIZE_MAX - deflateMaxMatchLength) / deflateMaxBytesPerInputByte;
    return inputSize > limit ? SIZE_MAX
                             : inputSize * deflateMaxBytesPerInputByte + deflateMaxMatchLength;
}

// One entry of a lookup table, indexed by the next 8 input bits (the first bit as bit 0).
//   value:  the decoded symbol; in a marker entry, the slot of the second-level table that the
//           following 8 bits index.
//   length: the whole code's length in bits, 1 to 15, also in second-level tables;
//           255 marks a marker entry; 0 is an entry that no code has filled.
struct HuffmanEntry {
    uint16_t value;
    uint8_t length;
};

// Every table is indexed by this many bits: codes up to this long are found in one look-up,
// longer ones in a second table indexed by the bits that follow.
constexpr int huffmanTableBits = 8;
constexpr int huffmanTableSize = 1 << huffmanTableBits;
constexpr unsigned huffmanIndexMask = huffmanTableSize - 1;
constexpr int huffmanSlotCount = 256;
constexpr uint8_t secondLevelMarker = 255;
static_assert(2 * huffmanTableBits >= deflateMaxCodeLength,
              "two look-ups must reach the end of the longest code");
static_assert(huffmanSlotCount - 1 <= UINT16_MAX && secondLevelMarker > deflateMaxCodeLength,
              "a marker's slot fits in value, and its length in none of a code");

// Slot roles; slots from firstSecondLevelSlot on hold second-level tables in order of need.
constexpr int fixedDistanceSlot = 0;
constexpr int fixedLiteralLengthSlot = 1;
constexpr int dynamicDistanceSlot = 2;
constexpr int dynamicLiteralLengthSlot = 3;
constexpr int codeLengthSlot = 4;
constexpr int firstSecondLevelSlot = 5;

extern HuffmanEntry* huffmanTables[huffmanSlotCount];
extern int nextTableNumber;
extern int firstFreeTableNumber;

// Empties all slots, gives slots 2 to 4 fresh tables and slots 0, 1 and 5 to 60 the fixed codes'
// tables (built by the first call and kept, unchanged, for every later one). False when a table
// cannot be allocated; the slots then still need releaseTables.
bool buildFixedTables();

// Fills the table in `slot` from the canonical code of `lengths` (0 = symbol absent, else 1 to
// 15). False when the code needs a second-level slot above 255 or a table cannot be allocated.
bool buildHuffmanTable(int slot, const uint8_t* lengths, int count);

// Releases every slot's table (the kept fixed tables stay for the next decode) and leaves all
// slots empty.
void releaseTables();

// Decodes one zlib stream held in memory into at most `capacity` bytes, with tables of its own
// (built and released here). Returns 0 when the stream's last block ended, else the error code
// that stopped it (assets/decode_errors.h); input that ends before the last block does is
// inflateErrorInputEnded. *produced counts the bytes written either way. The Adler-32 and
// anything after the last block are not looked at.
int inflateZlibStream(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                      size_t* produced);

// inflateZlibStream, true when it returned 0.
bool inflateBuffer(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                   size_t* produced);
