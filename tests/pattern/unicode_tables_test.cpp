/*
 * Compares the constant Unicode tables with rules on their shape and with hand-picked rows. The
 * checks go from single-character records, through the large runs stored as ranges, to named
 * blocks and script ranges. Shape tests walk a whole table and compare neighbours, while sample
 * tests pin exact values, so a table that is well ordered but holds wrong values still fails. The
 * tests only read the tables and share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "unicode/unicode_tables.h"

namespace olk {
namespace {

// Comparing neighbours is enough: strict ascent rules out duplicates too, and with both end
// records pinned no code point can lie outside 0..kLastRecordCodePoint.
TEST(CharRecords, AscendStrictlyWithinTheRecordedSpan) {
    EXPECT_EQ(kCharRecords[0].codePoint, 0);
    EXPECT_EQ(kCharRecords[kCharRecordCount - 1].codePoint, kLastRecordCodePoint);
    for (int32_t i = 1; i < kCharRecordCount; ++i) {
        ASSERT_LT(kCharRecords[i - 1].codePoint, kCharRecords[i].codePoint) << "record " << i;
    }
}

// Records and ranges must stay disjoint, so that a code point gets its properties from one table.
// Both range ends are inclusive: a record at 0x3400 or at 0x4DB5 would fail.
TEST(CharRecords, NoneFallsInsideABlockRange) {
    for (const UnicodeRecord& record : kCharRecords) {
        for (const UnicodeBlockRange& range : kBlockRanges) {
            ASSERT_FALSE(record.codePoint >= range.first && record.codePoint <= range.last)
                << std::hex << record.codePoint;
        }
    }
}

// A popcount of 1 rejects a missing category as well as two at once. The letter value 0x0082, for
// instance, has two bits set, and one must fall under each mask.
TEST(CharRecords, PropertyBitsHoldOneMajorAndOneSubcategoryBit) {
    for (const UnicodeRecord& record : kCharRecords) {
        const int32_t major = record.propertyBits & kMajorCategoryBits;
        const int32_t sub = record.propertyBits & kSubcategoryBits;
        ASSERT_EQ(__builtin_popcount(major), 1) << std::hex << record.codePoint;
        ASSERT_EQ(__builtin_popcount(sub), 1) << std::hex << record.codePoint;
    }
}

TEST(CharRecords, SampleRecords) {
    struct Case {
        // Zero in upper or lower means no mapping: U+0041 has only the lower form 0x61, while
        // titlecase U+01C5 has both 0x1C4 and 0x1C6.
        int32_t codePoint, bits, upper, lower;
    };
    const Case cases[] = {
        {0x0000, 0x2001, 0, 0},         // Cc
        {0x0020, 0x0201, 0, 0},         // Zs
        {0x0041, 0x0082, 0, 0x61},      // Lu
        {0x0061, 0x0081, 0x41, 0},      // Ll
        {0x00AA, 0x0081, 0, 0},         // Ll in this version
        {0x05D0, 0x0090, 0, 0},         // Lo
        {0x0130, 0x0082, 0, 0x69},      // dotted capital I lowers to i
        {0x01C5, 0x0084, 0x1C4, 0x1C6},  // Lt
        {0x02B0, 0x0088, 0, 0},         // Lm
        {0x0301, 0x0101, 0, 0},         // Mn
        {0x0903, 0x0102, 0, 0},         // Mc
        {0x20DD, 0x0104, 0, 0},         // Me
        {0x2028, 0x0202, 0, 0},         // Zl
        {0x2029, 0x0204, 0, 0},         // Zp
        {0x00AD, 0x2002, 0, 0},         // Cf
        {0x0030, 0x0801, 0, 0},         // Nd
        {0x2160, 0x0802, 0, 0x2170},    // Nl
        {0x00B2, 0x0804, 0, 0},         // No
        {0x002D, 0x1001, 0, 0},         // Pd
        {0x0028, 0x1002, 0, 0},         // Ps
        {0x0029, 0x1004, 0, 0},         // Pe
        {0x00AB, 0x1008, 0, 0},         // Pi
        {0x00BB, 0x1010, 0, 0},         // Pf
        {0x005F, 0x1020, 0, 0},         // Pc
        {0x0021, 0x1040, 0, 0},         // Po
        {0x002B, 0x0401, 0, 0},         // Sm
        {0x0024, 0x0402, 0, 0},         // Sc
        {0x005E, 0x0404, 0, 0},         // Sk
        {0x00A6, 0x0408, 0, 0},         // So
        {0x10400, 0x0082, 0, 0x10428},  // beyond the first plane
        {0xE01EF, 0x0101, 0, 0},
    };
    for (const Case& c : cases) {
        const UnicodeRecord* found = nullptr;
        // A plain scan finds the record without relying on the table's order.
        for (const UnicodeRecord& record : kCharRecords) {
            if (record.codePoint == c.codePoint) found = &record;
        }
        // Has to be an ASSERT, because the lines below dereference found.
        ASSERT_NE(found, nullptr) << std::hex << c.codePoint;
        EXPECT_EQ(found->propertyBits, c.bits) << std::hex << c.codePoint;
        EXPECT_EQ(found->upper, c.upper) << std::hex << c.codePoint;
        EXPECT_EQ(found->lower, c.lower) << std::hex << c.codePoint;
    }
}

TEST(BlockRanges, HoldTheTenLargeRuns) {
    // Sizing the array by kBlockRangeCount ties it to the table: a count below ten does not
    // compile, and a larger one leaves zeroed rows that are then compared as well.
    const UnicodeBlockRange expected[kBlockRangeCount] = {
        {0x3400, 0x4DB5, 0x90},     {0x4E00, 0x9FC3, 0x90},     {0xAC00, 0xD7A3, 0x90},   {0xD800, 0xDB7F, 0x2008},
        {0xDB80, 0xDBFF, 0x2008},   {0xDC00, 0xDFFF, 0x2008},   {0xE000, 0xF8FF, 0x2004}, {0x20000, 0x2A6D6, 0x90},
        {0xF0000, 0xFFFFD, 0x2004}, {0x100000, 0x10FFFD, 0x2004},
    };
    for (int32_t i = 0; i < kBlockRangeCount; ++i) {
        EXPECT_EQ(kBlockRanges[i].first, expected[i].first) << i;
        EXPECT_EQ(kBlockRanges[i].last, expected[i].last) << i;
        EXPECT_EQ(kBlockRanges[i].propertyBits, expected[i].propertyBits) << i;
    }
}

TEST(UnicodeBlocks, NamesAreZeroPaddedAndSpansAscend) {
    for (int32_t i = 0; i < kUnicodeBlockCount; ++i) {
        const UnicodeBlock& block = kUnicodeBlocks[i];
        // The bounded strnlen is safe to call on a name that fills its whole field; the next check
        // then requires a terminator before the string functions below rely on one.
        const size_t length = strnlen(block.name, kBlockNameSize);
        ASSERT_LT(length, size_t(kBlockNameSize)) << i;
        EXPECT_EQ(std::strncmp(block.name, "In", 2), 0) << block.name;
        for (size_t k = length; k < size_t(kBlockNameSize); ++k) ASSERT_EQ(block.name[k], 0) << block.name;
        EXPECT_LE(block.first, block.last) << block.name;
        // Gaps between blocks are allowed, overlaps are not, since the start must lie above the
        // previous inclusive end. The first row has no predecessor to compare with.
        if (i > 0) {
            EXPECT_GT(block.first, kUnicodeBlocks[i - 1].last) << block.name;
        }
    }
}

TEST(UnicodeBlocks, SampleRows) {
    struct Case {
        // The position in kUnicodeBlocks is part of what is checked, so inserting or removing a
        // row ahead of a sample breaks it.
        int32_t index;
        const char* name;
        uint32_t first, last;
    };
    const Case cases[] = {
        {0, "InBasicLatin", 0x0, 0x7F},
        {1, "InLatin1Supplement", 0x80, 0xFF},
        {7, "InGreekandCoptic", 0x370, 0x3FF},
        {105, "InCJKUnifiedIdeographsExtensionA", 0x3400, 0x4DBF},
        {107, "InCJKUnifiedIdeographs", 0x4E00, 0x9FFF},
        {170, "InSupplementaryPrivateUseAreaB", 0x100000, 0x10FFFF},
    };
    for (const Case& c : cases) {
        const UnicodeBlock& block = kUnicodeBlocks[c.index];
        EXPECT_STREQ(block.name, c.name);
        EXPECT_EQ(block.first, c.first) << c.name;
        EXPECT_EQ(block.last, c.last) << c.name;
    }
}

// Matches the stored name exactly, closing brace included: "Latin}" is found, "Latin" gives
// nullptr. The result points into kScripts and needs no release.
const ScriptEntry* findScript(const char* name) {
    for (const ScriptEntry& script : kScripts) {
        if (std::strcmp(script.name, name) == 0) return &script;
    }
    return nullptr;
}

TEST(Scripts, CountsAndFirstRanges) {
    struct Case {
        const char* name;
        int32_t count;
        CodeRange first[4];
        // Says how many entries of first are compared; with 0, as for "Greek}", the case checks
        // just the range count.
        int32_t firstCount;
    };
    const Case cases[] = {
        {"Common}", 530, {{0x0, 0x1F}, {0x20, 0x20}, {0x21, 0x23}, {0x24, 0x24}}, 4},
        {"Latin}", 42, {{0x41, 0x5A}, {0x61, 0x7A}, {0xAA, 0xAA}}, 3},
        {"Greek}", 51, {}, 0},
        {"Cyrillic}", 18, {}, 0},
        {"Inherited}", 22, {}, 0},
        {"Vai}", 6, {{0xA500, 0xA60B}}, 1},
        {"Cham}", 13, {{0xAA00, 0xAA28}}, 1},
    };
    for (const Case& c : cases) {
        const ScriptEntry* script = findScript(c.name);
        ASSERT_NE(script, nullptr) << c.name;
        EXPECT_EQ(script->rangeCount, c.count) << c.name;
        for (int32_t i = 0; i < c.firstCount; ++i) {
            EXPECT_EQ(script->ranges[i].first, c.first[i].first) << c.name << " " << i;
            EXPECT_EQ(script->ranges[i].last, c.first[i].last) << c.name << " " << i;
        }
    }
}

TEST(Scripts, LookupOrderAndRangeShape) {
    EXPECT_STREQ(kScripts[0].name, "Common}");
    EXPECT_STREQ(kScripts[40].name, "Inherited}");
    EXPECT_STREQ(kScripts[kScriptCount - 1].name, "Cham}");
    for (const ScriptEntry& script : kScripts) {
        const size_t length = std::strlen(script.name);
        // Keeps length - 1 a valid index and rejects a name that is nothing but the brace.
        ASSERT_GT(length, 1u);
        EXPECT_EQ(script.name[length - 1], '}');
        ASSERT_GT(script.rangeCount, 0) << script.name;
        for (int32_t i = 0; i < script.rangeCount; ++i) {
            EXPECT_LE(script.ranges[i].first, script.ranges[i].last) << script.name << " " << i;
            if (i > 0) {
                // Ranges that touch are accepted and need not be merged: "Common}" starts with
                // 0x0..0x1F, then 0x20..0x20. Sharing a code point is what fails.
                EXPECT_GT(script.ranges[i].first, script.ranges[i - 1].last) << script.name << " " << i;
            }
        }
    }
}

}  // namespace
}  // namespace olk
