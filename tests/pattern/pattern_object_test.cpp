// Objects a search must refuse: one whose compile failed at any point, and
// one whose header was corrupted after a compile.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "olkch.h"
#include "pattern/pattern_state.h"
#include "pattern/search_support.h"
#include "support/guarded_buffer.h"

namespace olktest {
namespace {

// Checks from the outside that both search and replace answer olkResultNotPattern for an unusable
// object instead of running it. The failed-compile tests first compile a working "a" into plain
// zeroed memory, then compile something that must fail over it, and search again. The header tests
// go through CorruptedObject: compile, assert the status, change header fields in place, then
// search. A last test goes the other way and shows that extreme but legal field values still run.
// Searches share searchOnce, which reduces a run to its status.
struct FailedCompile {
    std::string pattern;
    const char* options;
    OlkResult status;
};

// Only the status comes back; the spans are dropped, so olkResultOk says that the search ran, not
// that it matched. The capacity of four matters: the three slots of "(a)b|c(d)" fit, while a
// larger slot count gives olkResultSpansTruncated.
OlkResult searchOnce(OlkPatternState* state, const std::string& subject) {
    OlkMatchSpan spans[4];
    int32_t count = 4;
    return olksRegExpFind_8u(bytesOf(subject), static_cast<int32_t>(subject.size()), state, spans, &count);
}

// Every error kind of each stage: the option letters, the structure check
// and the compile of the program.  The memory held a compiled pattern
// before, so a marker left from it would show.
TEST(FailedCompiles, LeaveAnObjectNoSearchRuns) {
    const std::string deepNesting = std::string(1000, '(') + std::string(1000, ')');
    // A thousand groups side by side, with slot 0 for the whole match, would need 1001 capture
    // slots, the same count the header test below expects to be refused.
    std::string manyGroups;
    for (int i = 0; i < 1000; ++i) manyGroups += "(a)";
    const FailedCompile cases[] = {
        {"ab", "q", olkResultRegExpOption},
        {"ab)", nullptr, olkResultRegExpGroup},
        {"(ab", nullptr, olkResultRegExpGroup},
        {deepNesting, nullptr, olkResultRegExpGroup},
        {manyGroups, nullptr, olkResultRegExpGroup},
        {"a(?#b", nullptr, olkResultRegExpGroup},
        {"\\x{41", nullptr, olkResultRegExpEscape},
        {"\\p{NoSuchProperty}", nullptr, olkResultRegExpEscape},
        {"[z-a]", nullptr, olkResultRegExpClass},
        {"[a", nullptr, olkResultRegExpClass},
        {"[[:nosuch:]]", nullptr, olkResultRegExpClass},
        {"(a)\\2", nullptr, olkResultBadGroupRef},
        {"(?(0)a)", nullptr, olkResultBadGroupRef},
        {"(?<x)", nullptr, olkResultRegExpGroup},
        {"(?<=a+)b", nullptr, olkResultRegExpGroup},
        {"[]", nullptr, olkResultRegExpClass},
        {"a{2,1}", nullptr, olkResultRegExpQuantifier},
        {"*a", nullptr, olkResultRegExpQuantifier},
        {"a**", nullptr, olkResultRegExpQuantifier},
        {"a{70000}", nullptr, olkResultRegExpQuantifier},
    };
    for (const FailedCompile& c : cases) {
        // Cut to 40 characters because two of the patterns are 2000 and 3000 characters long and
        // would flood a failure message.
        SCOPED_TRACE(c.pattern.substr(0, 40));
        int32_t size = 0;
        // The size query must succeed even for a malformed pattern; the syntax errors are expected
        // only from olksRegExpInit.
        ASSERT_EQ(olksRegExpGetSize(c.pattern.c_str(), &size), olkResultOk);
        // 64-bit words keep the object aligned, and the added word makes up for the division
        // rounding down: 100 bytes give 13 words, or 104 bytes.
        std::vector<uint64_t> memory(static_cast<size_t>(size) / 8 + 1);
        auto* state = reinterpret_cast<OlkPatternState*>(memory.data());
        int32_t offset = 0;
        ASSERT_EQ(olksRegExpInit("a", nullptr, state, &offset), olkResultOk);
        // Proves the memory holds a runnable pattern, so the refusal further down can only come
        // from the failed compile.
        ASSERT_EQ(searchOnce(state, "a"), olkResultOk);
        EXPECT_EQ(olksRegExpInit(c.pattern.c_str(), c.options, state, &offset), c.status);
        EXPECT_EQ(state->header.marker, 0u);
        // The subject contains "a", so a surviving earlier program would run here and return
        // olkResultOk.
        EXPECT_EQ(searchOnce(state, "ab a"), olkResultNotPattern);
    }
}

// A pattern too long for any object fails before the object is filled; the
// object it was compiled into is no longer a pattern either.
TEST(FailedCompiles, APatternTooLongForAnObject) {
    // The shortest length at which 24 bytes per character, added to the size of an object without
    // nodes, exceeds INT32_MAX. The string takes roughly 89 million bytes.
    const std::string tooLong((INT32_MAX - OLK_PATTERN_STATE_SIZE(0)) / 24 + 1, 'a');
    // Room for a single node, enough for "a". A compile that began to store the long pattern would
    // write past this vector.
    std::vector<uint64_t> memory(OLK_PATTERN_STATE_SIZE(1) / 8 + 1);
    auto* state = reinterpret_cast<OlkPatternState*>(memory.data());
    int32_t offset = 0;
    ASSERT_EQ(olksRegExpInit("a", nullptr, state, &offset), olkResultOk);
    EXPECT_EQ(olksRegExpInit(tooLong.c_str(), nullptr, state, &offset), olkResultBadArg);
    EXPECT_EQ(searchOnce(state, "a"), olkResultNotPattern);
}

// A compiled object, right against an inaccessible page, whose header the
// test then corrupts one field at a time.
class CorruptedObject {
public:
    // Reserves one node per pattern character, nine for "(a)b|c(d)", with no rounding up, so no
    // spare bytes separate the object from the guarded page. Check status() before changing the
    // header.
    explicit CorruptedObject(const char* pattern)
        : memory_(static_cast<size_t>(OLK_PATTERN_STATE_SIZE(static_cast<int32_t>(std::string(pattern).size())))) {
        int32_t offset = 0;
        status_ = olksRegExpInit(pattern, nullptr, state(), &offset);
    }
    OlkPatternState* state() { return reinterpret_cast<OlkPatternState*>(memory_.data()); }
    olk::PatternHeader& header() { return state()->header; }
    OlkResult status() const { return status_; }

private:
    GuardedBuffer memory_;
    OlkResult status_;
};

struct Corruption {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; each value has to be
    // written in the lambda body.
    void (*apply)(olk::PatternHeader&);
};

TEST(CorruptedHeaders, AreRefusedBeforeAnythingIndexesWithThem) {
    // Values sit just outside a range as well as far from it. 89478486 nodes of 24 bytes are
    // 2147483664 bytes, 17 more than INT32_MAX, so a size computed in 32 bits would wrap. A
    // required literal equal to the node count is an index one past the last node.
    const Corruption corruptions[] = {
        {"node count -1", [](olk::PatternHeader& h) { h.nodeCount = -1; }},
        {"node count INT32_MIN", [](olk::PatternHeader& h) { h.nodeCount = INT32_MIN; }},
        {"node count INT32_MAX", [](olk::PatternHeader& h) { h.nodeCount = INT32_MAX; }},
        {"node count past the largest object", [](olk::PatternHeader& h) { h.nodeCount = 89478486; }},
        {"capture slots 0", [](olk::PatternHeader& h) { h.captureSlotCount = 0; }},
        {"capture slots -5", [](olk::PatternHeader& h) { h.captureSlotCount = -5; }},
        {"capture slots 1001", [](olk::PatternHeader& h) { h.captureSlotCount = 1001; }},
        {"capture slots INT32_MAX", [](olk::PatternHeader& h) { h.captureSlotCount = INT32_MAX; }},
        {"required literal at the node count", [](olk::PatternHeader& h) { h.requiredLiteral = h.nodeCount; }},
        {"required literal 50000", [](olk::PatternHeader& h) { h.requiredLiteral = 50000; }},
        {"required literal INT32_MAX", [](olk::PatternHeader& h) { h.requiredLiteral = INT32_MAX; }},
        {"shortcut -1", [](olk::PatternHeader& h) { h.searchShortcut = -1; }},
        {"shortcut 3", [](olk::PatternHeader& h) { h.searchShortcut = 3; }},
        {"format -1", [](olk::PatternHeader& h) { h.textFormat = -1; }},
        {"format 2", [](olk::PatternHeader& h) { h.textFormat = 2; }},
        {"a literal shortcut with no nodes",
         [](olk::PatternHeader& h) {
             // Neither value is refused for its own sake: an empty pattern has zero nodes and
             // still runs. The combination is what must fail, as there is no node 0 to hold the
             // literal.
             h.searchShortcut = 1;
             h.nodeCount = 0;
         }},
    };
    for (const Corruption& c : corruptions) {
        // Compiled anew for each entry, so one corruption cannot hide behind the previous one.
        CorruptedObject object("(a)b|c(d)");
        ASSERT_EQ(object.status(), olkResultOk);
        c.apply(object.header());
        EXPECT_EQ(searchOnce(object.state(), "xcd ab"), olkResultNotPattern) << c.what;
        CompiledFormat format("[$&]");
        const std::string source = "xcd ab";
        // Large enough for the intact result, "x[cd] ab" at 8 bytes, so a refusal cannot be put
        // down to lack of room.
        uint8_t destination[16];
        auto consumed = static_cast<int32_t>(source.size());
        int32_t written = sizeof destination;
        OlkMatchSpan spans[4];
        int32_t count = 4;
        EXPECT_EQ(olksRegExpReplace_8u(bytesOf(source), &consumed, destination, &written, spans, &count,
                                       object.state(), format.format()),
                  olkResultNotPattern)
            << c.what;
    }
}

// A literal shortcut whose node 0 is not a literal: the search would read
// the literal's bytes through a node that has none.
TEST(CorruptedHeaders, ALiteralShortcutNeedsALiteralFirstNode) {
    for (int32_t shortcut : {1, 2}) {
        CorruptedObject object("[ab]c");
        ASSERT_EQ(object.status(), olkResultOk);
        object.header().searchShortcut = shortcut;
        // Unchanged, "[ab]c" matches "ac", so the refusal comes from the shortcut alone.
        EXPECT_EQ(searchOnce(object.state(), "ac"), olkResultNotPattern) << shortcut;
    }
}

// The fields in the ranges a compile gives them keep working.
TEST(CorruptedHeaders, FieldsAtTheEdgesOfTheirRangesAreAccepted) {
    CorruptedObject empty("");
    ASSERT_EQ(empty.status(), olkResultOk);
    EXPECT_EQ(empty.header().nodeCount, 0);
    EXPECT_EQ(searchOnce(empty.state(), "x"), olkResultOk);
    CorruptedObject object("(a)b|c(d)");
    object.header().requiredLiteral = olk::kRequiredLiteralImpossible;
    object.header().textFormat = olk::kTextFormatBytes;
    object.header().captureSlotCount = olk::kMaxGroups;
    // Truncation is the sign of success here: the header was accepted, "cd" was found, and the
    // raised slot count no longer fits the four spans of searchOnce.
    EXPECT_EQ(searchOnce(object.state(), "xcd ab"), olkResultSpansTruncated);
}

}  // namespace
}  // namespace olktest
