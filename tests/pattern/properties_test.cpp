/*
 * Runs the property parser over tables of pattern fragments and checks the status, the position
 * left behind and the node appended to the array. A helper copies each fragment in front of a
 * guard page, marks the node array with sentinels and hands back what the parser changed. The rows
 * cover categories, blocks, scripts and malformed input. Two further tests call the script name
 * lookup and the bounded string comparison directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pattern/compiler/properties.h"
#include "support/guarded_buffer.h"

namespace olk {
namespace {

using olktest::GuardedBuffer;

// The array already counts two nodes when the parser starts, so a parser that wrote at index 0
// instead of at the count would be noticed.
constexpr int32_t kNodesBefore = 2;
constexpr uint32_t kSentinelKind = 0xDEADBEEF;

struct ParseResult {
    int32_t status;
    ptrdiff_t offset;  // of the position left behind
    int32_t nodeCount;
    RegexNode node;   // the node at the old count
    RegexNode after;  // the node behind it, which must stay untouched
};

// The pattern text ends with its zero right against a guard page.
ParseResult parse(const char* text, int32_t negation) {
    const size_t size = std::strlen(text) + 1;
    GuardedBuffer buffer(text, size);
    const char* start = reinterpret_cast<const char*>(buffer.data());
    // Two counted nodes, the one to be appended and one behind it, all filled alike so that a
    // stray kind shows up against the sentinel.
    RegexNode nodes[kNodesBefore + 2];
    for (RegexNode& n : nodes) n = RegexNode{kSentinelKind, 7, 7, 7, nullptr};
    int32_t count = kNodesBefore;
    const char* position = start;
    ParseResult result{};
    result.status = ownParseProperty(&position, nodes, &count, negation);
    // The position is read back on success and on failure alike, so the offset tells either how
    // much was consumed or where the error lies.
    result.offset = position - start;
    result.nodeCount = count;
    result.node = nodes[kNodesBefore];
    result.after = nodes[kNodesBefore + 1];
    return result;
}

// Finds a table entry by its exact name, closing brace included, as in "Greek}". A miss records a
// non-fatal failure, because gtest's fatal macros need a void function, and returns the first
// entry so that there is something to refer to.
const ScriptEntry& script(const char* name) {
    for (const ScriptEntry& entry : kScripts) {
        if (std::strcmp(entry.name, name) == 0) return entry;
    }
    ADD_FAILURE() << name;
    return kScripts[0];
}

// Where the negation ends up depends on the kind. A category node has its mask in value and the
// negation in extent; a code range uses value and extent as inclusive bounds and has the negation
// in extra.
struct SuccessCase {
    const char* text;  // from the "p" or "P" on
    int32_t negation;
    uint32_t kind;
    int32_t value, extent, extra;
    ptrdiff_t consumed;
};

TEST(ParseProperty, CategoriesAnyAndBlocks) {
    const SuccessCase cases[] = {
        {"pL", 0, NodeCategory, 0x80, 0, 0, 2},
        {"pLu", 0, NodeCategory, 0x80, 0, 0, 2},  // one letter only: "u" is ordinary text
        {"PN", -1, NodeCategory, 0x800, -1, 0, 2},
        {"pZ+", 0, NodeCategory, 0x200, 0, 0, 2},
        {"p{L}", 0, NodeCategory, 0x80, 0, 0, 4},
        {"p{L&}", 0, NodeCategory, 0x87, 0, 0, 5},
        {"p{Lu}x", 0, NodeCategory, 0x82, 0, 0, 5},
        {"P{Lu}", -1, NodeCategory, 0x82, -1, 0, 5},
        {"p{^Lu}", 0, NodeCategory, 0x82, -1, 0, 6},
        {"p{Lo}", 0, NodeCategory, 0x90, 0, 0, 5},
        {"p{Mn}", 0, NodeCategory, 0x101, 0, 0, 5},
        {"p{Nd}", 0, NodeCategory, 0x801, 0, 0, 5},
        {"p{Pc}", 0, NodeCategory, 0x1020, 0, 0, 5},
        {"p{Po}", 0, NodeCategory, 0x1040, 0, 0, 5},
        {"p{So}", 0, NodeCategory, 0x408, 0, 0, 5},
        {"p{Zp}", 0, NodeCategory, 0x204, 0, 0, 5},
        {"p{C}", 0, NodeCategory, 0x2000, 0, 0, 4},
        {"p{Co}", 0, NodeCategory, 0x2004, 0, 0, 5},
        {"p{Cs}", 0, NodeCategory, 0x2008, 0, 0, 5},
        {"p{Cn}", 0, NodeCategory, 0x2010, 0, 0, 5},
        {"p{Any}", 0, NodeCodeRange, 0, 0x10FFFF, 0, 6},
        {"P{Any}", -1, NodeCodeRange, 0, 0x10FFFF, -1, 6},
        {"p{^Any}", 0, NodeCodeRange, 0, 0x10FFFF, -1, 7},
        {"p{InBasicLatin}", 0, NodeCodeRange, 0x0, 0x7F, 0, 15},
        {"p{InBasic}", 0, NodeCodeRange, 0x0, 0x7F, 0, 10},
        {"p{I}", 0, NodeCodeRange, 0x0, 0x7F, 0, 4},
        {"P{InLatin1Supplement}", -1, NodeCodeRange, 0x80, 0xFF, -1, 21},
        {"p{InGreek}", 0, NodeCodeRange, 0x370, 0x3FF, 0, 10},
        {"p{InCyrillic}", 0, NodeCodeRange, 0x400, 0x4FF, 0, 13},
        {"p{InCJKUnifiedIdeographs}", 0, NodeCodeRange, 0x4E00, 0x9FFF, 0, 25},
        {"p{InCJKUnifiedIdeographsExtensionB}", 0, NodeCodeRange, 0x20000, 0x2A6DF, 0, 35},
        {"p{InCJKUnified}", 0, NodeCodeRange, 0x3400, 0x4DBF, 0, 15},
        {"p{InSupplementaryPrivateUseAreaB}", 0, NodeCodeRange, 0x100000, 0x10FFFF, 0, 33},
    };
    for (const SuccessCase& c : cases) {
        const ParseResult r = parse(c.text, c.negation);
        // A wrong status ends the test at once, since the node would hold nothing worth comparing.
        ASSERT_EQ(r.status, 0) << c.text;
        EXPECT_EQ(r.offset, c.consumed) << c.text;
        EXPECT_EQ(r.nodeCount, kNodesBefore + 1) << c.text;
        EXPECT_EQ(r.node.kind, c.kind) << c.text;
        EXPECT_EQ(r.node.value, c.value) << c.text;
        EXPECT_EQ(r.node.extent, c.extent) << c.text;
        EXPECT_EQ(r.node.extra, c.extra) << c.text;
        EXPECT_EQ(r.node.data, nullptr) << c.text;
        EXPECT_EQ(r.after.kind, kSentinelKind) << c.text;
    }
}

struct ScriptCase {
    const char* text;
    int32_t negation;
    const char* script;
    int32_t pairs;
    int32_t extent;
};

TEST(ParseProperty, Scripts) {
    // No row has text behind its closing brace, so the whole string must be consumed. Here extent
    // takes the negation and extra the number of ranges.
    const ScriptCase cases[] = {
        {"p{Greek}", 0, "Greek}", 51, 0},
        {"P{Greek}", -1, "Greek}", 51, -1},
        {"p{^Greek}", 0, "Greek}", 51, -1},
        {"p{Common}", 0, "Common}", 530, 0},  // not the category Co
        {"p{Coptic}", 0, "Coptic}", 6, 0},
        {"p{Latin}", 0, "Latin}", 42, 0},
        {"p{Inherited}", 0, "Inherited}", 22, 0},  // not a block
        {"p{Han}", 0, "Han}", 15, 0},
        {"p{Old_Italic}", 0, "Old_Italic}", 2, 0},
        {"p{Nko}", 0, "Nko}", 7, 0},
        {"p{Cham}", 0, "Cham}", 13, 0},
    };
    for (const ScriptCase& c : cases) {
        const ParseResult r = parse(c.text, c.negation);
        ASSERT_EQ(r.status, 0) << c.text;
        EXPECT_EQ(r.offset, static_cast<ptrdiff_t>(std::strlen(c.text))) << c.text;
        EXPECT_EQ(r.nodeCount, kNodesBefore + 1) << c.text;
        EXPECT_EQ(r.node.kind, uint32_t(NodeRangeList)) << c.text;
        EXPECT_EQ(r.node.value, 1) << c.text;
        EXPECT_EQ(r.node.extent, c.extent) << c.text;
        EXPECT_EQ(r.node.extra, c.pairs) << c.text;
        // Compares addresses, not contents: the node must refer to the ranges of the script table
        // itself.
        EXPECT_EQ(reinterpret_cast<const CodeRange*>(r.node.data), script(c.script).ranges) << c.text;
    }
}

struct FailureCase {
    const char* text;
    int32_t negation;
    ptrdiff_t errorOffset;
};

TEST(ParseProperty, FailuresLeaveNoNodeAndPointAtTheError) {
    // The offset tells how far the parser could make sense of the text. An unknown name is
    // reported at its start, so "p{Lux}" gives 2, while a known name without its brace is reported
    // where the brace should be, so "p{Lu)" gives 4. A caret after a capital P is an error at the
    // caret, and the row with negation 1 shows that -1 is not the one value that counts as
    // negated.
    const FailureCase cases[] = {
        {"p", 0, 1},          // pattern ends after the letter
        {"pX", 0, 1},         // unknown one-letter form
        {"pl", 0, 1},         // letters are case-sensitive
        {"p&", 0, 1},
        {"p{", 0, 2},
        {"p{}", 0, 2},
        {"p{Gree}", 0, 2},
        {"p{greek}", 0, 2},
        {"p{Greekx}", 0, 2},
        {"p{Greek", 0, 2},    // a script is found only with its brace
        {"p{Lux}", 0, 2},
        {"p{Lu", 0, 4},       // a category whose brace is missing
        {"p{L&", 0, 4},
        {"p{L", 0, 3},
        {"p{Lu)", 0, 4},
        {"p{Any", 0, 5},
        {"p{Any)", 0, 5},
        {"p{Anything}", 0, 2},
        {"p{InBasic", 0, 9},  // block found, brace missing at the end
        {"p{Inxyz}", 0, 2},
        {"P{^L}", -1, 2},
        {"P{^Greek}", 1, 2},
        {"p{^}", 0, 3},
        {"p{^", 0, 3},
        {"p{^^L}", 0, 3},
    };
    for (const FailureCase& c : cases) {
        const ParseResult r = parse(c.text, c.negation);
        EXPECT_EQ(r.status, -1) << c.text;
        EXPECT_EQ(r.offset, c.errorOffset) << c.text;
        EXPECT_EQ(r.nodeCount, kNodesBefore) << c.text;
        EXPECT_EQ(r.node.kind, kSentinelKind) << c.text;
    }
}

TEST(ParseScriptName, WholeNamesWithTheirBrace) {
    struct Case {
        const char* text;
        int32_t status;
        ptrdiff_t offset;
        int32_t pairs;
    };
    // Success leaves the position on the brace, not behind it: "Greek}" stops at 5. Without the
    // brace the same name fails and the position stays at 0. Lydian and Lycian part at the third
    // letter and have different range counts.
    const Case cases[] = {
        {"Greek}", 0, 5, 51},     {"Vai}x", 0, 3, 6},  {"Greek", -1, 0, 0}, {"Gree}", -1, 0, 0},
        {"Lydian}", 0, 6, 2},     {"Lycian}", 0, 6, 1}, {"", -1, 0, 0},      {"}", -1, 0, 0},
    };
    for (const Case& c : cases) {
        GuardedBuffer buffer(c.text, std::strlen(c.text) + 1);
        const char* start = reinterpret_cast<const char*>(buffer.data());
        const char* position = start;
        RegexNode nodes[1] = {{kSentinelKind, 0, 0, 0, nullptr}};
        int32_t count = 0;
        EXPECT_EQ(ownParseScriptName(&position, nodes, &count, 0), c.status) << c.text;
        EXPECT_EQ(position - start, c.offset) << c.text;
        EXPECT_EQ(count, c.status == 0 ? 1 : 0) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(nodes[0].extra, c.pairs) << c.text;
        } else {
            EXPECT_EQ(nodes[0].kind, kSentinelKind) << c.text;
        }
    }
}

TEST(CompareN, BoundedDifference) {
    struct Case {
        const char* a;
        const char* b;
        int32_t n;
        int sign;
    };
    // A count of zero or below compares nothing and gives 0. A terminating zero takes part like
    // another byte, so "ab" sorts before "abc" even with a count of 3.
    const Case cases[] = {
        {"abc", "abc", 3, 0},  {"abc", "abd", 3, -1}, {"abd", "abc", 3, 1},   {"abc", "abd", 2, 0},
        {"abc", "xyz", 0, 0},  {"abc", "xyz", -4, 0}, {"\xFF", "a", 1, 1},    {"a", "\xFF", 1, -1},
        {"ab", "abc", 3, -1},  {"Greek}", "Gree", 6, 1},
    };
    for (const Case& c : cases) {
        const int32_t r = ownCompareN(c.a, c.b, c.n);
        // Reduces the difference to -1, 0 or 1, because the rows fix just its sign.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b << " " << c.n;
    }
    EXPECT_EQ(ownCompareN("abc", "abd", 3), 'c' - 'd');
    // Bytes are compared as unsigned values: 0xFF - 0x01 is 0xFE, where signed chars would give -1
    // - 1 = -2.
    EXPECT_EQ(ownCompareN("\xFF", "\x01", 1), 0xFE);
}

}  // namespace
}  // namespace olk
