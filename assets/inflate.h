// The DEFLATE decoder: one zlib stream through 8-bit lookup tables kept in 256 numbered slots.
// docs/decoder-tables.md describes the tables with a worked example.
#pragma once

#include <cstddef>
#include <cstdint>

// One entry of a lookup table, indexed by the next 8 input bits (the first bit as bit 0).
//   value:  the decoded symbol; in a marker entry, the slot of the second-level table that the
//           following 8 bits index.
//   length: the whole code's length in bits, 1 to 15, also in second-level tables;
//           255 marks a marker entry; 0 is an entry that no code has filled.
struct HuffmanEntry {
    uint16_t value;
    uint8_t length;
};

constexpr int huffmanTableSize = 256;
constexpr int huffmanSlotCount = 256;
constexpr uint8_t secondLevelMarker = 255;
constexpr uint8_t unfilledEntryLength = 0;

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

// Empties all slots and builds the fixed codes' tables (slots 0, 1 and 5 to 60). False when a
// table cannot be allocated; the slots then still need releaseTables.
bool buildFixedTables();

// Fills the table in `slot` from the canonical code of `lengths` (0 = symbol absent, else 1 to
// 15). False when the code needs a second-level slot above 255 or a table cannot be allocated.
bool buildHuffmanTable(int slot, const uint8_t* lengths, int count);

// Releases every slot's table and leaves all slots empty.
void releaseTables();

// Decodes the zlib stream of a PNG's image data, read through readByte, into
// [output, outputEnd); errors go to recordError. The tables must have been built.
void inflateImageData(uint8_t* output, uint8_t* outputEnd);

// Decodes one zlib stream held in memory into at most `capacity` bytes, with tables of its own
// (built and released here). True when the stream ended without error; *produced counts the
// bytes written either way.
bool inflateBuffer(const uint8_t* input, size_t inputSize, uint8_t* output, size_t capacity,
                   size_t* produced);
