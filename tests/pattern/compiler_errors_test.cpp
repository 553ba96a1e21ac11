// Every compile error with its status and error offset.
#include <gtest/gtest.h>

#include "compiler_support.h"

namespace {

using olktest::compilePattern;

// Offsets count bytes of the compiled string from zero, so the literal "\\((" is three bytes long.
// An offset may equal the pattern's length, which means the text ended before the construct did.
// Null options stand for no option letters.
struct CompileError {
    const char* pattern;
    const char* options;
    OlkResult status;
    int32_t offset;
};

// Runs each row through compilePattern and compares both results. The checks are EXPECT, so a
// wrong row doesn't hide the rows after it, and the trace names the pattern that failed.
void expectErrors(const std::vector<CompileError>& cases) {
    for (const CompileError& c : cases) {
        SCOPED_TRACE(std::string("pattern '") + c.pattern + "'");
        auto compiled = compilePattern(c.pattern, c.options);
        EXPECT_EQ(compiled.status, c.status);
        // A successful compile leaves the offset alone, so a row that compiles by mistake shows
        // the helper's preset value here.
        EXPECT_EQ(compiled.errorOffset, c.offset);
    }
}

// The offset refers to the pattern, not to the option string. In "gix-" the fourth letter is at
// fault, and the offset is still 0.
TEST(CompilerErrors, OptionLetters) {
    expectErrors({
        {"abc", "I", olkResultRegExpOption, 0},
        {"abc", "a", olkResultRegExpOption, 0},
        {"abc", "gix-", olkResultRegExpOption, 0},
        {"a)", "q", olkResultRegExpOption, 0},  // options are read before the pattern
    });
}

// A ")" that closes nothing is reported at its own place, while a group left open is reported at
// the end of the text: 1 for "a)b", but 4 for the four bytes of "((a)". An unknown letter after
// "(?" is reported at that letter, as 3 for "(?iq)". Parentheses that are escaped, inside a class
// or in an extended-mode comment do not count. In "a#(\n)" the comment hides the "(", so the ")"
// at 4 has no partner.
TEST(CompilerErrors, Parentheses) {
    expectErrors({
        {"a)b", nullptr, olkResultRegExpGroup, 1},
        {"(ab", nullptr, olkResultRegExpGroup, 3},
        {"((a)", nullptr, olkResultRegExpGroup, 4},
        {"(?i", nullptr, olkResultRegExpGroup, 3},
        {"(?#abc", nullptr, olkResultRegExpGroup, 6},
        {"(?q)", nullptr, olkResultRegExpGroup, 2},
        {"(?", nullptr, olkResultRegExpGroup, 2},
        {"(?<x)", nullptr, olkResultRegExpGroup, 3},
        {"(?iq)", nullptr, olkResultRegExpGroup, 3},
        {"(?i-z:a)", nullptr, olkResultRegExpGroup, 4},
        {"\\((", nullptr, olkResultRegExpGroup, 3},
        {"[(]a)", nullptr, olkResultRegExpGroup, 4},
        {"a#(\n)", "x", olkResultRegExpGroup, 4},
        // After the condition's "(?x)", "#)" is a comment: the ")" that
        // closes nothing is the last one.
        {"(?(?x)(?=a)#)\n)a)", nullptr, olkResultRegExpGroup, 16},
    });
}

// A fault inside the condition is reported there: the "a" at 4 in "(?(1a)b)", or the fourth digit
// at 6 in "(?(1234)b)". A fault in the group's shape is reported at its closing parenthesis, such
// as the one at 10 in "(?(1)a|b|c)", which has one branch too many. A zero or empty group number
// gives olkResultBadGroupRef instead of olkResultRegExpGroup.
TEST(CompilerErrors, Conditions) {
    expectErrors({
        {"(?(1)a|b|c)", nullptr, olkResultRegExpGroup, 10},
        {"(?(0)a)", nullptr, olkResultBadGroupRef, 4},
        {"(?(00)a)", nullptr, olkResultBadGroupRef, 4},
        {"(?()a)", nullptr, olkResultBadGroupRef, 3},
        {"(?(a)b)", nullptr, olkResultRegExpGroup, 3},
        {"(?(1a)b)", nullptr, olkResultRegExpGroup, 4},
        {"(?(1234)b)", nullptr, olkResultRegExpGroup, 6},
        {"(?(1)*a)", nullptr, olkResultRegExpGroup, 7},
        {"(?(?:a)b)", nullptr, olkResultRegExpGroup, 8},
        {"(?(?=a)*b)", nullptr, olkResultRegExpGroup, 9},  // the removed look-ahead leaves no condition
    });
}

// The offset is that of the look-behind's own ")", even when the uneven part sits in a nested
// group. In "(?<=a(?:b|cd))" the inner group ends at 12 and the error is at 13. A back-reference
// has no fixed length either, although the group it names does here.
TEST(CompilerErrors, LookBehindWithoutFixedLength) {
    expectErrors({
        {"(?<=a|bc)x", nullptr, olkResultRegExpGroup, 8},
        {"(?<=a+)", nullptr, olkResultRegExpGroup, 6},
        {"(?<!a{1,2})", nullptr, olkResultRegExpGroup, 10},
        {"(?<=(a)\\1)", nullptr, olkResultRegExpGroup, 9},
        {"(?<=a(?:b|cd))", nullptr, olkResultRegExpGroup, 13},
        {"(?<=a(b*))", nullptr, olkResultRegExpGroup, 9},
        {"(?<=(?i:ab|c)d|ef)", nullptr, olkResultRegExpGroup, 17},  // option-group branches of 3 and 2
        {"(?<=(?(?=a)bc)d)", nullptr, olkResultRegExpGroup, 15},    // 3, or 1 when the condition fails
    });
}

// The offset is that of the digit after the backslash: in "(a)\\2" the backslash is at 3 and the
// error at 4. A non-capturing group gives "\\1" nothing to refer to.
TEST(CompilerErrors, BackReferences) {
    expectErrors({
        {"(a)\\2", nullptr, olkResultBadGroupRef, 4},
        {"\\1", nullptr, olkResultBadGroupRef, 1},
        {"(?:a)\\1", nullptr, olkResultBadGroupRef, 6},
        // The "(" in the comment after the condition's "(?x)" is no group.
        {"(?(?x)(?=a)#(\n#)\n)\\1", nullptr, olkResultBadGroupRef, 19},
    });
}

// A quantifier with nothing to repeat is reported at its first byte. Spaces and comments in
// extended mode, "(?#c)", option switches, "\\E" and an empty quote do not give a second
// quantifier anything new to repeat, so in "a*(?x)+" the "+" at 6 is still an error. A bad count
// is reported at a number inside the braces: 2 for "x{2,1}", whose minimum exceeds its maximum,
// and 4 for "x{1,70000}", where the second number is too large.
TEST(CompilerErrors, Quantifiers) {
    expectErrors({
        {"*a", nullptr, olkResultRegExpQuantifier, 0},
        {"a**", nullptr, olkResultRegExpQuantifier, 2},
        {"a{2}{3}", nullptr, olkResultRegExpQuantifier, 4},
        {"a*?+", nullptr, olkResultRegExpQuantifier, 3},
        {"\\d\\d**", nullptr, olkResultRegExpQuantifier, 5},
        {"a{2} {3}", "x", olkResultRegExpQuantifier, 5},
        {"a* #c\n+", "x", olkResultRegExpQuantifier, 6},
        {"a*(?#c)\\E+", nullptr, olkResultRegExpQuantifier, 9},
        {"a*(?x)+", nullptr, olkResultRegExpQuantifier, 6},
        {"a* (?-x)+", "x", olkResultRegExpQuantifier, 8},
        {"a{2}(?)\\Q\\E{3}", nullptr, olkResultRegExpQuantifier, 11},
        {"^+*", nullptr, olkResultRegExpQuantifier, 2},        // the first repeat was dropped
        {"b(?=a)*+", nullptr, olkResultRegExpQuantifier, 7},   // so was the look-ahead
        {"a|*", nullptr, olkResultRegExpQuantifier, 2},
        {"(*)", nullptr, olkResultRegExpQuantifier, 1},
        {"(?:+)", nullptr, olkResultRegExpQuantifier, 3},
        {"(?i)*", nullptr, olkResultRegExpQuantifier, 4},
        {"x{2,1}", nullptr, olkResultRegExpQuantifier, 2},
        {"x{70000}", nullptr, olkResultRegExpQuantifier, 2},
        {"x{70000,}", nullptr, olkResultRegExpQuantifier, 2},
        {"x{1,70000}", nullptr, olkResultRegExpQuantifier, 4},
        {"x{99999999999999}", nullptr, olkResultRegExpQuantifier, 2},
        {"{1}", nullptr, olkResultRegExpQuantifier, 0},
    });
}

// An escape cut off after the backslash or after "\\c" is reported at the end of the text. An
// unclosed "\\x{41" is reported at its first digit, 3, but in "[\\x{41]" the offset 6 is that of
// the "]" standing where the brace should close.
TEST(CompilerErrors, Escapes) {
    expectErrors({
        {"a\\", nullptr, olkResultRegExpEscape, 2},
        {"\\", nullptr, olkResultRegExpEscape, 1},
        {"a\\c", nullptr, olkResultRegExpEscape, 3},
        {"[a\\", nullptr, olkResultRegExpEscape, 3},
        {"[\\c", nullptr, olkResultRegExpEscape, 3},
        {"(\\", nullptr, olkResultRegExpGroup, 2},  // the structure check sees the open group first
        {"\\x{41", nullptr, olkResultRegExpEscape, 3},
        {"\\x{123456789}", nullptr, olkResultRegExpEscape, 3},
        {"[\\x{41]", nullptr, olkResultRegExpEscape, 6},
    });
}

TEST(CompilerErrors, PropertyNamesTheParserRejects) {
    for (const char* pattern : {"\\p{Gree}", "\\p{greek}", "\\pQ", "\\P{^L}", "\\p{Any", "[\\p{Foo}]", "\\p"}) {
        SCOPED_TRACE(pattern);
        auto compiled = compilePattern(pattern);
        EXPECT_EQ(compiled.status, olkResultRegExpEscape);
        // The offset is held only to a range: past the pattern's first byte and no further than
        // its end.
        EXPECT_GE(compiled.errorOffset, 1);
        EXPECT_LE(compiled.errorOffset, static_cast<int32_t>(std::strlen(pattern)));
    }
}

// A reversed range is reported where its upper end starts: 3 in "[z-a]", and 9 in the row with two
// hex escapes, the backslash of the second. A POSIX item is reported at its own start when its
// name is unknown, as 2 in "[x[:alphas:]]". A "]" right after "[" or "[^" is a member, so "[]" and
// "[^]" are still open at the end of the text.
TEST(CompilerErrors, BracketClasses) {
    expectErrors({
        {"[z-a]", nullptr, olkResultRegExpClass, 3},
        {"[b--]", nullptr, olkResultRegExpClass, 3},
        {"[\\x{200}-\\x{100}]", nullptr, olkResultRegExpClass, 9},
        {"[:alpha:]", nullptr, olkResultRegExpClass, 1},
        {"[.a.]", nullptr, olkResultRegExpClass, 1},
        {"[[:foo:]]", nullptr, olkResultRegExpClass, 1},
        {"[x[:alphas:]]", nullptr, olkResultRegExpClass, 2},
        {"[a", nullptr, olkResultRegExpClass, 2},
        {"[^]", nullptr, olkResultRegExpClass, 3},
        {"[]", nullptr, olkResultRegExpClass, 2},
        {"[\\Q]", nullptr, olkResultRegExpClass, 4},
        {"[\\^]", nullptr, olkResultRegExpGroup, 3},
        {"[\\Q\\E]", nullptr, olkResultRegExpGroup, 5},
    });
}

}  // namespace
