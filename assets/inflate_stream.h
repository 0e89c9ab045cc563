// The DEFLATE decoding loop, a template over its byte source so that each source's byte read is
// inlined into the loop: no call through a pointer per byte. Included by inflate.cpp only.
//
// A Source provides:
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
    uint32_t bitBuffer = 0;
    unsigned emptyBits = 32;

    // Keeps at least 25 bits of input in the buffer, taking one byte at a time.
    void refill() {
        while (emptyBits >= 8) {
            bitBuffer |= uint32_t(source.next()) << (32 - emptyBits);
            emptyBits -= 8;
        }
    }

    void dropBits(unsigned count) {
        bitBuffer >>= count;
        emptyBits += count;
        refill();
    }

    unsigned readBits(unsigned count) {
        unsigned value = bitBuffer & bitMasks[count];
        dropBits(count);
        return value;
    }

    // The symbol of the next code, or -1 when no table entry holds one.
    int decodeSymbol(const HuffmanEntry* table) {
        HuffmanEntry entry = table[bitBuffer & 0xFF];
        if (entry.length == secondLevelMarker) {
            entry = huffmanTables[entry.value][(bitBuffer >> 8) & 0xFF];
        }
        // Unfilled entries (length 0) and markers met a second time are both corrupt input.
        if (uint8_t(entry.length - 1) >= maxCodeLength) {
            return -1;
        }
        dropBits(entry.length);
        return entry.value;
    }
};

template <class Source>
class StreamDecoder {
public:
    StreamDecoder(Source source, uint8_t* output, uint8_t* outputEnd)
        : outputStart_(output), output_(output), outputEnd_(outputEnd) {
        input_.source = source;
    }

    // Decodes the whole stream; 0, or the error code that ended it.
    int run() {
        input_.refill();
        input_.readBits(16);  // CMF and FLG: method, window size, dictionary flag not looked at
        int error = 0;
        for (;;) {
            unsigned finalBlock = input_.readBits(1);  // BFINAL
            unsigned blockType = input_.readBits(2);   // BTYPE
            if (blockType == 0) {
                error = storedBlock();
            } else if (blockType == 1) {
                error = huffmanBlock(huffmanTables[fixedLiteralLengthSlot],
                                     huffmanTables[fixedDistanceSlot]);
            } else if (blockType == 2) {
                error = readCodeDefinitions();
                if (error == 0) {
                    error = huffmanBlock(huffmanTables[dynamicLiteralLengthSlot],
                                         huffmanTables[dynamicDistanceSlot]);
                }
            }
            // BTYPE 3 counts as an empty block.
            if (finalBlock || error != 0) {
                break;
            }
        }
        for (int i = 0; i < 4; ++i) {
            input_.source.next();  // ADLER32, taken from the source itself and not compared
        }
        input_.source.finish();
        return error;
    }

    uint8_t* outputPosition() const { return output_; }

private:
    int storedBlock() {
        // To a byte boundary: the bits left of a partly read byte are dropped.
        if (input_.emptyBits > 0) {
            input_.bitBuffer >>= 8 - input_.emptyBits;
            input_.bitBuffer |= uint32_t(input_.source.next()) << 24;
            input_.emptyBits = 0;
        }
        unsigned length = input_.readBits(16);      // LEN
        unsigned complement = input_.readBits(16);  // NLEN
        if (length != (complement ^ 0xFFFF)) {
            return inflateErrorStoredLength;
        }
        if (length > size_t(outputEnd_ - output_)) {
            return inflateErrorCorruptStream;
        }
        for (unsigned i = 0; i < length; ++i) {
            *output_++ = uint8_t(input_.readBits(8));
        }
        return 0;
    }

    int readCodeDefinitions() {
        nextTableNumber = firstFreeTableNumber;
        unsigned literalLengthCount = input_.readBits(5) + 257;  // HLIT
        unsigned distanceCount = input_.readBits(5) + 1;         // HDIST
        unsigned codeLengthCount = input_.readBits(4) + 4;       // HCLEN
        uint8_t codeLengthLengths[numCodeLengthSymbols] = {};
        for (unsigned i = 0; i < codeLengthCount; ++i) {
            codeLengthLengths[codeLengthOrder[i]] = uint8_t(input_.readBits(3));
        }
        if (!buildHuffmanTable(codeLengthSlot, codeLengthLengths, numCodeLengthSymbols)) {
            return inflateErrorCorruptStream;
        }
        uint8_t lengths[numLiteralLengthSymbols + numDistanceSymbols];
        unsigned total = literalLengthCount + distanceCount;
        unsigned filled = 0;
        const HuffmanEntry* codeLengthTable = huffmanTables[codeLengthSlot];
        while (filled < total) {
            int symbol = input_.decodeSymbol(codeLengthTable);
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
                count = 3 + input_.readBits(2);
            } else if (symbol == 17) {
                count = 3 + input_.readBits(3);
            } else {
                count = 11 + input_.readBits(7);
            }
            // A repeat may run from the literal/length lengths into the distance lengths; what
            // runs past the end of both is dropped.
            for (; count > 0 && filled < total; --count) {
                lengths[filled++] = repeated;
            }
        }
        if (!buildHuffmanTable(dynamicLiteralLengthSlot, lengths, int(literalLengthCount)) ||
            !buildHuffmanTable(dynamicDistanceSlot, lengths + literalLengthCount,
                               int(distanceCount))) {
            return inflateErrorCorruptStream;
        }
        return 0;
    }

    // The hot loop works on local copies of the bit input and the output position: every byte
    // written goes through a uint8_t pointer, which may alias any member, so members would be
    // reloaded after each byte.
    int huffmanBlock(const HuffmanEntry* literalLengthTable, const HuffmanEntry* distanceTable) {
        BitInput<Source> input = input_;
        uint8_t* output = output_;
        uint8_t* const outputStart = outputStart_;
        uint8_t* const outputEnd = outputEnd_;
        int error = 0;
        for (;;) {
            int symbol = input.decodeSymbol(literalLengthTable);
            if (unsigned(symbol) < unsigned(endOfBlock)) {
                if (output == outputEnd) {
                    error = inflateErrorCorruptStream;
                    break;
                }
                *output++ = uint8_t(symbol);
                continue;
            }
            if (symbol == endOfBlock) {
                break;
            }
            unsigned lengthCode = unsigned(symbol - firstLengthSymbol);
            if (symbol < 0 || lengthCode >= unsigned(numLengthCodes)) {
                error = inflateErrorCorruptStream;
                break;
            }
            unsigned length = lengthBase[lengthCode] + input.readBits(lengthExtraBits[lengthCode]);
            int distanceCode = input.decodeSymbol(distanceTable);
            if (unsigned(distanceCode) >= unsigned(numDistanceCodes)) {
                error = inflateErrorCorruptStream;
                break;
            }
            unsigned distance =
                distanceBase[distanceCode] + input.readBits(distanceExtraBits[distanceCode]);
            if (distance > size_t(output - outputStart) || length > size_t(outputEnd - output)) {
                error = inflateErrorCorruptStream;
                break;
            }
            output = copyMatch(output, outputEnd, distance, length);
        }
        input_ = input;
        output_ = output;
        return error;
    }

    BitInput<Source> input_;
    uint8_t* const outputStart_;
    uint8_t* output_;
    uint8_t* const outputEnd_;
};

}  // namespace deflate
