#include "assets/inflate.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "assets/inflate_stream.h"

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

// Each byte with its bits in the opposite order.
struct ByteReversal {
    uint8_t of[256];
};
constexpr ByteReversal makeByteReversal() {
    ByteReversal table = {};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            table.of[byte] |= uint8_t((byte >> bit & 1) << (7 - bit));
        }
    }
    return table;
}
constexpr ByteReversal byteReversal = makeByteReversal();

// The low `length` bits of `code` in the opposite order; codes are at most 16 bits.
unsigned reverseBits(unsigned code, unsigned length) {
    unsigned reversed16 =
        unsigned(byteReversal.of[code & 0xFF]) << 8 | byteReversal.of[code >> 8 & 0xFF];
    return reversed16 >> (16 - length);
}

// A zlib stream in memory: one window, the whole of it.
struct BufferByteSource {
    const uint8_t* cursor;
    const uint8_t* limit;

    bool nextWindow() { return false; }
};

}  // namespace

bool buildHuffmanTable(int slot, const uint8_t* lengths, int count) {
    assert(slot >= 0 && slot < firstSecondLevelSlot && huffmanTables[slot]);
    assert(count >= 0 && count <= deflateNumLiteralLengthSymbols);
    assert(nextTableNumber >= firstSecondLevelSlot);
    HuffmanEntry* table = huffmanTables[slot];
    unsigned lengthCounts[deflateMaxCodeLength + 1] = {};
    for (int symbol = 0; symbol < count; ++symbol) {
        if (lengths[symbol] > deflateMaxCodeLength) {
            return false;
        }
        ++lengthCounts[lengths[symbol]];
    }
    // Canonical codes, RFC 1951 section 3.2.2: the first code of each length.
    unsigned nextCode[deflateMaxCodeLength + 1] = {};
    lengthCounts[0] = 0;
    unsigned code = 0;
    for (int length = 1; length <= deflateMaxCodeLength; ++length) {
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
        if (length <= unsigned(huffmanTableBits)) {
            for (unsigned i = reversed; i < unsigned(huffmanTableSize); i += 1u << length) {
                table[i] = entry;
            }
            continue;
        }
        unsigned prefix = reversed & huffmanIndexMask;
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
        assert(prefixMap[prefix] >= firstSecondLevelSlot && prefixMap[prefix] < huffmanSlotCount);
        table[prefix] = {uint16_t(prefixMap[prefix]), secondLevelMarker};
        HuffmanEntry* secondLevel = huffmanTables[prefixMap[prefix]];
        for (unsigned i = reversed >> huffmanTableBits; i < unsigned(huffmanTableSize);
             i += 1u << (length - huffmanTableBits)) {
            secondLevel[i] = entry;
        }
    }
    return true;
}

namespace {

// The fixed codes' tables never change: the first build keeps them (slots 0 to keptTableCount - 1,
// with 2 to 4 unfilled) in one block, and every later decode's slots 0, 1 and 5 to 60 point into
// it. No decode writes them: dynamic blocks fill slots 2 to 4 and those from the first free
// number on. Allocating, copying and freeing 58 tables per stream was most of the cost of a
// small stream.
using HuffmanTable = HuffmanEntry[huffmanTableSize];
HuffmanTable* keptFixedTables;
int keptTableCount;

bool isKeptFixedTable(const HuffmanEntry* table) {
    uintptr_t address = uintptr_t(table);
    uintptr_t keptStart = uintptr_t(keptFixedTables);
    return keptFixedTables && address >= keptStart &&
           address < keptStart + size_t(keptTableCount) * sizeof(HuffmanTable);
}

void pointSlotsAtKeptFixedTables() {
    for (int slot = 0; slot < keptTableCount; ++slot) {
        if (slot != dynamicDistanceSlot && slot != dynamicLiteralLengthSlot &&
            slot != codeLengthSlot) {
            huffmanTables[slot] = keptFixedTables[slot];
        }
    }
    nextTableNumber = keptTableCount;
}

// Moves the tables just built into the kept block; false when it cannot be allocated, and the
// slots then keep tables of their own.
bool keepFixedTables() {
    keptFixedTables =
        static_cast<HuffmanTable*>(std::calloc(size_t(nextTableNumber), sizeof(HuffmanTable)));
    if (!keptFixedTables) {
        return false;
    }
    for (int slot = 0; slot < nextTableNumber; ++slot) {
        if (slot == fixedDistanceSlot || slot == fixedLiteralLengthSlot ||
            slot >= firstSecondLevelSlot) {
            std::memcpy(keptFixedTables[slot], huffmanTables[slot], sizeof(HuffmanTable));
            std::free(huffmanTables[slot]);
        }
    }
    keptTableCount = nextTableNumber;
    pointSlotsAtKeptFixedTables();
    return true;
}

bool buildFixedTablesFromTheirLengths() {
    for (int slot : {fixedDistanceSlot, fixedLiteralLengthSlot}) {
        if (!(huffmanTables[slot] = newTable())) {
            return false;
        }
    }
    // RFC 1951 section 3.2.6.
    uint8_t lengths[deflateNumLiteralLengthSymbols];
    for (int symbol = 0; symbol < deflateNumLiteralLengthSymbols; ++symbol) {
        lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    if (!buildHuffmanTable(fixedLiteralLengthSlot, lengths, deflateNumLiteralLengthSymbols)) {
        return false;
    }
    for (int symbol = 0; symbol < deflateNumDistanceSymbols; ++symbol) {
        lengths[symbol] = 5;
    }
    return buildHuffmanTable(fixedDistanceSlot, lengths, deflateNumDistanceSymbols);
}

}  // namespace

bool buildFixedTables() {
    releaseTables();
    for (int slot : {dynamicDistanceSlot, dynamicLiteralLengthSlot, codeLengthSlot}) {
        if (!(huffmanTables[slot] = newTable())) {
            return false;
        }
    }
    nextTableNumber = firstSecondLevelSlot;
    if (keptFixedTables) {
        pointSlotsAtKeptFixedTables();
    } else {
        if (!buildFixedTablesFromTheirLengths()) {
            return false;
        }
        keepFixedTables();
    }
    firstFreeTableNumber = nextTableNumber;
    return true;
}

void releaseTables() {
    for (HuffmanEntry*& table : huffmanTables) {
        if (!isKeptFixedTable(table)) {
            std::free(table);
        }
        table = nullptr;
    }
}

int inflateZlibStream(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                      size_t* produced) {
    *produced = 0;
    int error = decodeErrorNoMemory;
    if (buildFixedTables()) {
        BufferByteSource source = {input, input + inputSize};
        uint8_t* end = output;
        // Every byte may be wanted: input that ends before the last block does is an error.
        error = deflateDecoder::inflateStream(source, output, output + capacity, SIZE_MAX, &end);
        *produced = size_t(end - output);
    }
    releaseTables();
    return error;
}

bool inflateBuffer(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                   size_t* produced) {
    return inflateZlibStream(input, inputSize, output, capacity, produced) == 0;
}
