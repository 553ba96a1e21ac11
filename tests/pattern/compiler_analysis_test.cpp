// Required literal, search shortcut, leading-wildcard marker and string
// storage.
#include <gtest/gtest.h>

#include "compiler_support.h"

namespace {

using olktest::compilePattern;

// Each row pins three header results of one compile. They are tied together by the order of nodes
// in the finished program, so a change that adds, drops or merges a node moves the expected
// indexes as well.
struct Analysis {
    const char* pattern;
    const char* options;
    // Node index of the literal a match must contain. In these rows the last eligible literal
    // wins, not the longest: "ab\\.+" gives 1. A later optional or non-literal piece clears the
    // candidate to -1 without falling back to the earlier one ("ab*"). A top-level alternation
    // gives -2.
    int32_t requiredLiteral;
    // Sum of option bits, so "gm" gives 16 + 2 = 18. Rows with a negative index leave it 0, and it
    // is not compared.
    int32_t literalOptions;  // extra of the required literal node
    // 1 where the program starts with a literal that must occur at least once, 2 where each
    // top-level alternative does, otherwise 0. "(?i)ab" gets 0 because its first node is
    // SetOptions.
    int32_t shortcut;
};

TEST(CompilerAnalysis, RequiredLiteralAndShortcut) {
    const Analysis cases[] = {
        {"abc", nullptr, 0, 0, 1},
        {"abc", "i", 0, 4, 1},
        {"abc", "gm", 0, 18, 1},
        {"a+", nullptr, 0, 0, 1},
        {"a*", nullptr, -1, 0, 0},
        {"ab*", nullptr, -1, 0, 1},
        {"ab+", nullptr, 1, 0, 1},
        {"x\\d", nullptr, -1, 0, 1},
        {"(abc)", nullptr, -1, 0, 0},
        {"abc|def", nullptr, -2, 0, 2},
        {"a|b|cd", nullptr, -2, 0, 2},
        {"a|b*c", nullptr, -2, 0, 0},
        {"a|(b)", nullptr, -2, 0, 0},
        {"x|ab(?=(c))*", nullptr, -2, 0, 0},  // its group compiled away, its slot did not
        {"(a|b)c", nullptr, 5, 0, 0},
        {".*foo", nullptr, 3, 0, 0},
        {"a?b", nullptr, 2, 0, 0},
        {"a??b", nullptr, 2, 0, 0},
        {"a{2}b", nullptr, 2, 0, 1},
        {"a\\n", nullptr, 1, 0, 1},
        {"a\\n+", nullptr, -1, 0, 1},
        {"ab\\.+", nullptr, 1, 0, 1},
        {"ab\\Qcd\\E", nullptr, 1, 0, 1},
        {"ab[c]", nullptr, -1, 0, 1},
        {"abc(?=x)", nullptr, -1, 0, 1},
        {"ab\\x{63}+", nullptr, -1, 0, 1},
        {"(?i)ab", nullptr, 1, 4, 0},
        {"a(?i:b)c", nullptr, 4, 0, 1},
        {"(?:ab)(?x)+", nullptr, -1, 0, 0},  // the group stays whole; no literal of it is a candidate
        {"\\d+", nullptr, -1, 0, 0},
    };
    for (const Analysis& c : cases) {
        SCOPED_TRACE(c.pattern);
        auto compiled = compilePattern(c.pattern, c.options);
        ASSERT_EQ(compiled.status, olkResultOk);
        EXPECT_EQ(compiled.header().requiredLiteral, c.requiredLiteral);
        EXPECT_EQ(compiled.header().searchShortcut, c.shortcut);
        // -1 and -2 are markers, not indexes, so the node array is read only behind this test.
        if (c.requiredLiteral >= 0) EXPECT_EQ(compiled.nodes()[c.requiredLiteral].extra, c.literalOptions);
    }
}

// A literal displaced as candidate keeps its option bits.
TEST(CompilerAnalysis, DisplacedCandidateKeepsItsOptionBits) {
    auto compiled = compilePattern("ab\\d", "i");
    ASSERT_EQ(compiled.status, olkResultOk);
    EXPECT_EQ(compiled.header().requiredLiteral, -1);
    EXPECT_EQ(compiled.nodes()[0].extra, 4);
}

// The marker is an extra node in front of a greedy, unbounded leading dot, and it shifts later
// indexes by one. "(?:.*)" has it because that group dissolves, while "(.*)" starts with its
// Capture node.
TEST(CompilerAnalysis, LeadingWildcardMarker) {
    const struct {
        const char* pattern;
        bool marked;
    } cases[] = {
        {".*", true},       {".+", true},       {".*x", true},     {".+ab", true},  {"(?:.*)", true},
        {"(?:.+)a", true},  {".*?x", false},    {".+?", false},    {".", false},    {".x*", false},
        {"a.*", false},     {"(?:.*?)", false}, {"(.*)", false},   {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        auto compiled = compilePattern(c.pattern);
        ASSERT_EQ(compiled.status, olkResultOk);
        // The empty pattern compiles to no nodes, so the count is tested before node 0 is read.
        const bool marked = compiled.nodeCount() > 0 && compiled.nodes()[0].kind == olk::NodeAssert &&
                            compiled.nodes()[0].value == olk::kAssertLeadingWildcard;
        EXPECT_EQ(marked, c.marked);
    }
    EXPECT_EQ(compilePattern(".*").program(), "Assert 0x80; Shorthand .; GreedyRepeat 0..inf");
}

TEST(CompilerAnalysis, StringsLiveInTheObjectAfterTheLastNode) {
    std::string pattern = "xy(ab)z\\Qq.r\\E";
    auto compiled = compilePattern(pattern);
    ASSERT_EQ(compiled.status, olkResultOk);
    // Overwrite the pattern text: the program must not depend on it.
    pattern.assign(pattern.size(), '#');
    const olk::RegexNode* nodes = compiled.nodes();
    const uint8_t* area = reinterpret_cast<const uint8_t*>(nodes + compiled.nodeCount());
    std::string stored;
    for (int32_t i = 0; i < compiled.nodeCount(); ++i) {
        if (nodes[i].kind != olk::NodeString) continue;
        // Strings have no terminator or padding between them: "xy" starts at offset 0, "ab" at 2
        // and "q.r" at 4.
        EXPECT_EQ(nodes[i].data, area + stored.size()) << "strings are packed in node order";
        stored.append(reinterpret_cast<const char*>(nodes[i].data), nodes[i].extent);
    }
    // The 'z' is missing here because a single character is a Char node, which this loop skips.
    EXPECT_EQ(stored, "xyabq.r");
    EXPECT_EQ(compiled.program(),
              "String \"xy\"; Capture g=1 body=1 slot=1; String \"ab\"; GroupEnd g=1 opts=0 hint=0; Char 'z'; "
              "String \"q.r\"");
}

}  // namespace
