// The lookup tables: the fixed codes' tables and the numbering of second-level tables.
#include <gtest/gtest.h>

#include <vector>

#include "assets/inflate.h"

namespace {

// Checks the two-level Huffman lookup in the global huffmanTables by reading its entries directly.
// The fixture builds the fixed tables before each test and releases them afterwards, because the
// slots and nextTableNumber are shared state that would carry over. Tests of dynamic codes then
// build on top of the fixed tables, with second-level tables numbered from nextTableNumber.
class InflateTablesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(buildFixedTables()); }
    void TearDown() override { releaseTables(); }

    static void expectEntry(int slot, int index, int value, int length) {
        EXPECT_EQ(huffmanTables[slot][index].value, value)
            << "slot " << slot << " [" << index << "]";
        EXPECT_EQ(huffmanTables[slot][index].length, length)
            << "slot " << slot << " [" << index << "]";
    }
};

TEST_F(InflateTablesTest, FixedTablesHoldTheFixedCodes) {
    expectEntry(fixedLiteralLengthSlot, 0x0C, 0, 8);
    // The end-of-block code is seven zero bits, so the eighth index bit is free and both 0x00 and
    // 0x80 must hold it.
    expectEntry(fixedLiteralLengthSlot, 0x00, 256, 7);
    expectEntry(fixedLiteralLengthSlot, 0x80, 256, 7);
    // Symbol 144 has the 9-bit code 110010000; its first eight bits, first arrival lowest, give
    // index 0x13. Length 255 marks a link, and the value is then the second-level slot, 5.
    expectEntry(fixedLiteralLengthSlot, 0x13, 5, 255);
    expectEntry(fixedLiteralLengthSlot, 0xFF, 60, 255);
    expectEntry(fixedDistanceSlot, 1, 16, 5);
    // One bit remains after the prefix, so the two symbols alternate through all 256 entries.
    for (int index = 0; index < 256; index += 2) {
        expectEntry(5, index, 144, 9);
        expectEntry(5, index + 1, 145, 9);
    }
    // The 112 nine-bit codes share 56 prefixes, which take slots 5 to 60.
    EXPECT_EQ(nextTableNumber, 61);
    EXPECT_EQ(firstFreeTableNumber, 61);
    EXPECT_NE(huffmanTables[60], nullptr);
    EXPECT_EQ(huffmanTables[61], nullptr);
}

TEST_F(InflateTablesTest, EveryFixedCodeDecodesToItsSymbol) {
    // RFC 1951 section 3.2.6, each code looked up with its bits in arrival order.
    for (int symbol = 0; symbol < 288; ++symbol) {
        int length = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
        int code = symbol < 144   ? 0x30 + symbol
                   : symbol < 256 ? 0x190 + symbol - 144
                   : symbol < 280 ? symbol - 256
                                  : 0xC0 + symbol - 280;
        unsigned bits = 0;
        for (int i = 0; i < length; ++i) {
            // Codes arrive highest bit first while the index fills from bit 0, so the code is
            // reversed: 0x30 in 8 bits becomes 0x0C.
            bits |= (code >> (length - 1 - i) & 1u) << i;
        }
        HuffmanEntry entry = huffmanTables[fixedLiteralLengthSlot][bits & 0xFF];
        if (entry.length == secondLevelMarker) {
            entry = huffmanTables[entry.value][bits >> 8];
        }
        EXPECT_EQ(entry.value, symbol);
        EXPECT_EQ(entry.length, length);
    }
}

// Symbols 0 to 253 of 8 bits, 254 to 257 of 9: the two 9-bit prefixes get tables 61 and 62.
std::vector<uint8_t> codeWithTwoLongPrefixes() {
    std::vector<uint8_t> lengths(258, 8);
    for (int symbol = 254; symbol < 258; ++symbol) {
        lengths[symbol] = 9;
    }
    return lengths;
}

TEST_F(InflateTablesTest, DynamicTablesAreNumberedFromTheFirstFreeSlotAgainEachBlock) {
    std::vector<uint8_t> lengths = codeWithTwoLongPrefixes();
    for (int block = 0; block < 2; ++block) {
        // Without this reset the second block would number its tables 63 and 64.
        nextTableNumber = firstFreeTableNumber;
        ASSERT_TRUE(buildHuffmanTable(dynamicLiteralLengthSlot, lengths.data(), 258));
        // Prefixes 11111110 and 11111111 in arrival order: indices 0x7F and 0xFF.
        expectEntry(dynamicLiteralLengthSlot, 0x7F, 61, 255);
        expectEntry(dynamicLiteralLengthSlot, 0xFF, 62, 255);
        expectEntry(61, 0, 254, 9);
        expectEntry(61, 1, 255, 9);
        expectEntry(62, 0, 256, 9);
        expectEntry(62, 1, 257, 9);
        EXPECT_EQ(nextTableNumber, 63);
    }
}

TEST_F(InflateTablesTest, CodeNeedingASlotAbove255IsRefused) {
    std::vector<uint8_t> lengths = codeWithTwoLongPrefixes();
    // The first long prefix takes slot 255; the second would need 256.
    nextTableNumber = 255;
    EXPECT_FALSE(buildHuffmanTable(dynamicLiteralLengthSlot, lengths.data(), 258));
    EXPECT_EQ(nextTableNumber, 256);
}

TEST_F(InflateTablesTest, LengthAbove15IsRefused) {
    std::vector<uint8_t> lengths = {1, 16};
    EXPECT_FALSE(buildHuffmanTable(dynamicDistanceSlot, lengths.data(), 2));
}

TEST(InflateTablesLifecycleTest, ReleaseEmptiesEverySlot) {
    ASSERT_TRUE(buildFixedTables());
    releaseTables();
    for (HuffmanEntry* table : huffmanTables) {
        EXPECT_EQ(table, nullptr);
    }
}

}  // namespace
