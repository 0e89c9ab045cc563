#include "assets/inflate.h"

#include <cstdlib>

#include "assets/inflate_stream.h"
#include "assets/png_input.h"

HuffmanEntry* huffmanTables[huffmanSlotCount];
int nextTableNumber;
int firstFreeTableNumber;

namespace {

// Slot number of the second-level table given to each 8-bit prefix in the build under way.
int prefixMap[huffmanTableSize];

// Tables start with every entry unfilled, so a code that no entry holds is seen as such.
HuffmanEntry* newTable() {
    return static_cast<HuffmanEntry*>(std::calloc(huffmanTableSize, sizeof(HuffmanEntry)));
}

unsigned reverseBits(unsigned code, unsigned length) {
    unsigned reversed = 0;
    for (unsigned i = 0; i < length; ++i) {
        reversed = reversed << 1 | (code >> i & 1);
    }
    return reversed;
}

// The image data's byte source: the PNG reader's readByte with its fast path copied into the
// decoding loop; the cursor lives in a register and goes back to the reader at each boundary.
struct PngByteSource {
    const uint8_t* cursor;
    const uint8_t* limit;

    uint8_t next() {
        if (cursor < limit) {
            return *cursor++;
        }
        pngState.cursor = cursor;
        int byte = readByteAtBoundary();
        cursor = pngState.cursor;
        limit = pngState.readLimit;
        return uint8_t(byte);
    }
    void finish() { pngState.cursor = cursor; }
};

// A zlib stream in memory; zeros once it is used up, as the PNG reader gives.
struct BufferByteSource {
    const uint8_t* cursor;
    const uint8_t* limit;

    uint8_t next() { return cursor < limit ? *cursor++ : 0; }
    void finish() {}
};

}  // namespace

bool buildHuffmanTable(int slot, const uint8_t* lengths, int count) {
    HuffmanEntry* table = huffmanTables[slot];
    unsigned lengthCounts[deflate::maxCodeLength + 1] = {};
    for (int symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] > deflate::maxCodeLength) {
            return false;
        }
        ++lengthCounts[lengths[symbol]];
    }
    // Canonical codes, RFC 1951 section 3.2.2: the first code of each length.
    unsigned nextCode[deflate::maxCodeLength + 1] = {};
    lengthCounts[0] = 0;
    unsigned code = 0;
    for (int length = 1; length <= deflate::maxCodeLength; ++length) {
        code = (code + lengthCounts[length - 1]) << 1;
        nextCode[length] = code;
    }
    for (int& prefix : prefixMap) {
        prefix = -1;
    }
    for (int symbol = 0; symbol < count; ++symbol) {
        unsigned length = lengths[symbol];
        if (length == 0) {
            continue;
        }
        // Indexed in the order the bits arrive: the code's first bit becomes bit 0. An
        // over-subscribed code runs out of its length; only its low bits are kept.
        unsigned reversed = reverseBits(nextCode[length]++, length);
        HuffmanEntry entry = {uint16_t(symbol), uint8_t(length)};
        if (length <= 8) {
            for (unsigned i = reversed; i < unsigned(huffmanTableSize); i += 1u << length) {
                table[i] = entry;
            }
            continue;
        }
        unsigned prefix = reversed & 0xFF;
        if (prefixMap[prefix] == -1) {
            if (nextTableNumber >= huffmanSlotCount) {
                return false;
            }
            // A table left by an earlier dynamic block of this decode is taken over as it is.
            if (!huffmanTables[nextTableNumber] && !(huffmanTables[nextTableNumber] = newTable())) {
                return false;
            }
            prefixMap[prefix] = nextTableNumber++;
        }
        table[prefix] = {uint16_t(prefixMap[prefix]), secondLevelMarker};
        HuffmanEntry* secondLevel = huffmanTables[prefixMap[prefix]];
        for (unsigned i = reversed >> 8; i < unsigned(huffmanTableSize); i += 1u << (length - 8)) {
            secondLevel[i] = entry;
        }
    }
    return true;
}

bool buildFixedTables() {
    releaseTables();
    for (int slot = 0; slot < firstSecondLevelSlot; ++slot) {
        if (!(huffmanTables[slot] = newTable())) {
            return false;
        }
    }
    nextTableNumber = firstSecondLevelSlot;
    // RFC 1951 section 3.2.6.
    uint8_t lengths[deflate::numLiteralLengthSymbols];
    for (int symbol = 0; symbol < deflate::numLiteralLengthSymbols; ++symbol) {
        lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    if (!buildHuffmanTable(fixedLiteralLengthSlot, lengths, deflate::numLiteralLengthSymbols)) {
        return false;
    }
    for (int symbol = 0; symbol < deflate::numDistanceSymbols; ++symbol) {
        lengths[symbol] = 5;
    }
    if (!buildHuffmanTable(fixedDistanceSlot, lengths, deflate::numDistanceSymbols)) {
        return false;
    }
    firstFreeTableNumber = nextTableNumber;
    return true;
}

void releaseTables() {
    for (HuffmanEntry*& table : huffmanTables) {
        std::free(table);
        table = nullptr;
    }
}

void inflateImageData(uint8_t* output, uint8_t* outputEnd) {
    uint8_t* produced = nullptr;
    int error = deflate::inflateStream(PngByteSource{pngState.cursor, pngState.readLimit}, output,
                                       outputEnd, &produced);
    if (error != 0) {
        recordError(error);
    }
}

bool inflateBuffer(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                   size_t* produced) {
    *produced = 0;
    bool built = buildFixedTables();
    int error = 0;
    if (built) {
        uint8_t* end = output;
        error = deflate::inflateStream(BufferByteSource{input, input + inputSize}, output,
                                       output + capacity, &end);
        *produced = size_t(end - output);
    }
    releaseTables();
    return built && error == 0;
}
