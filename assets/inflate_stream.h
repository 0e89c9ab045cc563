// The DEFLATE decoding loop, a template over its byte source so that each source's reads are
// inlined into the loop: no call through a pointer per byte. Its users: inflate.cpp (a stream in
// memory) and png.cpp (the image data, joined across IDAT chunks).
//
// A Source provides a window of input that may be read directly, and moves it on:
//   const uint8_t* cursor, *limit;  the bytes in [cursor, limit)
//   bool nextWindow();    called when cursor == limit: sets the window to the next bytes of
//                         the stream (possibly none), or returns false when there are no more
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

#include "assets/decode_errors.h"
#include "assets/inflate.h"

namespace deflateDecoder {

inline constexpr uint16_t lengthBase[deflateNumLengthCodes] = {
    3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr uint8_t lengthExtraBits[deflateNumLengthCodes] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr uint16_t distanceBase[deflateNumDistanceCodes] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr uint8_t distanceExtraBits[deflateNumDistanceCodes] = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which code-length code lengths are stored.
inline constexpr uint8_t codeLengthOrder[deflateNumCodeLengthSymbols] = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// The repeat codes, from deflateRepeatPreviousLength on: the fewest repeats each gives, and the
// extra bits whose value adds to it.
constexpr int deflateNumRepeatCodes = deflateNumCodeLengthSymbols - deflateRepeatPreviousLength;
inline constexpr uint8_t repeatCountBase[deflateNumRepeatCodes] = {3, 3, 11};
inline constexpr uint8_t repeatCountExtraBits[deflateNumRepeatCodes] = {2, 3, 7};
constexpr unsigned fewestRepeatsOf(int repeatSymbol) {
    return repeatCountBase[repeatSymbol - deflateRepeatPreviousLength];
}
constexpr unsigned mostRepeatsOf(int repeatSymbol) {
    return fewestRepeatsOf(repeatSymbol) +
           (1u << repeatCountExtraBits[repeatSymbol - deflateRepeatPreviousLength]) - 1;
}
static_assert(fewestRepeatsOf(deflateRepeatPreviousLength) == 3 &&
                  mostRepeatsOf(deflateRepeatPreviousLength) == 6 &&
                  fewestRepeatsOf(deflateRepeatZeroShort) == 3 &&
                  mostRepeatsOf(deflateRepeatZeroShort) == 10 &&
                  fewestRepeatsOf(deflateRepeatZeroLong) ==
                      mostRepeatsOf(deflateRepeatZeroShort) + 1 &&
                  mostRepeatsOf(deflateRepeatZeroLong) == 138,
              "3 to 6 repeats of the previous length; 3 to 10, then 11 to 138, of length 0");

static_assert(lengthBase[0] == deflateMinMatchLength &&
                  lengthBase[deflateNumLengthCodes - 1] == deflateMaxMatchLength &&
                  lengthExtraBits[deflateNumLengthCodes - 2] == deflateMaxLengthExtraBits,
              "the length table spans the format's match lengths, with the most extra bits named");
static_assert(distanceBase[deflateNumDistanceCodes - 1] + (1u << deflateMaxDistanceExtraBits) - 1 ==
                      deflateMaxMatchDistance &&
                  distanceExtraBits[deflateNumDistanceCodes - 1] == deflateMaxDistanceExtraBits,
              "the distance table spans the format's window, with the most extra bits named");

// The extra-bit counts follow a rule (one bit more every four length codes from code 8, every two
// distance codes from code 4; the longest length, code 28, has none). The fast loop computes them
// from the code rather than loading them: a load would sit between two look-ups in the chain of
// dependent steps that one match takes.
constexpr unsigned lengthExtraBitsOf(unsigned lengthCode) {
    return lengthCode < 8 || lengthCode == deflateNumLengthCodes - 1 ? 0 : (lengthCode - 4) / 4;
}
constexpr unsigned distanceExtraBitsOf(unsigned distanceCode) {
    return distanceCode < 4 ? 0 : (distanceCode - 2) / 2;
}
constexpr bool extraBitRulesMatchTables() {
    for (unsigned code = 0; code < unsigned(deflateNumLengthCodes); ++code) {
        if (lengthExtraBitsOf(code) != lengthExtraBits[code]) {
            return false;
        }
    }
    for (unsigned code = 0; code < unsigned(deflateNumDistanceCodes); ++code) {
        if (distanceExtraBitsOf(code) != distanceExtraBits[code]) {
            return false;
        }
    }
    return true;
}
static_assert(extraBitRulesMatchTables(), "the rules give the tables' extra-bit counts");

// ---- The bit input ----
//
// `bitBuffer` holds input bits from its low end: the next bit of the stream is bit 0.
// `bitCount` counts the bits it holds, at most 63. The bits above them are either zero or the
// stream's next bits at their proper places (a word refill lays in whole words and counts only
// the bytes that fit, so the next refill lays the same bytes in again at the same places), which
// lets a refill OR new bytes in without clearing first.
//
// Where the source has no more input, zero bytes are laid in and counted in `bytesPastEnd`: a
// stream may end within the bits read ahead, and only a stream that goes on to use those bits
// has run out of input (see inputUsedUp).

constexpr unsigned bitBufferBits = 64;
// Bits held after any refill: whole bytes are laid in until another would not fit.
constexpr unsigned minBitsAfterRefill = bitBufferBits - 8;
// One refill in the fast loop reads one word at the cursor.
constexpr size_t refillWordBytes = sizeof(uint64_t);
static_assert(refillWordBytes * 8 == bitBufferBits, "a refill word fills the buffer");
// The most bits one symbol takes: a literal/length code and its extra bits, a distance code and
// its extra bits. One refill per symbol is enough for all of it.
constexpr unsigned maxSymbolBits = deflateMaxCodeLength + deflateMaxLengthExtraBits +
                                   deflateMaxCodeLength + deflateMaxDistanceExtraBits;
static_assert(maxSymbolBits <= minBitsAfterRefill, "a whole match fits in one refill");
// Literals whose codes surely fit in the bits of one refill: the fast loop writes up to this
// many per refill.
constexpr unsigned literalsPerRefill = minBitsAfterRefill / deflateMaxCodeLength;
static_assert(literalsPerRefill >= 3, "the fast loop writes three literals per refill");

template <class Source>
struct BitInput {
    Source source;
    uint64_t bitBuffer;
    unsigned bitCount;
    size_t bytesPastEnd;
};

inline uint64_t loadLittleEndian64(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

inline uint64_t lowBits(uint64_t bits, unsigned count) {
    return bits & ((uint64_t(1) << count) - 1);
}

// Lays in whole bytes until at least minBitsAfterRefill bits are held: one word where the
// window holds a whole one, else byte by byte across windows, and zeros past the end.
template <class Source>
inline void refill(BitInput<Source>& input) {
    Source& source = input.source;
    assert(input.bitCount < bitBufferBits);
    if (size_t(source.limit - source.cursor) >= refillWordBytes) {
        input.bitBuffer |= loadLittleEndian64(source.cursor) << input.bitCount;
        source.cursor += (bitBufferBits - 1 - input.bitCount) / 8;
        input.bitCount |= minBitsAfterRefill;
        return;
    }
    while (input.bitCount < minBitsAfterRefill) {
        if (source.cursor == source.limit && (input.bytesPastEnd != 0 || !source.nextWindow())) {
            // No input left: the bits above bitCount are zero, since every byte read ahead has
            // been counted.
            ++input.bytesPastEnd;
        } else if (source.cursor != source.limit) {
            input.bitBuffer |= uint64_t(*source.cursor++) << input.bitCount;
        } else {
            continue;  // an empty window; nextWindow moves on again
        }
        input.bitCount += 8;
    }
}

// True once the stream has used a bit that its input does not hold.
template <class Source>
inline bool inputUsedUp(const BitInput<Source>& input) {
    return input.bytesPastEnd * 8 > input.bitCount;
}

template <class Source>
inline void dropBits(BitInput<Source>& input, unsigned count) {
    assert(count <= input.bitCount);
    input.bitBuffer >>= count;
    input.bitCount -= count;
}

template <class Source>
inline unsigned readBits(BitInput<Source>& input, unsigned count) {
    unsigned value = unsigned(lowBits(input.bitBuffer, count));
    dropBits(input, count);
    refill(input);
    return value;
}

// The entry of the next code: the first-level entry, or the second-level entry behind a marker.
inline HuffmanEntry lookUpCode(const HuffmanEntry* table, uint64_t bits) {
    HuffmanEntry entry = table[bits & huffmanIndexMask];
    if (entry.length == secondLevelMarker) {
        assert(entry.value >= firstSecondLevelSlot && entry.value < huffmanSlotCount &&
               huffmanTables[entry.value]);
        entry = huffmanTables[entry.value][(bits >> huffmanTableBits) & huffmanIndexMask];
    }
    return entry;
}

// Unfilled entries (length 0) and markers met in a second-level table are both corrupt input.
inline bool holdsCode(HuffmanEntry entry) {
    return uint8_t(entry.length - 1) < deflateMaxCodeLength;
}

// The symbol of the next code, or -1 when no table entry holds one.
template <class Source>
inline int decodeSymbol(BitInput<Source>& input, const HuffmanEntry* table) {
    assert(input.bitCount >= unsigned(deflateMaxCodeLength));
    HuffmanEntry entry = lookUpCode(table, input.bitBuffer);
    if (!holdsCode(entry)) {
        return -1;
    }
    dropBits(input, entry.length);
    refill(input);
    return entry.value;
}

// ---- Matches ----

// Copies a match one byte after the other in increasing order, as the format defines it, but
// moves 8 bytes at a time where that gives the same bytes: a distance of 8 or more never reads
// a byte of the same 8-byte step. Such steps may write up to 7 bytes past the match, so they run
// only where the buffer has that room; the next symbol overwrites those bytes.
constexpr size_t copyWordBytes = sizeof(uint64_t);
// A short match's copy: one word of its repeating bytes, then two words.
constexpr size_t maxCopyPastStart = 3 * copyWordBytes;
// The fast loop copies a match from 16 bytes back or more in steps of two words (one vector
// register where there is one), at least two steps.
constexpr size_t copyStepBytes = 2 * copyWordBytes;

// Whole steps of `stepBytes` from `from` to `output`, until `output` reaches `end`.
template <size_t stepBytes>
inline void copySteps(uint8_t* output, const uint8_t* from, const uint8_t* end) {
    while (output < end) {
        std::memcpy(output, from, stepBytes);
        output += stepBytes;
        from += stepBytes;
    }
}

inline uint8_t* copyMatch(uint8_t* output, const uint8_t* outputEnd, unsigned distance,
                          unsigned length) {
    const uint8_t* from = output - distance;
    uint8_t* matchEnd = output + length;
    if (size_t(outputEnd - matchEnd) >= copyWordBytes) {
        if (distance >= copyWordBytes) {
            copySteps<copyWordBytes>(output, from, matchEnd);
            return matchEnd;
        }
        if (distance == 1) {
            std::memset(output, *from, length);
            return matchEnd;
        }
    }
    while (output < matchEnd) {
        *output++ = *from++;
    }
    return matchEnd;
}

// The fast loop's copy, where at least fastLoopMaxOutputBytes of room follow `output`. A
// distance below a word first writes one word of the repeating bytes, built in a register from
// the `distance` bytes before the match; from then on the bytes repeat at a period that is a
// word at least (the smallest multiple of the distance that is), which a word copy may use as
// its distance. Word copies write two words, then more up to the word that holds the match's
// last byte: at most maxCopyPastStart bytes from the match's start in all, or copyWordBytes - 1
// past its end. A distance of copyStepBytes or more copies whole steps, up to copyStepBytes - 1
// past the match's end.
//
// Per distance below a word: the period, and the multiplier that repeats the distance's bytes
// across a word (their copies do not overlap, so no carry crosses between them).
inline constexpr uint8_t shortDistancePeriod[copyWordBytes] = {0, 8, 8, 9, 8, 10, 12, 14};
inline constexpr uint64_t shortDistanceRepeater[copyWordBytes] = {0,
                                                                  0x0101010101010101,
                                                                  0x0001000100010001,
                                                                  0x0001000001000001,
                                                                  0x0000000100000001,
                                                                  0x0000010000000001,
                                                                  0x0001000000000001,
                                                                  0x0100000000000001};
// Distance 0 is none and has neither.
constexpr bool shortDistanceTablesFollowTheirRules() {
    for (size_t distance = 1; distance < copyWordBytes; ++distance) {
        size_t period = (copyWordBytes + distance - 1) / distance * distance;
        uint64_t repeater = 0;
        for (size_t bit = 0; bit < 64; bit += 8 * distance) {
            repeater |= uint64_t(1) << bit;
        }
        if (shortDistancePeriod[distance] != period ||
            shortDistanceRepeater[distance] != repeater) {
            return false;
        }
    }
    return shortDistancePeriod[0] == 0 && shortDistanceRepeater[0] == 0;
}
static_assert(shortDistanceTablesFollowTheirRules(),
              "each period is the smallest multiple of its distance that fills a word, and each "
              "multiplier puts a 1 at every multiple of the distance in the word");

inline uint8_t* copyMatchFast(uint8_t* output, unsigned distance, unsigned length) {
    uint8_t* matchEnd = output + length;
    if (distance == 1) {
        uint64_t pattern = output[-1] * shortDistanceRepeater[1];
        do {
            std::memcpy(output, &pattern, copyWordBytes);
            output += copyWordBytes;
        } while (output < matchEnd);
        return matchEnd;
    }
    if (distance < copyWordBytes) {
        // The word loaded reaches past the match's start into bytes not yet written; only the
        // `distance` bytes below the start are kept.
        uint64_t repeated =
            loadLittleEndian64(output - distance) & ((uint64_t(1) << (8 * distance)) - 1);
        uint64_t pattern = repeated * shortDistanceRepeater[distance];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        pattern = __builtin_bswap64(pattern);
#endif
        std::memcpy(output, &pattern, copyWordBytes);
        if (length <= copyWordBytes) {
            return matchEnd;
        }
        output += copyWordBytes;
        distance = shortDistancePeriod[distance];
    }
    const uint8_t* from = output - distance;
    if (distance >= copyStepBytes) {
        // Far enough back that a step of two words never reads a byte of the same step. Two
        // steps go out whatever the length, so that most matches copy without a loop whose
        // count the processor would have to guess.
        std::memcpy(output, from, copyStepBytes);
        std::memcpy(output + copyStepBytes, from + copyStepBytes, copyStepBytes);
        if (length > 2 * copyStepBytes) {
            copySteps<copyStepBytes>(output + 2 * copyStepBytes, from + 2 * copyStepBytes,
                                     matchEnd);
        }
        return matchEnd;
    }
    std::memcpy(output, from, copyWordBytes);
    std::memcpy(output + copyWordBytes, from + copyWordBytes, copyWordBytes);
    copySteps<copyWordBytes>(output + 2 * copyWordBytes, from + 2 * copyWordBytes, matchEnd);
    return matchEnd;
}

// ---- Symbols ----

// One stream's decoding: its bit input and where the output goes. Input that runs out before
// `outputNeeded` bytes have been written is an error; after that, the missing input reads as
// zero bits.
template <class Source>
struct Stream {
    BitInput<Source> input;
    uint8_t* outputStart;
    uint8_t* output;
    uint8_t* outputEnd;
    size_t outputNeeded;
};

template <class Source>
inline bool ranOutEarly(const Stream<Source>& stream) {
    return inputUsedUp(stream.input) &&
           size_t(stream.output - stream.outputStart) < stream.outputNeeded;
}

// One literal/length symbol and what follows it, with every bound tested: 0 to go on,
// deflateEndOfBlock at the end of the block, or an error code. A symbol that uses bits past the
// end of the input is found before it writes anything.
template <class Source>
inline int decodeOneSymbol(Stream<Source>& stream, const HuffmanEntry* literalLengthTable,
                           const HuffmanEntry* distanceTable) {
    BitInput<Source>& input = stream.input;
    int symbol = decodeSymbol(input, literalLengthTable);
    if (ranOutEarly(stream)) {
        return inflateErrorInputEnded;
    }
    if (unsigned(symbol) < unsigned(deflateEndOfBlock)) {
        if (stream.output == stream.outputEnd) {
            return inflateErrorCorruptStream;
        }
        *stream.output++ = uint8_t(symbol);
        return 0;
    }
    if (symbol == deflateEndOfBlock) {
        return deflateEndOfBlock;
    }
    unsigned lengthCode = unsigned(symbol - deflateFirstLengthSymbol);
    if (symbol < 0 || lengthCode >= unsigned(deflateNumLengthCodes)) {
        return inflateErrorCorruptStream;
    }
    unsigned length = lengthBase[lengthCode] + readBits(input, lengthExtraBits[lengthCode]);
    int distanceCode = decodeSymbol(input, distanceTable);
    if (ranOutEarly(stream)) {
        return inflateErrorInputEnded;
    }
    if (unsigned(distanceCode) >= unsigned(deflateNumDistanceCodes)) {
        return inflateErrorCorruptStream;
    }
    unsigned distance =
        distanceBase[distanceCode] + readBits(input, distanceExtraBits[distanceCode]);
    if (ranOutEarly(stream)) {
        return inflateErrorInputEnded;
    }
    if (distance > size_t(stream.output - stream.outputStart) ||
        length > size_t(stream.outputEnd - stream.output)) {
        return inflateErrorCorruptStream;
    }
    stream.output = copyMatch(stream.output, stream.outputEnd, distance, length);
    return 0;
}

// Room the fast loop needs before each round: one refill word of input, and the output of one
// match with the bytes its copy may write past it (more than the literals of a round).
constexpr size_t fastLoopMaxInputBytes = refillWordBytes;
constexpr size_t fastLoopMaxOutputBytes = deflateMaxMatchLength + copyStepBytes - 1;
static_assert(literalsPerRefill <= fastLoopMaxOutputBytes, "the literals of a round fit");
static_assert(maxCopyPastStart <= fastLoopMaxOutputBytes, "a short match's words fit");
// The most bits that one round of the fast loop uses: a whole match, or its literals.
constexpr unsigned maxBitsPerRound = maxSymbolBits;
static_assert(literalsPerRefill * deflateMaxCodeLength <= maxBitsPerRound, "literals use fewer");
static_assert(maxBitsPerRound + deflateMaxCodeLength <= bitBufferBits,
              "the next code is in the buffer before the refill");
static_assert(2 * copyStepBytes <= fastLoopMaxOutputBytes, "a far match's first two steps fit");

// Symbols while a round's input and output surely fit, so that neither the reads nor the writes
// test their bounds: each round tests the margins once. The same bits are read and the same
// bytes written as by decodeOneSymbol (a match's copy may write bytes past it, inside the room,
// that the next symbols overwrite). Returns 0 when it comes near either end, else deflateEndOfBlock
// or an error code.
//
// A round starts with at least minBitsAfterRefill bits held. It decodes one symbol, and after a
// literal up to literalsPerRefill - 1 further literals; then it refills once.
template <class Source>
inline int decodeSymbolsFast(BitInput<Source>& input, uint8_t*& outputPosition,
                             uint8_t* outputStart, uint8_t* outputEnd,
                             const HuffmanEntry* literalLengthTable,
                             const HuffmanEntry* distanceTable) {
    uint64_t bitBuffer = input.bitBuffer;
    unsigned bitCount = input.bitCount;
    const uint8_t* cursor = input.source.cursor;
    const uint8_t* const limit = input.source.limit;
    uint8_t* output = outputPosition;
    auto refillWord = [&] {
        bitBuffer |= loadLittleEndian64(cursor) << bitCount;
        cursor += (bitBufferBits - 1 - bitCount) / 8;
        bitCount |= minBitsAfterRefill;
    };
    auto drop = [&](unsigned count) {
        bitBuffer >>= count;
        bitCount -= count;
    };
    auto isLiteral = [](HuffmanEntry entry) {
        return holdsCode(entry) && entry.value < deflateEndOfBlock;
    };
    // A refill leaves the whole buffer holding the stream's next bits (those above the count
    // too), and a round uses at most maxBitsPerRound of them, so the next round's code is there
    // before the refill: its entry is looked up first, and the look-up need not wait for it.
    auto lookUpNextAndRefill = [&] {
        HuffmanEntry next = lookUpCode(literalLengthTable, bitBuffer);
        refillWord();
        return next;
    };
    int status = 0;
    if (size_t(limit - cursor) >= fastLoopMaxInputBytes) {
        refillWord();
    }
    HuffmanEntry entry = lookUpCode(literalLengthTable, bitBuffer);
    while (size_t(limit - cursor) >= fastLoopMaxInputBytes &&
           size_t(outputEnd - output) >= fastLoopMaxOutputBytes) {
        assert(bitCount >= minBitsAfterRefill);
        if (!holdsCode(entry)) {
            status = inflateErrorCorruptStream;
            break;
        }
        drop(entry.length);
        unsigned symbol = entry.value;
        if (symbol < unsigned(deflateEndOfBlock)) {
            *output++ = uint8_t(symbol);
            static_assert(literalsPerRefill >= 3, "two more literals below");
            entry = lookUpCode(literalLengthTable, bitBuffer);
            if (isLiteral(entry)) {
                drop(entry.length);
                *output++ = uint8_t(entry.value);
                entry = lookUpCode(literalLengthTable, bitBuffer);
                if (isLiteral(entry)) {
                    drop(entry.length);
                    *output++ = uint8_t(entry.value);
                }
            }
            entry = lookUpNextAndRefill();
            continue;
        }
        if (symbol == unsigned(deflateEndOfBlock)) {
            status = deflateEndOfBlock;
            break;
        }
        unsigned lengthCode = symbol - deflateFirstLengthSymbol;
        if (lengthCode >= unsigned(deflateNumLengthCodes)) {
            status = inflateErrorCorruptStream;
            break;
        }
        unsigned lengthExtra = lengthExtraBitsOf(lengthCode);
        unsigned length = lengthBase[lengthCode] + unsigned(lowBits(bitBuffer, lengthExtra));
        drop(lengthExtra);
        HuffmanEntry distanceEntry = lookUpCode(distanceTable, bitBuffer);
        if (!holdsCode(distanceEntry) || distanceEntry.value >= deflateNumDistanceCodes) {
            status = inflateErrorCorruptStream;
            break;
        }
        drop(distanceEntry.length);
        unsigned distanceExtra = distanceExtraBitsOf(distanceEntry.value);
        unsigned distance =
            distanceBase[distanceEntry.value] + unsigned(lowBits(bitBuffer, distanceExtra));
        drop(distanceExtra);
        if (distance > size_t(output - outputStart)) {
            status = inflateErrorCorruptStream;
            break;
        }
        output = copyMatchFast(output, distance, length);
        entry = lookUpNextAndRefill();
    }
    input.bitBuffer = bitBuffer;
    input.bitCount = bitCount;
    input.source.cursor = cursor;
    outputPosition = output;
    return status;
}

// ---- Blocks ----

// LEN bytes straight from the input: first the whole bytes the bit buffer holds, then the
// source's windows with memcpy. Bytes past the end of the input are zeros, once the output the
// caller needs is complete.
template <class Source>
int storedBlock(Stream<Source>& stream) {
    BitInput<Source>& input = stream.input;
    dropBits(input, input.bitCount % 8);        // to a byte boundary
    unsigned length = readBits(input, 16);      // LEN
    unsigned complement = readBits(input, 16);  // NLEN
    if (ranOutEarly(stream)) {
        return inflateErrorInputEnded;
    }
    if (length != (complement ^ 0xFFFF)) {
        return inflateErrorStoredLength;
    }
    if (length > size_t(stream.outputEnd - stream.output)) {
        return inflateErrorCorruptStream;
    }
    assert(input.bitCount % 8 == 0);
    size_t heldBytes = input.bitCount / 8;
    size_t heldInputBytes = heldBytes > input.bytesPastEnd ? heldBytes - input.bytesPastEnd : 0;
    for (; length > 0 && heldInputBytes > 0; --length, --heldInputBytes) {
        *stream.output++ = uint8_t(input.bitBuffer);
        dropBits(input, 8);
    }
    Source& source = input.source;
    if (length > 0 && input.bitCount == 0) {
        // The buffer is empty; what lies above its count is the bytes copied next.
        input.bitBuffer = 0;
        while (length > 0 && (source.cursor != source.limit ||
                              (input.bytesPastEnd == 0 && source.nextWindow()))) {
            size_t available = size_t(source.limit - source.cursor);
            size_t count = available < length ? available : length;
            std::memcpy(stream.output, source.cursor, count);
            stream.output += count;
            source.cursor += count;
            length -= unsigned(count);
        }
    }
    if (length > 0) {
        // The input has ended; what the buffer still holds is zeros laid in past it.
        if (size_t(stream.output - stream.outputStart) < stream.outputNeeded) {
            return inflateErrorInputEnded;
        }
        size_t zerosHeld = input.bitCount / 8 < length ? input.bitCount / 8 : length;
        dropBits(input, unsigned(zerosHeld * 8));
        input.bytesPastEnd += length - zerosHeld;
        std::memset(stream.output, 0, length);
        stream.output += length;
    }
    refill(input);
    return 0;
}

// Reads a dynamic block's code lengths and builds slots 4, 3 and 2 from them.
template <class Source>
int readCodeDefinitions(BitInput<Source>& input) {
    nextTableNumber = firstFreeTableNumber;
    unsigned literalLengthCount =
        readBits(input, deflateLiteralLengthCountBits) + deflateLiteralLengthCountBase;
    unsigned distanceCount = readBits(input, deflateDistanceCountBits) + deflateDistanceCountBase;
    unsigned codeLengthCount =
        readBits(input, deflateCodeLengthCountBits) + deflateCodeLengthCountBase;
    uint8_t codeLengthLengths[deflateNumCodeLengthSymbols] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i) {
        codeLengthLengths[codeLengthOrder[i]] =
            uint8_t(readBits(input, deflateCodeLengthLengthBits));
    }
    if (!buildHuffmanTable(codeLengthSlot, codeLengthLengths, deflateNumCodeLengthSymbols)) {
        return inflateErrorCorruptStream;
    }
    uint8_t lengths[deflateNumLiteralLengthSymbols + deflateNumDistanceSymbols];
    unsigned total = literalLengthCount + distanceCount;
    assert(total <= sizeof lengths);
    unsigned filled = 0;
    const HuffmanEntry* codeLengthTable = huffmanTables[codeLengthSlot];
    while (filled < total) {
        int symbol = decodeSymbol(input, codeLengthTable);
        if (symbol < 0 || symbol >= deflateNumCodeLengthSymbols) {
            return inflateErrorCorruptStream;
        }
        if (symbol < deflateRepeatPreviousLength) {
            lengths[filled++] = uint8_t(symbol);
            continue;
        }
        uint8_t repeated = 0;  // deflateRepeatZeroShort and deflateRepeatZeroLong
        if (symbol == deflateRepeatPreviousLength) {
            if (filled == 0) {
                return inflateErrorCorruptStream;  // nothing to repeat
            }
            repeated = lengths[filled - 1];
        }
        int repeatCode = symbol - deflateRepeatPreviousLength;
        unsigned count =
            repeatCountBase[repeatCode] + readBits(input, repeatCountExtraBits[repeatCode]);
        // A repeat may run from the literal/length lengths into the distance lengths; what runs
        // past the end of both is dropped.
        for (; count > 0 && filled < total; --count) {
            lengths[filled++] = repeated;
        }
    }
    if (!buildHuffmanTable(dynamicLiteralLengthSlot, lengths, int(literalLengthCount)) ||
        !buildHuffmanTable(dynamicDistanceSlot, lengths + literalLengthCount, int(distanceCount))) {
        return inflateErrorCorruptStream;
    }
    return 0;
}

// The hot loop works on local copies of the bit input and the output position: every byte
// written goes through a uint8_t pointer, which may alias any field of the stream, so fields
// would be reloaded after each byte. Away from the ends of input and output the fast loop runs;
// near them, one symbol at a time with every bound tested, and the input's end looked for.
template <class Source>
int huffmanBlock(Stream<Source>& stream, const HuffmanEntry* literalLengthTable,
                 const HuffmanEntry* distanceTable) {
    Stream<Source> local = stream;
    int status = 0;
    while (status == 0) {
        status = decodeSymbolsFast(local.input, local.output, local.outputStart, local.outputEnd,
                                   literalLengthTable, distanceTable);
        if (status == 0) {
            refill(local.input);
            status = decodeOneSymbol(local, literalLengthTable, distanceTable);
        }
    }
    stream = local;
    return status == deflateEndOfBlock ? 0 : status;
}

// Decodes one zlib stream from `source` into [output, outputEnd); returns 0 once the last block
// has ended, or the error code that stopped it. *produced is set to the end of what was
// written. Input that runs out before `outputNeeded` bytes are written stops it with
// inflateErrorInputEnded, found at the symbol that uses the first missing bit; past that point
// the missing input reads as zero bits.
template <class Source>
int inflateStream(Source& source, uint8_t* output, uint8_t* outputEnd, size_t outputNeeded,
                  uint8_t** produced) {
    Stream<Source> stream = {{source, 0, 0, 0}, output, output, outputEnd, outputNeeded};
    BitInput<Source>& input = stream.input;
    refill(input);
    readBits(input, 16);  // CMF and FLG: method, window size, dictionary flag not looked at
    int error = 0;
    for (;;) {
        unsigned finalBlock = readBits(input, 1);  // BFINAL
        unsigned blockType = readBits(input, 2);   // BTYPE
        if (ranOutEarly(stream)) {
            error = inflateErrorInputEnded;
        } else if (blockType == 0) {
            error = storedBlock(stream);
        } else if (blockType == 1) {
            error = huffmanBlock(stream, huffmanTables[fixedLiteralLengthSlot],
                                 huffmanTables[fixedDistanceSlot]);
        } else if (blockType == 2) {
            error = readCodeDefinitions(input);
            if (error == 0 && ranOutEarly(stream)) {
                error = inflateErrorInputEnded;
            }
            if (error == 0) {
                error = huffmanBlock(stream, huffmanTables[dynamicLiteralLengthSlot],
                                     huffmanTables[dynamicDistanceSlot]);
            }
        }
        // BTYPE 3 counts as an empty block.
        if (finalBlock || error != 0) {
            break;
        }
    }
    // The ADLER32 that follows is not looked at.
    source = input.source;
    *produced = stream.output;
    return error;
}

}  // namespace deflateDecoder
