// The DEFLATE decoding loop, a template over its byte source so that each source's byte read is
// inlined into the loop: no call through a pointer per byte. Included by inflate.cpp only.
//
// A Source provides:
//   const uint8_t* cursor, *limit;  bytes in [cursor, limit) may be read directly
//   uint8_t next();       the next input byte, 0 once the input is exhausted
//   void finish();        called once when the stream is done
#pragma once

#include <cstdint>
#include <cstring>

#include "assets/decode_errors.h"
#include "assets/inflate.h"

namespace deflate {

constexpr int maxCodeLength = 15;
constexpr int numLiteralLengthSymbols = 288;
constexpr int numDistanceSymbols = 32;
constexpr int numCodeLengthSymbols = 19;
constexpr int endOfBlock = 256;
constexpr int firstLengthSymbol = 257;
constexpr int numLengthCodes = 29;    // 257 to 285
constexpr int numDistanceCodes = 30;  // 0 to 29

// RFC 1951 section 3.2.5.
inline constexpr uint16_t lengthBase[numLengthCodes] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                        15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                        67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr uint8_t lengthExtraBits[numLengthCodes] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr uint16_t distanceBase[numDistanceCodes] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr uint8_t distanceExtraBits[numDistanceCodes] = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// RFC 1951 section 3.2.7: the order in which code-length code lengths are stored.
inline constexpr uint8_t codeLengthOrder[numCodeLengthSymbols] = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
inline constexpr uint32_t bitMasks[17] = {0x0,   0x1,    0x3,    0x7,    0xF,   0x1F,
                                          0x3F,  0x7F,   0xFF,   0x1FF,  0x3FF, 0x7FF,
                                          0xFFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

// Copies a match one byte after the other in increasing order, as the format defines it, but
// moves 8 bytes at a time where that gives the same bytes: a distance of 8 or more never reads
// a byte of the same 8-byte step. Such steps may write up to 7 bytes past the match, so they run
// only where the buffer has that room; the next symbol overwrites those bytes.
inline uint8_t* copyMatch(uint8_t* output, const uint8_t* outputEnd, unsigned distance,
                          unsigned length) {
    const uint8_t* from = output - distance;
    uint8_t* matchEnd = output + length;
    if (size_t(outputEnd - matchEnd) >= 8) {
        if (distance >= 8) {
            do {
                std::memcpy(output, from, 8);
                output += 8;
                from += 8;
            } while (output < matchEnd);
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

// The bit input: `bitBuffer` takes input bits from its low end (the next bit of the stream is
// bit 0); `emptyBits` counts the positions at its top that hold no input.
template <class Source>
struct BitInput {
    Source source;
    uint32_t bitBuffer;
    unsigned emptyBits;
};

// Keeps at least 25 bits of input in the buffer, taking one byte at a time.
template <class Source>
inline void refill(BitInput<Source>& input) {
    while (input.emptyBits >= 8) {
        input.bitBuffer |= uint32_t(input.source.next()) << (32 - input.emptyBits);
        input.emptyBits -= 8;
    }
}

template <class Source>
inline void dropBits(BitInput<Source>& input, unsigned count) {
    input.bitBuffer >>= count;
    input.emptyBits += count;
    refill(input);
}

template <class Source>
inline unsigned readBits(BitInput<Source>& input, unsigned count) {
    unsigned value = input.bitBuffer & bitMasks[count];
    dropBits(input, count);
    return value;
}

// The symbol of the next code, or -1 when no table entry holds one.
template <class Source>
inline int decodeSymbol(BitInput<Source>& input, const HuffmanEntry* table) {
    HuffmanEntry entry = table[input.bitBuffer & 0xFF];
    if (entry.length == secondLevelMarker) {
        entry = huffmanTables[entry.value][(input.bitBuffer >> 8) & 0xFF];
    }
    // Unfilled entries (length 0) and markers met a second time are both corrupt input.
    if (uint8_t(entry.length - 1) >= maxCodeLength) {
        return -1;
    }
    dropBits(input, entry.length);
    return entry.value;
}

// One literal/length symbol and what follows it, with every bound tested: 0 to go on,
// endOfBlock at the end of the block, or an error code.
template <class Source>
inline int decodeOneSymbol(BitInput<Source>& input, uint8_t*& output, uint8_t* outputStart,
                           uint8_t* outputEnd, const HuffmanEntry* literalLengthTable,
                           const HuffmanEntry* distanceTable) {
    int symbol = decodeSymbol(input, literalLengthTable);
    if (unsigned(symbol) < unsigned(endOfBlock)) {
        if (output == outputEnd) {
            return inflateErrorCorruptStream;
        }
        *output++ = uint8_t(symbol);
        return 0;
    }
    if (symbol == endOfBlock) {
        return endOfBlock;
    }
    unsigned lengthCode = unsigned(symbol - firstLengthSymbol);
    if (symbol < 0 || lengthCode >= unsigned(numLengthCodes)) {
        return inflateErrorCorruptStream;
    }
    unsigned length = lengthBase[lengthCode] + readBits(input, lengthExtraBits[lengthCode]);
    int distanceCode = decodeSymbol(input, distanceTable);
    if (unsigned(distanceCode) >= unsigned(numDistanceCodes)) {
        return inflateErrorCorruptStream;
    }
    unsigned distance =
        distanceBase[distanceCode] + readBits(input, distanceExtraBits[distanceCode]);
    if (distance > size_t(output - outputStart) || length > size_t(outputEnd - output)) {
        return inflateErrorCorruptStream;
    }
    output = copyMatch(output, outputEnd, distance, length);
    return 0;
}

// Input one symbol may take at most: a 15-bit code, 5 extra bits, a 15-bit distance code and 13
// extra bits are 48 bits, and the refills after them look at up to 4 bytes more.
constexpr size_t maxSymbolInputBytes = 12;
// Output one symbol may write, with the 7 bytes a match copy may run over.
constexpr size_t maxSymbolOutputBytes = 258 + 8;

// Symbols while a whole symbol's input and output surely fit, so that neither the byte reads
// nor the writes test their bounds; the same bits are read and the same bytes written as by
// decodeOneSymbol. Returns 0 when it comes near either end, else endOfBlock or an error code.
//
// Two things keep the chain from one symbol to the next short. The refill lays in the next four
// bytes above the held bits and counts in only the whole ones, instead of a loop whose number of
// rounds depends on the data: a byte cut off at the top is laid in again, at the same position,
// by the next refill, and its spare bits are never read (codes and fields look only at held
// bits). And the next first-level entry is looked up before the refill: at least 10 bits are
// still held then, and the refill never changes the low 8.
template <class Source>
inline int decodeSymbolsFast(BitInput<Source>& input, uint8_t*& outputPosition,
                             uint8_t* outputStart, uint8_t* outputEnd,
                             const HuffmanEntry* literalLengthTable,
                             const HuffmanEntry* distanceTable) {
    uint32_t bitBuffer = input.bitBuffer;
    unsigned emptyBits = input.emptyBits;
    const uint8_t* cursor = input.source.cursor;
    const uint8_t* const limit = input.source.limit;
    uint8_t* output = outputPosition;
    auto refillFast = [&] {
        uint64_t incoming = uint64_t(cursor[0]) | uint64_t(cursor[1]) << 8 |
                            uint64_t(cursor[2]) << 16 | uint64_t(cursor[3]) << 24;
        bitBuffer |= uint32_t(incoming << (32 - emptyBits));
        cursor += emptyBits >> 3;
        emptyBits &= 7;
    };
    auto dropFast = [&](unsigned count) {
        bitBuffer >>= count;
        emptyBits += count;
    };
    auto readFast = [&](unsigned count) {
        unsigned value = bitBuffer & bitMasks[count];
        dropFast(count);
        refillFast();
        return value;
    };
    int status = 0;
    HuffmanEntry entry = literalLengthTable[bitBuffer & 0xFF];
    while (size_t(limit - cursor) >= maxSymbolInputBytes &&
           size_t(outputEnd - output) >= maxSymbolOutputBytes) {
        if (entry.length == secondLevelMarker) {
            entry = huffmanTables[entry.value][(bitBuffer >> 8) & 0xFF];
        }
        if (uint8_t(entry.length - 1) >= maxCodeLength) {
            status = inflateErrorCorruptStream;
            break;
        }
        dropFast(entry.length);
        unsigned symbol = entry.value;
        if (symbol < unsigned(endOfBlock)) {
            entry = literalLengthTable[bitBuffer & 0xFF];
            refillFast();
            *output++ = uint8_t(symbol);
            continue;
        }
        refillFast();
        if (symbol == unsigned(endOfBlock)) {
            status = endOfBlock;
            break;
        }
        unsigned lengthCode = symbol - firstLengthSymbol;
        if (lengthCode >= unsigned(numLengthCodes)) {
            status = inflateErrorCorruptStream;
            break;
        }
        // The length's extra bits (5 at most) and the distance code (15 at most) both fit in
        // the 25 bits held after the refill above, so one refill serves the two.
        unsigned lengthExtra = bitBuffer & bitMasks[lengthExtraBits[lengthCode]];
        dropFast(lengthExtraBits[lengthCode]);
        unsigned length = lengthBase[lengthCode] + lengthExtra;
        HuffmanEntry distanceEntry = distanceTable[bitBuffer & 0xFF];
        if (distanceEntry.length == secondLevelMarker) {
            distanceEntry = huffmanTables[distanceEntry.value][(bitBuffer >> 8) & 0xFF];
        }
        if (uint8_t(distanceEntry.length - 1) >= maxCodeLength ||
            distanceEntry.value >= numDistanceCodes) {
            status = inflateErrorCorruptStream;
            break;
        }
        dropFast(distanceEntry.length);
        refillFast();
        unsigned distance =
            distanceBase[distanceEntry.value] + readFast(distanceExtraBits[distanceEntry.value]);
        if (distance > size_t(output - outputStart)) {
            status = inflateErrorCorruptStream;
            break;
        }
        output = copyMatch(output, outputEnd, distance, length);
        entry = literalLengthTable[bitBuffer & 0xFF];
    }
    input.bitBuffer = bitBuffer;
    input.emptyBits = emptyBits;
    input.source.cursor = cursor;
    outputPosition = output;
    return status;
}

// One stream's decoding: its bit input and where the output goes.
template <class Source>
struct Stream {
    BitInput<Source> input;
    uint8_t* outputStart;
    uint8_t* output;
    uint8_t* outputEnd;
};

template <class Source>
int storedBlock(Stream<Source>& stream) {
    BitInput<Source>& input = stream.input;
    // To a byte boundary: the bits left of a partly read byte are dropped.
    if (input.emptyBits > 0) {
        input.bitBuffer >>= 8 - input.emptyBits;
        input.bitBuffer |= uint32_t(input.source.next()) << 24;
        input.emptyBits = 0;
    }
    unsigned length = readBits(input, 16);      // LEN
    unsigned complement = readBits(input, 16);  // NLEN
    if (length != (complement ^ 0xFFFF)) {
        return inflateErrorStoredLength;
    }
    if (length > size_t(stream.outputEnd - stream.output)) {
        return inflateErrorCorruptStream;
    }
    for (unsigned i = 0; i < length; ++i) {
        *stream.output++ = uint8_t(readBits(input, 8));
    }
    return 0;
}

// Reads a dynamic block's code lengths and builds slots 4, 3 and 2 from them.
template <class Source>
int readCodeDefinitions(BitInput<Source>& input) {
    nextTableNumber = firstFreeTableNumber;
    unsigned literalLengthCount = readBits(input, 5) + 257;  // HLIT
    unsigned distanceCount = readBits(input, 5) + 1;         // HDIST
    unsigned codeLengthCount = readBits(input, 4) + 4;       // HCLEN
    uint8_t codeLengthLengths[numCodeLengthSymbols] = {};
    for (unsigned i = 0; i < codeLengthCount; ++i) {
        codeLengthLengths[codeLengthOrder[i]] = uint8_t(readBits(input, 3));
    }
    if (!buildHuffmanTable(codeLengthSlot, codeLengthLengths, numCodeLengthSymbols)) {
        return inflateErrorCorruptStream;
    }
    uint8_t lengths[numLiteralLengthSymbols + numDistanceSymbols];
    unsigned total = literalLengthCount + distanceCount;
    unsigned filled = 0;
    const HuffmanEntry* codeLengthTable = huffmanTables[codeLengthSlot];
    while (filled < total) {
        int symbol = decodeSymbol(input, codeLengthTable);
        if (symbol < 0 || symbol >= numCodeLengthSymbols) {
            return inflateErrorCorruptStream;
        }
        if (symbol < 16) {
            lengths[filled++] = uint8_t(symbol);
            continue;
        }
        uint8_t repeated = 0;
        unsigned count = 0;
        if (symbol == 16) {
            if (filled == 0) {
                return inflateErrorCorruptStream;  // nothing to repeat
            }
            repeated = lengths[filled - 1];
            count = 3 + readBits(input, 2);
        } else if (symbol == 17) {
            count = 3 + readBits(input, 3);
        } else {
            count = 11 + readBits(input, 7);
        }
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
// near them, one symbol at a time with every bound tested.
template <class Source>
int huffmanBlock(Stream<Source>& stream, const HuffmanEntry* literalLengthTable,
                 const HuffmanEntry* distanceTable) {
    BitInput<Source> input = stream.input;
    uint8_t* output = stream.output;
    uint8_t* const outputStart = stream.outputStart;
    uint8_t* const outputEnd = stream.outputEnd;
    int status = 0;
    while (status == 0) {
        status = decodeSymbolsFast(input, output, outputStart, outputEnd, literalLengthTable,
                                   distanceTable);
        if (status == 0) {
            status = decodeOneSymbol(input, output, outputStart, outputEnd, literalLengthTable,
                                     distanceTable);
        }
    }
    stream.input = input;
    stream.output = output;
    return status == endOfBlock ? 0 : status;
}

// Decodes one zlib stream from `source` into [output, outputEnd); returns 0, or the error code
// that ended it. *produced is set to the end of what was written.
template <class Source>
int inflateStream(Source source, uint8_t* output, uint8_t* outputEnd, uint8_t** produced) {
    Stream<Source> stream = {{source, 0, 32}, output, output, outputEnd};
    BitInput<Source>& input = stream.input;
    refill(input);
    readBits(input, 16);  // CMF and FLG: method, window size, dictionary flag not looked at
    int error = 0;
    for (;;) {
        unsigned finalBlock = readBits(input, 1);  // BFINAL
        unsigned blockType = readBits(input, 2);   // BTYPE
        if (blockType == 0) {
            error = storedBlock(stream);
        } else if (blockType == 1) {
            error = huffmanBlock(stream, huffmanTables[fixedLiteralLengthSlot],
                                 huffmanTables[fixedDistanceSlot]);
        } else if (blockType == 2) {
            error = readCodeDefinitions(input);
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
    for (int i = 0; i < 4; ++i) {
        input.source.next();  // ADLER32, taken from the source itself and not compared
    }
    input.source.finish();
    *produced = stream.output;
    return error;
}

}  // namespace deflate
