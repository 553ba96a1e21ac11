// The compiler stays inside the pattern text and the object, and the
// character-level forms it emits match whole UTF-8 characters.
#include <gtest/gtest.h>

#include <string>

#include "compiler_support.h"
#include "pattern/compiler/compiler_state.h"
#include "pattern/inspect/program_check.h"
#include "support/guarded_buffer.h"

namespace {

using olktest::compilePattern;

// Patterns that end inside a construct, placed so that the byte after the
// terminating zero is an inaccessible page.
TEST(CompilerSafety, NoReadPastTheTerminatingZero) {
    // Not every cut-off pattern is an error. An unfinished "{1," and a quote without "\\E" both
    // compile, and "\\12" compiles without any group where "\\1" is refused.
    const struct {
        const char* pattern;
        OlkResult status;
    } cases[] = {
        {"a\\", olkResultRegExpEscape},  {"a\\c", olkResultRegExpEscape},  {"[a\\", olkResultRegExpEscape},
        {"[\\c", olkResultRegExpEscape}, {"\\x{", olkResultRegExpEscape},  {"[\\x{1", olkResultRegExpEscape},
        {"\\p{", olkResultRegExpEscape}, {"\\P", olkResultRegExpEscape},   {"[[:", olkResultRegExpClass},
        {"[[:alpha:", olkResultRegExpClass}, {"[", olkResultRegExpClass},  {"[\\Q", olkResultRegExpClass},
        {"(?", olkResultRegExpGroup},    {"(?<", olkResultRegExpGroup},    {"(?(1", olkResultRegExpGroup},
        {"(?#", olkResultRegExpGroup},   {"(?i", olkResultRegExpGroup},    {"a{1,", olkResultOk},
        {"\\Q", olkResultOk},            {"\\Qab\\", olkResultOk},         {"a#", olkResultOk},
        {"\\1", olkResultBadGroupRef},   {"\\12", olkResultOk},            {"\\0", olkResultOk},
        {"\\d\\d\\Q\\", olkResultOk},       {"(?:ab)\\Q\\", olkResultOk},     {"a*(?-", olkResultRegExpGroup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const size_t length = std::strlen(c.pattern);
        // The extra byte is the terminating zero, which the compiler must be able to read to find
        // the end of the pattern.
        olktest::GuardedBuffer text(c.pattern, length + 1);
        // Words of eight bytes keep the object aligned, and the added one covers a size that is
        // not a multiple of eight. The slack does no harm, since this test is about reads from the
        // text.
        std::vector<uint64_t> object(OLK_PATTERN_STATE_SIZE(static_cast<int32_t>(length)) / 8 + 1);
        int32_t offset = -1;
        const OlkResult status = olk::olksRegExpInit(reinterpret_cast<const char*>(text.data()), nullptr,
                                                     reinterpret_cast<OlkPatternState*>(object.data()), &offset);
        EXPECT_EQ(status, c.status);
        // An error may point at the terminating zero but not beyond it. Success does not write the
        // offset, so there is nothing to check then.
        if (status != olkResultOk) EXPECT_LE(offset, static_cast<int32_t>(length));
    }
}

// Patterns that produce the most nodes or string bytes per pattern byte,
// compiled into an object of exactly the reported size.
TEST(CompilerSafety, WritesStayInsideTheObject) {
    // The object's size depends on the pattern's length alone, at 24 bytes for each pattern byte
    // besides the fixed areas. A short pattern that needs many nodes therefore has the least room:
    // ".*" adds just 48 bytes.
    const char* patterns[] = {
        ".*",       ".+",          "(?:.*)",        ".*ab",           "ab*",        "()",
        "()*",      "[\\8]",       "[[:^punct:]]",  "[[:^alnum:]]a",  "\\Qab\\E*",  "(?(1)a|b)()",
        "a|b|c|d",  "(?=a)+b",     "[a-\\d]",       "\\d\\d\\d",      "xy(ab)zq",   "(?i)a(?-i)b",
    };
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        const size_t size = static_cast<size_t>(OLK_PATTERN_STATE_SIZE(static_cast<int32_t>(std::strlen(pattern))));
        // The size is not rounded up as in the test above, because slack would hide a write just
        // past the end.
        olktest::CanaryBuffer object(size);
        int32_t offset = 0;
        // A refused pattern might stop before its last writes and prove nothing, so success is
        // required before the buffer is checked.
        ASSERT_EQ(olk::olksRegExpInit(pattern, nullptr, reinterpret_cast<OlkPatternState*>(object.data()), &offset),
                  olkResultOk);
        EXPECT_TRUE(object.intact());
    }
}

std::string repeated(const char* piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// "[\c][]" is one class ("\c]" is a control character), not a class
// followed by an unclosed one that would hide the groups behind it.
TEST(CompilerSafety, LimitsHoldBehindAClassHoldingTheControlEscapeOfABracket) {
    // Six bytes: the first "]" belongs to "\\c", the second "[" is a plain member, and the last
    // "]" closes the class. Group offsets below therefore start at 6.
    const std::string prefix = "[\\c][]";
    const int32_t start = static_cast<int32_t>(prefix.size());

    // The thousandth "(" is the one refused, at 6 + 999 = 1005. If the class were read as still
    // open, these parentheses would be members and the limit would not be noticed.
    auto deep = compilePattern(prefix + repeated("(", 1000) + "a" + repeated(")", 1000));
    EXPECT_EQ(deep.status, olkResultRegExpGroup);
    EXPECT_EQ(deep.errorOffset, start + 999);

    // Each "(a)" takes three bytes, so the thousandth group starts at 6 + 2997 = 3003.
    auto manyGroups = compilePattern(prefix + repeated("(a)", 1000));
    EXPECT_EQ(manyGroups.status, olkResultRegExpGroup);
    EXPECT_EQ(manyGroups.errorOffset, start + 999 * 3);

    // The open group is reported at the end of the text, 6 + 2 = 8.
    auto open = compilePattern(prefix + "(a");
    EXPECT_EQ(open.status, olkResultRegExpGroup);
    EXPECT_EQ(open.errorOffset, start + 2);

    // The slot count covers every slot the program uses.
    auto oneGroup = compilePattern(prefix + "(a)");
    // One slot is for the whole match and one for the group.
    ASSERT_EQ(oneGroup.status, olkResultOk);
    EXPECT_EQ(oneGroup.header().captureSlotCount, 2);
    EXPECT_EQ(olk::checkProgramLayout(*oneGroup.state(), oneGroup.size), "");
}

// One byte over the limit is refused and leaves the size at -1. Dropping that byte gives the
// longest accepted pattern.
TEST(CompilerSafety, PatternsTooLongForTheSizeFieldAreRefused) {
    std::string pattern(static_cast<size_t>(olk::kMaxPatternLength) + 1, 'a');
    int32_t size = -1;
    EXPECT_EQ(olk::olksRegExpGetSize(pattern.c_str(), &size), olkResultBadArg);
    EXPECT_EQ(size, -1);
    pattern.pop_back();
    EXPECT_EQ(olk::olksRegExpGetSize(pattern.c_str(), &size), olkResultOk);
    EXPECT_EQ(size, OLK_PATTERN_STATE_SIZE(static_cast<int32_t>(olk::kMaxPatternLength)));
    // The comparison above would still hold if both sides overflowed to the same negative number,
    // so the sign is checked separately.
    EXPECT_GT(size, 0);
}

// Offset and length count bytes, not characters: the last letter of "caf\xC3\xA9" is at 3 with
// length 2.
struct Search {
    const char* pattern;
    const char* subject;
    int32_t offset;  // of the first match, -1 for none
    int32_t length;
};

// Forms whose node choice decides whether whole UTF-8 characters match.
TEST(CompilerSafety, CharacterFormsMatchWholeCharacters) {
    // The two bytes C3 A9 are one character, so a class that matches it must report length 2, not
    // stop after the first byte. The look-behind has to step back over both bytes, which puts the
    // "x" at offset 2.
    const Search cases[] = {
        {"[[:^alpha:]]", "1", 0, 1},
        {"[[:^alpha:]]", "\xC3\xA9", 0, 2},
        {"[[:^alpha:]]", "aZ", -1, 0},
        {"[[:^alpha:]]+", "ab12", 2, 2},
        {"[[:^word:]]", "a_9 ", 3, 1},
        {"[[:^space:]]", " \t\n\xC3\xA9", 3, 2},
        {"[[:^punct:]]", "!\xC3\xA9", -1, 0},
        {"[[:^digit:]]", "12x", 2, 1},
        {"[\xC3\xA9]", "caf\xC3\xA9", 3, 2},
        {"(?<=\xC3\xA9)x", "\xC3\xA9x", 2, 1},
        {"(?<=\xC3\xA9)x", "ex", -1, 0},
    };
    for (const Search& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + c.subject);
        auto compiled = compilePattern(c.pattern);
        ASSERT_EQ(compiled.status, olkResultOk);
        OlkMatchSpan spans[2];
        // Holds the room in spans before the call and the number of spans found after it, so it is
        // set again for each case.
        int32_t count = 2;
        const auto* subject = reinterpret_cast<const uint8_t*>(c.subject);
        ASSERT_EQ(olk::olksRegExpFind_8u(subject, static_cast<int32_t>(std::strlen(c.subject)), compiled.state(), spans,
                                         &count),
                  olkResultOk);
        // A search without a match still returns olkResultOk and is told apart by a count of 0.
        // The spans are not read in that case.
        if (c.offset < 0) {
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_GE(count, 1);
        // The span points into the subject itself, so the difference is the byte offset of the
        // match.
        EXPECT_EQ(spans[0].ptr - subject, c.offset);
        EXPECT_EQ(spans[0].len, c.length);
    }
}

}  // namespace
