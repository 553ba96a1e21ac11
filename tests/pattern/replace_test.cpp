/*
 * Runs search and replace over small subjects and checks the output together with the two lengths
 * the call reports back. Table rows go through one helper, which compiles the pattern and the
 * format and then calls the replace function on a destination of exactly the stated capacity. The
 * remaining tests cover argument errors, searches that fail or run out of budget, and callers that
 * resume from the consumed position with a new buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "olkch.h"
#include "search_support.h"

using olktest::bytesOf;
using olktest::CanaryBuffer;
using olktest::CompiledFormat;
using olktest::CompiledPattern;

namespace {

struct ReplaceResult {
    OlkResult status;
    std::string output;  // the first `written` bytes of the destination
    int32_t consumed;
    int32_t written;
    // Lets one EXPECT_EQ compare status, output and both lengths together.
    bool operator==(const ReplaceResult&) const = default;
};

// gtest finds this overload by argument type and uses it to describe a mismatch.
void PrintTo(const ReplaceResult& r, std::ostream* os) {
    *os << "status " << r.status << " \"" << r.output << "\" consumed " << r.consumed << " written " << r.written;
}

// The capacity is in destination bytes. The span capacity is the room for match positions and
// limits how many matches, and how many of their groups, can be replaced.
struct ReplaceCase {
    const char* pattern;
    const char* options;
    const char* format;
    std::string source;
    int32_t capacity;
    int32_t spanCapacity;
    ReplaceResult expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << "'" << c.pattern << "' /" << c.options << " -> '" << c.format << "' on \"" << c.source << "\" cap "
        << c.capacity << " spans " << c.spanCapacity;
}

ReplaceResult replaceWith(OlkPatternState* state, OlkReplaceFormat* fmt, const std::string& source, int32_t capacity,
                          int32_t spanCapacity) {
    CanaryBuffer dst(static_cast<size_t>(capacity));
    // Keeps at least one element, so that a span capacity of 0 still passes a usable pointer and
    // the call is judged by its count rather than by a null check.
    std::vector<OlkMatchSpan> spans(static_cast<size_t>(spanCapacity > 0 ? spanCapacity : 1));
    // All three counts are passed by address. The source length comes back as the bytes consumed
    // and the destination capacity as the bytes written.
    int32_t consumed = static_cast<int32_t>(source.size());
    int32_t written = capacity;
    int32_t count = spanCapacity;
    const OlkResult status =
        olksRegExpReplace_8u(bytesOf(source), &consumed, dst.data(), &written, spans.data(), &count, state, fmt);
    EXPECT_TRUE(dst.intact());
    // A negative length would turn into a huge unsigned count in the string constructor, so it is
    // read as empty.
    return ReplaceResult{status, std::string(reinterpret_cast<const char*>(dst.data()), written > 0 ? written : 0),
                         consumed, written};
}

ReplaceResult runCase(const ReplaceCase& c) {
    CompiledPattern pattern(c.pattern, c.options);
    CompiledFormat format(c.format);
    EXPECT_EQ(pattern.status(), olkResultOk) << c.pattern;
    EXPECT_EQ(format.status(), olkResultOk) << c.format;
    return replaceWith(pattern.state(), format.format(), c.source, c.capacity, c.spanCapacity);
}

class ReplaceCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceCases, WritesWholePiecesAndReportsHowFarItGot) { EXPECT_EQ(runCase(GetParam()), GetParam().expected); }

// Once there is a match, a piece (the text before it, the replacement or the text behind it) is
// written whole or not at all, and must leave one byte free. With "aXc" as the full result,
// capacity 4 gives all of it, capacity 3 stops at "aX" and capacity 2 at "a". Without a match the
// source is copied up to the full capacity. Groups that are unset, do not exist or found no room
// among the spans insert nothing.
const ReplaceCase kSingle[] = {
    {"b", "", "X", "abc", 4, 4, {olkResultOk, "aXc", 3, 3}},
    {"b", "", "X", "abc", 3, 4, {olkResultOk, "aX", 2, 2}},
    {"b", "", "X", "abc", 1, 4, {olkResultOk, "", 0, 0}},
    {"b", "", "X", "abc", 2, 4, {olkResultOk, "a", 1, 1}},
    {"z", "", "X", "abc", 2, 4, {olkResultOk, "ab", 2, 2}},
    {"z", "", "X", "abc", 9, 4, {olkResultOk, "abc", 3, 3}},
    {"(x)?b", "", "[$1]", "b", 8, 4, {olkResultOk, "[]", 1, 2}},
    {"c", "", "XY", "abc", 4, 4, {olkResultOk, "ab", 2, 2}},
    {"c", "", "XY", "abc", 5, 4, {olkResultOk, "abXY", 3, 4}},
    {"a", "", "XY", "abc", 3, 4, {olkResultOk, "XY", 1, 2}},
    {"(\\w+) (\\w+)", "", "$2 $1 [$&] $3", "hello world!", 64, 4,
     {olkResultOk, "world hello [hello world] !", 12, 27}},
    {"(a)(b)", "", "$2$1", "xab", 16, 2, {olkResultSpansTruncated, "xa", 3, 2}},
    {"b", "", "", "abc", 8, 4, {olkResultOk, "ac", 3, 2}},
    {"cat|at", "", "<$&>", "concatenate", 32, 1, {olkResultOk, "con<cat>enate", 11, 13}},
};
INSTANTIATE_TEST_SUITE_P(Single, ReplaceCases, ::testing::ValuesIn(kSingle));

// Each match takes one span for itself and one for each group. For (a)(n) with five spans, the
// second match has room for itself and group 1, so "$2$1" shrinks from "na" to "a" and the result
// is "bnaaa". Once the spans are used up the rest is copied unchanged, as in "b-n-na" with two
// spans. An empty match inserts the replacement without consuming text.
const ReplaceCase kGlobal[] = {
    {"a", "g", "-", "banana", 16, 2, {olkResultOk, "b-n-na", 6, 6}},
    {"a", "g", "-", "banana", 16, 8, {olkResultOk, "b-n-n-", 6, 6}},
    {"x*", "g", "-", "ab", 16, 8, {olkResultOk, "-a-b-", 2, 5}},
    {"(?=b)|b", "g", "<$&>", "ab", 16, 8, {olkResultOk, "a<><b>", 2, 6}},
    {"x*|a$", "g", "<$&>", "ab", 16, 8, {olkResultOk, "<>a<>b<>", 2, 8}},
    {"x*|ab", "g", "<$&>", "ab", 16, 8, {olkResultOk, "<><ab><>", 2, 8}},
    {"(a)(n)", "g", "$2$1", "banana", 16, 8, {olkResultOk, "bnanaa", 6, 6}},
    {"(a)(n)", "g", "$2$1", "banana", 16, 5, {olkResultOk, "bnaaa", 6, 5}},
    {"(a)(n)", "g", "[$2$1]", "banana", 16, 4, {olkResultOk, "b[na][]a", 6, 8}},
    {"a", "g", "-", "banana", 6, 8, {olkResultOk, "b-n-n", 5, 5}},
    {"a", "g", "--", "banana", 7, 8, {olkResultOk, "b--n--", 4, 6}},
    {"a", "g", "-", "banana", 4, 8, {olkResultOk, "b-n", 3, 3}},
    {"n", "g", "-", "banana", 3, 8, {olkResultOk, "ba", 2, 2}},
    {"z", "g", "-", "banana", 4, 8, {olkResultOk, "bana", 4, 4}},
    {"x*", "g", "-", "\xC3\xA9", 16, 8, {olkResultOk, "-\xC3\xA9-", 2, 4}},
};
INSTANTIATE_TEST_SUITE_P(Global, ReplaceCases, ::testing::ValuesIn(kGlobal));

TEST(ReplaceUtf8, EmptyMatchesStepByBytesOnlyInByteFormat) {
    CompiledPattern pattern("x*", "g");
    CompiledFormat format("-");
    // Format 0 treats the two bytes as two characters, so there is also an empty match between
    // them; the same text in the table above gives four bytes instead of five.
    olksRegExpSetFormat(0, pattern.state());
    EXPECT_EQ(replaceWith(pattern.state(), format.format(), "\xC3\xA9", 16, 8),
              (ReplaceResult{olkResultOk, "-\xC3-\xA9-", 2, 5}));
}

TEST(ReplaceErrors, ArgumentChecksComeFirstAndWriteNothing) {
    CompiledPattern pattern("b", "");
    CompiledFormat format("X");
    const uint8_t src[] = "abc";
    // The filler shows whether a refused call touched the destination.
    uint8_t dst[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    OlkMatchSpan spans[2];
    // The flags choose which arguments are passed as null; the numbers are the source length and
    // the destination capacity. A length of 0 is refused here.
    struct Case {
        bool src, srcLen, dst, dstLen, spans, count, state, fmt;
        int32_t length, capacity;
        OlkResult expected;
    } cases[] = {
        {false, true, true, true, true, true, true, true, 3, 8, olkResultNullPtr},
        {true, false, true, true, true, true, true, true, 3, 8, olkResultNullPtr},
        {true, true, true, true, true, true, false, true, 3, 8, olkResultNullPtr},
        {true, true, false, true, true, true, true, true, 3, 8, olkResultNullPtr},
        {true, true, true, true, true, true, true, false, 3, 8, olkResultNullPtr},
        {true, true, true, false, true, true, true, true, 3, 8, olkResultNullPtr},
        {true, true, true, true, true, false, true, true, 3, 8, olkResultNullPtr},
        {true, true, true, true, false, true, true, true, 3, 8, olkResultNullPtr},
        {true, true, true, true, true, true, true, true, 0, 8, olkResultSize},
        {true, true, true, true, true, true, true, true, -2, 8, olkResultSize},
        {true, true, true, true, true, true, true, true, 3, 0, olkResultSize},
    };
    for (const Case& c : cases) {
        // Set afresh for each row because the call takes their addresses.
        int32_t length = c.length, capacity = c.capacity, count = 2;
        EXPECT_EQ(olksRegExpReplace_8u(c.src ? src : nullptr, c.srcLen ? &length : nullptr, c.dst ? dst : nullptr,
                                       c.dstLen ? &capacity : nullptr, c.spans ? spans : nullptr,
                                       c.count ? &count : nullptr, c.state ? pattern.state() : nullptr,
                                       c.fmt ? format.format() : nullptr),
                  c.expected);
        // A refused call must also leave both lengths as the caller set them.
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(capacity, c.capacity);
        EXPECT_EQ(dst[0], '#');
    }
}

// A failed search still leaves valid output: the source copied through.
TEST(ReplaceErrors, SearchErrorsCopyTheSourceThrough) {
    CompiledFormat format("X");
    CompiledPattern foreign("b", "");
    // Without its marker the object is no longer accepted as a compiled pattern.
    foreign.state()->header.marker = 1;
    EXPECT_EQ(replaceWith(foreign.state(), format.format(), "abc", 8, 4),
              (ReplaceResult{olkResultNotPattern, "abc", 3, 3}));
    CompiledPattern pattern("b", "g");
    // A span capacity of 0 makes the search fail with a size error, which still leaves the copied
    // source behind.
    EXPECT_EQ(replaceWith(pattern.state(), format.format(), "abc", 8, 0), (ReplaceResult{olkResultSize, "abc", 3, 3}));
    // The copy is cut at the destination capacity, here two of four bytes.
    EXPECT_EQ(replaceWith(pattern.state(), format.format(), "abcd", 2, 0), (ReplaceResult{olkResultSize, "ab", 2, 2}));
}

TEST(ReplaceErrors, RunningOutOfBudgetLeavesNoMatchHalfReplaced) {
    CompiledFormat format("-");
    // The global search can match "ab" cheaply before the long run uses up the budget. That match
    // must not be replaced either, so the expected output is the unchanged text.
    const std::string source = "ab " + std::string(300, 'c');
    for (const char* options : {"", "g"}) {
        // An empty option string selects the lookahead pattern, whose budget runs out inside the
        // assertion; "g" selects the plain run.
        CompiledPattern pattern(options[0] ? "[a-c]+" : "(?![a-c]+x)c", options);
        olksRegExpSetMatchLimit(100, pattern.state());
        const std::string text = options[0] ? source : std::string(300, 'c') + "x";
        EXPECT_EQ(replaceWith(pattern.state(), format.format(), text, 512, 8),
                  (ReplaceResult{olkResultMatchLimit, text, static_cast<int32_t>(text.size()),
                                 static_cast<int32_t>(text.size())}))
            << options;
    }
}

// Continuing from the consumed position with a fresh buffer rebuilds the
// output that one large buffer gives.
TEST(ReplaceContinuation, PiecesFromSmallBuffersAddUpToTheWholeResult) {
    CompiledPattern pattern("o", "g");
    CompiledFormat format("<0>");
    const std::string source = "foo boo zoo moo";
    const ReplaceResult whole = replaceWith(pattern.state(), format.format(), source, 128, 64);
    // Four is the smallest capacity that can advance: "<0>" needs three bytes and one must stay
    // free. With three, a piece starting at an "o" would write nothing.
    for (int32_t capacity = 4; capacity <= 12; ++capacity) {
        std::string output;
        size_t position = 0;
        while (position < source.size()) {
            // Each call sees only the remaining text. That suits "o", which does not look at what
            // comes before it; a pattern with an anchor or a lookbehind could match differently.
            const ReplaceResult piece = replaceWith(pattern.state(), format.format(), source.substr(position),
                                                    capacity, 64);
            ASSERT_EQ(piece.status, olkResultOk);
            // Without progress the loop would never end, so this has to stop the test.
            ASSERT_GT(piece.consumed, 0) << "capacity " << capacity;
            output += piece.output;
            position += static_cast<size_t>(piece.consumed);
        }
        EXPECT_EQ(output, whole.output) << "capacity " << capacity;
    }
}

}  // namespace
