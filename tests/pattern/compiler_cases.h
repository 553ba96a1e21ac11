// Golden compiles: pattern and option letters in, the program listing out
// (nodes in order, joined by "; ", as olk::dumpNodes writes them).
#pragma once

#include <vector>

namespace olktest {

// One row of the tables below. Rows are filled by position, and all three members are plain
// character pointers, so a row with two of them swapped still compiles and shows up only as a
// wrong expectation. The pointers own nothing. They refer to string literals, which live as long
// as the program, so rows can be copied freely; a row built from a temporary std::string would
// dangle. When a compile changes on purpose, the listing must be updated node by node, including
// the counts in Class and body= and the group numbers after it.
struct GoldenProgram {
    // The pattern as the compiler receives it, after C++ has read its own escapes: "\\d" is a
    // backslash and a d, while "\xC3\xA9" is two raw bytes forming one UTF-8 character. Some
    // literals are split in two because a C++ hex escape takes every hex digit that follows.
    // Written in one piece, "\x0b" "b" would become the single escape \x0bb, and "\xAC" "ab" would
    // be a value too large for a char. The text ends at its first zero byte, so a zero character
    // has to be spelled as an escape such as "\\0".
    const char* pattern;
    // Option letters in force at the start of the pattern, or null for none. They come back in the
    // listings as a sum of bits: s is 1, m is 2, i is 4, x is 8 and g is 16. With "ig" the start
    // value is 20. "(?s-i:a|b)" then clears 4 and adds 1, which gives the opts=17 on its group and
    // Alternate, and its GroupEnd carries 20, the value to return to. An inline switch can undo a
    // letter given here, as "(?-x)a b" does with "x", after which the space is a literal again.
    const char* options;
    // The expected listing, empty for a program without nodes. A body= count covers the nodes
    // between the opener and its GroupEnd, nested openers, ends and class items included:
    // "((a|b)|c)" has 7. Group numbers run over capturing and other groups alike, negative for
    // atomic groups and lookarounds, while slot= counts captures, so the capture in "(?<=a(b)c)"
    // is group 2 with slot 1. On a literal, x= shows its option bits. In these rows it appears on
    // literals outside groups and before the first top-level alternative, and not on class items.
    const char* program;
};

// Single characters, escapes, quotes and properties, and the merging of neighbours. Plain
// characters join into one String, but an escape starts a new run, so "a\\.b" is 'a' and then
// ".b". A quantifier takes just the last character, even of a quote. Equal neighbouring shorthands
// become one repeat whose bounds are added: "\\w\\w?" is 1..1 plus 0..1, hence 1..2. An exact
// count leaves the other's greed alone, so "\\d*?\\d{2}" stays lazy, while an unbounded greedy
// count makes the result greedy. A shorthand that is a class item does not merge with the one
// after the class.
inline const std::vector<GoldenProgram> kAtomPrograms = {
    {"", nullptr, ""},
    {"abc", nullptr, "String \"abc\""},
    {"abc", "i", "String \"abc\" x=4"},
    {"a\\.b", nullptr, "Char 'a'; String \".b\""},
    {"\\.\\*x", nullptr, "Char '.'; String \"*x\""},
    {"\xC3\xA9t\xC3\xA9", nullptr, "String \"\\xC3\\xA9t\\xC3\\xA9\""},
    {"\\t\\n\\r\\f\\v\\a\\e", nullptr, "Char 0x09; Char 0x0A; Char 0x0D; Char 0x0C; Char 0x0B; Char 0x07; Char 0x1B"},
    {"\\ca\\cA\\c?\\c[", nullptr, "Char 0x01; Char 0x01; Char 0x7F; Char 0x1B"},
    {"\\x41\\x\\x4g", nullptr, "Char 'A'; Char 0x00; Char 0x04; Char 'g'"},
    {"\\x{41}\\x{1F600}", nullptr, "CodePoint U+0041; CodePoint U+1F600"},
    {"\\0\\012\\0123", nullptr, "Char 0x00; Char 0x0A; Char 0x0A; Char '3'"},
    {"\\d\\D\\s\\S\\w\\W", nullptr, "Shorthand \\d; Shorthand \\D; Shorthand \\s; Shorthand \\S; Shorthand \\w; Shorthand \\W"},
    {"\\b\\B\\A\\Z\\z\\G", nullptr, "Assert b; Assert B; Assert A; Assert Z; Assert z; Assert G"},
    {"\\C\\X", nullptr, "AnyByte; Cluster"},
    {"^a$", nullptr, "Assert ^; Char 'a'; Assert $"},
    {"\\Qa.b\\E", nullptr, "String \"a.b\""},
    {"\\Qa\\d", nullptr, "String \"a\\\\d\""},
    {"\\Q\\Ex", nullptr, "Char 'x'"},
    {"\\Qab\\E+", nullptr, "Char 'a'; Char 'b'; GreedyRepeat 1..inf"},
    {"a\\Eb", nullptr, "Char 'a'; Char 'b'"},
    {".", nullptr, "Shorthand ."},
    {"\\d\\d\\d", nullptr, "Shorthand \\d; GreedyRepeat 3..3"},
    {"\\d\\d*", nullptr, "Shorthand \\d; GreedyRepeat 1..inf"},
    {"\\d+\\d", nullptr, "Shorthand \\d; GreedyRepeat 2..inf"},
    {"\\w\\w?", nullptr, "Shorthand \\w; GreedyRepeat 1..2"},
    {"...?", nullptr, "Shorthand .; GreedyRepeat 2..3"},
    {"\\d\\d*?", nullptr, "Shorthand \\d; LazyRepeat 1..inf"},
    {"\\d\\d\\d??", nullptr, "Shorthand \\d; LazyRepeat 2..3"},
    {"\\d*?\\d+?", nullptr, "Shorthand \\d; LazyRepeat 1..inf"},
    {"\\d*?\\d+", nullptr, "Shorthand \\d; GreedyRepeat 1..inf"},
    {"\\d+\\d*?", nullptr, "Shorthand \\d; GreedyRepeat 1..inf"},
    {"\\d*?\\d", nullptr, "Shorthand \\d; LazyRepeat 1..inf"},
    {"\\d*?\\d{2}", nullptr, "Shorthand \\d; LazyRepeat 2..inf"},
    {"\\d{2}\\d{3}", nullptr, "Shorthand \\d; GreedyRepeat 5..5"},
    // A lazy count next to a bounded greedy one tries its totals in an
    // order no single repeat has.
    {"\\d+?\\d{1,3}", nullptr, "Shorthand \\d; LazyRepeat 1..inf; Shorthand \\d; GreedyRepeat 1..3"},
    {"\\d{1,2}\\d??\\d", nullptr, "Shorthand \\d; GreedyRepeat 1..2; Shorthand \\d; LazyRepeat 1..2"},
    {"\\d\\w", nullptr, "Shorthand \\d; Shorthand \\w"},
    {"[a\\d]\\d", nullptr, "Class 2; Char 'a'; Shorthand \\d; Shorthand \\d"},
    {"[a\\d]*\\d", nullptr, "Class 2; Char 'a'; Shorthand \\d; GreedyRepeat 0..inf; Shorthand \\d"},
    {"[\\d]\\d", nullptr, "Shorthand \\d; GreedyRepeat 2..2"},
    {"a b#c\nd", "x", "Char 'a' x=8; Char 'b' x=8; Char 'd' x=8"},
    {"a\x0b" "b", "x", "String \"a\\x0Bb\" x=8"},
    {"a{3", nullptr, "String \"a{3\""},
    {"x{a}", nullptr, "String \"x{a}\""},
    {"\\pL\\p{L}\\p{L&}\\P{Lu}\\p{^Lu}", nullptr,
     "Category 0x80; Category 0x80; Category 0x87; Category 0x82 neg=-1; Category 0x82 neg=-1"},
    {"\\p{Greek}", nullptr, "RangeList ranges=51"},
    {"\\p{Any}\\p{InBasicLatin}", nullptr, "CodeRange U+0000 - U+10FFFF; CodeRange U+0000 - U+007F"},
    {"\\P{Any}", nullptr, "CodeRange U+0000 - U+10FFFF neg=-1"},
};

// Bracket classes. The number after Class counts the item nodes that follow, duplicates included,
// and a reader must step over exactly that many. A lone ASCII character or shorthand loses its
// class node, but a negated class, a range, "\\x{41}" or a character from 0x80 on keeps it. UTF-8
// is decoded first: C3 A9 gives 0xE9, while a lone C3 byte stands for its own value. A hyphen is
// literal at either end and beside a shorthand, property or named set. "\\c" consumes even a
// closing bracket: 0x5D with bit 0x40 flipped is 0x1D.
inline const std::vector<GoldenProgram> kClassPrograms = {
    {"[abc]", nullptr, "Class 3; Char 'a'; Char 'b'; Char 'c'"},
    {"[^a]", nullptr, "Class not 1; Char 'a'"},
    {"[a]", nullptr, "Char 'a'"},
    {"[.]", nullptr, "Char '.'"},
    {"[\\d]", nullptr, "Shorthand \\d"},
    {"[a-z0-9_]", nullptr, "Class 3; Range 'a' - 'z'; Range '0' - '9'; Char '_'"},
    {"[\\x{100}-\\x{1FF}]", nullptr, "Class 1; Range U+0100 - U+01FF"},
    {"[a-]", nullptr, "Class 2; Char 'a'; Char '-'"},
    {"[-a]", nullptr, "Class 2; Char '-'; Char 'a'"},
    {"[a-\\d]", nullptr, "Class 3; Char 'a'; Char '-'; Shorthand \\d"},
    {"[\\w-z]", nullptr, "Class 3; Shorthand \\w; Char '-'; Char 'z'"},
    {"[!--]", nullptr, "Class 1; Range '!' - '-'"},
    {"[]a]", nullptr, "Class 2; Char ']'; Char 'a'"},
    {"[^]a]", nullptr, "Class not 2; Char ']'; Char 'a'"},
    {"[\\b\\t\\x41\\101\\cA]", nullptr, "Class 5; Char 0x08; Char 0x09; Char 'A'; Char 'A'; Char 0x01"},
    {"[\\8]", nullptr, "Class 2; Char 0x00; Char '8'"},
    {"[\\c](]", nullptr, "Class 2; Char 0x1D; Char '('"},
    {"[\\]\\\\\\-\\^]", nullptr, "Class 4; Char ']'; Char '\\\\'; Char '-'; Char '^'"},
    {"[\\Qa]\\E]", nullptr, "Class 2; Char 'a'; Char ']'"},
    {"[\\Q](\\E]", nullptr, "Class 2; Char ']'; Char '('"},
    {"[\\x{41}]", nullptr, "Class 1; CodePoint U+0041"},
    {"[\xE2\x82\xAC]", nullptr, "Class 1; CodePoint U+20AC"},
    {"[\xC3\xA9]", nullptr, "Class 1; Char 0xE9"},
    {"[\\xE9]", nullptr, "Class 1; Char 0xE9"},
    {"[\xC3]", nullptr, "Class 1; Char 0xC3"},
    {"[a-\xC3\xA9]", nullptr, "Class 1; Range 'a' - 0xE9"},
    {"[ a]", "x", "Class 2; Char ' '; Char 'a'"},
    {"[\\p{L}x]", nullptr, "Class 2; Category 0x80; Char 'x'"},
    {"[a-\\p{L}]", nullptr, "Class 3; Char 'a'; Char '-'; Category 0x80"},
    {"[[:alpha:]]", nullptr, "Class 2; Range 'a' - 'z'; Range 'A' - 'Z'"},
    {"[[:^digit:]]", nullptr, "Class 1; Range '0' - '9' x=-1"},
    {"[[:^graph:]]", nullptr, "Class 1; Range '!' - 0xFF x=-1"},
    {"[[:^alpha:]]", nullptr, "Class 3; Range 0x00 - '@'; Range '[' - '`'; Range '{' - U+7FFFFFFF"},
    {"[[:^punct:]]", nullptr,
     "Class 5; Range 0x00 - 0x1F; Range '0' - '9'; Range 'A' - 'Z'; Range 'a' - 'z'; Range U+0100 - U+7FFFFFFF"},
    {"[[:^space:]]", nullptr, "Class 3; Range 0x00 - 0x08; Range 0x0E - 0x1F; Range '!' - U+7FFFFFFF"},
    {"[[:blank:]]", nullptr, "Class 2; Char ' '; Char 0x09"},
    {"[[:space:]]", nullptr, "Class 2; Range 0x09 - 0x0D; Char ' '"},
    {"[[.xdigit.]]", nullptr, "Class 3; Range 'a' - 'f'; Range 'A' - 'F'; Range '0' - '9'"},
    {"[[=punct=]]", nullptr, "Class 4; Range ' ' - '/'; Range ':' - '@'; Range '[' - '`'; Range '{' - 0xFF"},
    {"[[:word:]]", nullptr, "Shorthand \\w"},
    {"[[:^word:]]", nullptr, "Shorthand \\W"},
    {"[[:^word:]a]", nullptr, "Class 2; Shorthand \\W; Char 'a'"},
    {"[a-[:digit:]]", nullptr, "Class 3; Char 'a'; Char '-'; Range '0' - '9'"},
    {"[[:alpha:]-z]", nullptr, "Class 4; Range 'a' - 'z'; Range 'A' - 'Z'; Char '-'; Char 'z'"},
    {"[[.a]", nullptr, "Class 3; Char '['; Char '.'; Char 'a'"},
    {"[ab]+", nullptr, "Class 2; Char 'a'; Char 'b'; GreedyRepeat 1..inf"},
};

// Groups, repeats, lookarounds, conditionals and references. A plain group dissolves if nothing
// depends on it, but stays when a quantifier covers more than one character, as in "(?:ab)+", or
// when it holds alternatives. A lookahead repeated from zero vanishes; from one it is kept once
// without a repeat. The len= of a lookbehind adds up characters, not bytes: "\\d{3}[ab]" is 3 + 1
// = 4, and assertions add 0. Digits after a backslash fall back to octal when there is no such
// group: with one group, "\\12" is 0x0A and "\\477" is 4*64 + 7*8 + 7 = 319, U+013F.
inline const std::vector<GoldenProgram> kStructurePrograms = {
    {"abc*", nullptr, "String \"ab\"; Char 'c'; GreedyRepeat 0..inf"},
    {"ab*", nullptr, "Char 'a'; Char 'b'; GreedyRepeat 0..inf"},
    {"a+?", nullptr, "Char 'a'; LazyRepeat 1..inf"},
    {"x{,}", nullptr, "Char 'x'; GreedyRepeat 0..inf"},
    {"x{2}", nullptr, "Char 'x'; GreedyRepeat 2..2"},
    {"x{2,}?", nullptr, "Char 'x'; LazyRepeat 2..inf"},
    {"a{,5}b{}c{1,3}", nullptr,
     "Char 'a'; GreedyRepeat 0..5; Char 'b'; GreedyRepeat 0..0; Char 'c'; GreedyRepeat 1..3"},
    {"^*a", nullptr, "Assert ^; GreedyRepeat 0..inf; Char 'a'"},
    {"\\b+a$?", nullptr, "Assert b; Char 'a'; Assert $; GreedyRepeat 0..1"},
    {"^{2,3}a", nullptr, "Assert ^; Char 'a'"},
    {"(a*)\\b+", nullptr, "Capture g=1 body=2 slot=1; Char 'a'; GreedyRepeat 0..inf; GroupEnd g=1 opts=0 hint=1; Assert b"},
    {"(a)(?:b)(c)", nullptr,
     "Capture g=1 body=1 slot=1; Char 'a'; GroupEnd g=1 opts=0 hint=0; Char 'b'; "
     "Capture g=2 body=1 slot=2; Char 'c'; GroupEnd g=2 opts=0 hint=0"},
    {"(?:ab)+", nullptr, "Group g=1 body=1; String \"ab\"; GroupEnd g=1 opts=0 hint=0; GreedyRepeat 1..inf"},
    {"(?:ab)c", nullptr, "String \"ab\"; Char 'c'"},
    {"(?:a)*", nullptr, "Char 'a'; GreedyRepeat 0..inf"},
    // Comments, "\\E" and, with "x", white space between a construct and
    // its quantifier do not hide the quantifier.
    {"(?:ab)(?#c)+", nullptr, "Group g=1 body=1; String \"ab\"; GroupEnd g=1 opts=0 hint=0; GreedyRepeat 1..inf"},
    {"\\d\\d(?#c)\\E+", nullptr, "Shorthand \\d; GreedyRepeat 2..inf"},
    {"(?: foo ) ?", "x", "Group g=1 body=1; String \"foo\"; GroupEnd g=1 opts=8 hint=0; GreedyRepeat 0..1"},
    {"(?:ab) # note\n *", "x", "Group g=1 body=1; String \"ab\"; GroupEnd g=1 opts=8 hint=0; GreedyRepeat 0..inf"},
    {"\\d \\d +", "x", "Shorthand \\d; GreedyRepeat 2..inf"},
    {"\\d\\d #\n{2}", "x", "Shorthand \\d; GreedyRepeat 3..3"},
    // Nor do the other forms that emit no node: "(?)", an empty quote and
    // the switches of the extended option, whose effect on white space counts.
    {"\\d\\d(?x)*", nullptr, "Shorthand \\d; GreedyRepeat 1..inf"},
    {"\\d\\d\\Q\\E(?)*", nullptr, "Shorthand \\d; GreedyRepeat 1..inf"},
    {"\\d (?-x)\\d *", "x", "Shorthand \\d; GreedyRepeat 2..2; Char ' '; GreedyRepeat 0..inf"},
    {"(?:ab)(?x) +", nullptr, "Group g=1 body=1; String \"ab\"; GroupEnd g=1 opts=0 hint=0; GreedyRepeat 1..inf"},
    {"(?:ab)(?)+", nullptr, "Group g=1 body=1; String \"ab\"; GroupEnd g=1 opts=0 hint=0; GreedyRepeat 1..inf"},
    {"(?:\\d\\d\\d)\\d", nullptr, "Group g=1 body=2; Shorthand \\d; GreedyRepeat 3..3; GroupEnd g=1 opts=0 hint=1; Shorthand \\d"},
    {"(?:a\\d)\\d", nullptr, "Char 'a'; Shorthand \\d; GreedyRepeat 2..2"},
    {"(?:a|b)", nullptr, "Group g=1 body=3; Char 'a'; Alternate g=1 opts=0; Char 'b'; GroupEnd g=1 opts=0 hint=0"},
    {"(?:)", nullptr, "Group g=1 body=0; GroupEnd g=1 opts=0 hint=0"},
    {"(a*)", nullptr, "Capture g=1 body=2 slot=1; Char 'a'; GreedyRepeat 0..inf; GroupEnd g=1 opts=0 hint=1"},
    {"(a*)+", nullptr,
     "Capture g=1 body=2 slot=1; Char 'a'; GreedyRepeat 0..inf; GroupEnd g=1 opts=0 hint=-1; GreedyRepeat 1..inf"},
    {"(ab*)", nullptr, "Capture g=1 body=3 slot=1; Char 'a'; Char 'b'; GreedyRepeat 0..inf; GroupEnd g=1 opts=0 hint=0"},
    {"(?>a)", nullptr, "Atomic g=-1 body=1; Char 'a'; GroupEnd g=-1 opts=0 hint=0"},
    {"(?=a)(?!b)", nullptr,
     "LookAhead g=-1 body=1; Char 'a'; GroupEnd g=-1 opts=0 hint=0; NegLookAhead g=-2 body=1; Char 'b'; "
     "GroupEnd g=-2 opts=0 hint=0"},
    {"(?=a)*b", nullptr, "Char 'b'"},
    {"(?=a)+b", nullptr, "LookAhead g=-1 body=1; Char 'a'; GroupEnd g=-1 opts=0 hint=0; Char 'b'"},
    {"(?<=ab|cd)x", nullptr,
     "LookBehind g=-1 body=3 len=2; String \"ab\"; Alternate g=-1 opts=0; String \"cd\"; GroupEnd g=-1 opts=0 hint=0; "
     "Char 'x'"},
    {"(?<!a)b", nullptr, "NegLookBehind g=-1 body=1 len=1; Char 'a'; GroupEnd g=-1 opts=0 hint=0; Char 'b'"},
    {"(?<=a(b)c)", nullptr,
     "LookBehind g=-1 body=5 len=3; Char 'a'; Capture g=2 body=1 slot=1; Char 'b'; GroupEnd g=2 opts=0 hint=0; "
     "Char 'c'; GroupEnd g=-1 opts=0 hint=0"},
    {"(?<=\\d{3}[ab])", nullptr,
     "LookBehind g=-1 body=5 len=4; Shorthand \\d; GreedyRepeat 3..3; Class 2; Char 'a'; Char 'b'; "
     "GroupEnd g=-1 opts=0 hint=0"},
    {"(?<=(?:ab){2})", nullptr,
     "LookBehind g=-1 body=4 len=4; Group g=2 body=1; String \"ab\"; GroupEnd g=2 opts=0 hint=0; GreedyRepeat 2..2; "
     "GroupEnd g=-1 opts=0 hint=0"},
    {"(?<=\xC3\xA9)x", nullptr,
     "LookBehind g=-1 body=1 len=1; String \"\\xC3\\xA9\"; GroupEnd g=-1 opts=0 hint=0; Char 'x'"},
    {"(?<=\xE2\x82\xAC" "ab)x", nullptr,
     "LookBehind g=-1 body=1 len=3; String \"\\xE2\\x82\\xACab\"; GroupEnd g=-1 opts=0 hint=0; Char 'x'"},
    {"(?<=ab{0})", nullptr,
     "LookBehind g=-1 body=3 len=1; Char 'a'; Char 'b'; GreedyRepeat 0..0; GroupEnd g=-1 opts=0 hint=0"},
    {"(?<=x(?i:a|b))", nullptr,
     "LookBehind g=-1 body=6 len=2; Char 'x'; OptionGroup g=2 body=3 opts=4; Char 'a'; Alternate g=2 opts=4; "
     "Char 'b'; GroupEnd g=2 opts=0 hint=0; GroupEnd g=-1 opts=0 hint=0"},
    {"(?<=(?(?=a)b|c)d)", nullptr,
     "LookBehind g=-1 body=9 len=2; Conditional g=2 body=6; LookAhead g=-3 body=1; Char 'a'; "
     "GroupEnd g=-3 opts=0 hint=0; Char 'b'; Alternate g=2 opts=0; Char 'c'; GroupEnd g=2 opts=0 hint=0; Char 'd'; "
     "GroupEnd g=-1 opts=0 hint=0"},
    {"(?<=a\\C)b", nullptr, "LookBehind g=-1 body=2 len=2; Char 'a'; AnyByte; GroupEnd g=-1 opts=0 hint=0; Char 'b'"},
    {"(?<=\\C{3})", nullptr, "LookBehind g=-1 body=2 len=3; AnyByte; GreedyRepeat 3..3; GroupEnd g=-1 opts=0 hint=0"},
    {"(?<=a\\b{0})", nullptr,
     "LookBehind g=-1 body=3 len=1; Char 'a'; Assert b; GreedyRepeat 0..0; GroupEnd g=-1 opts=0 hint=0"},
    {"(?<=(?=xyz)a)", nullptr,
     "LookBehind g=-1 body=4 len=1; LookAhead g=-2 body=1; String \"xyz\"; GroupEnd g=-2 opts=0 hint=0; Char 'a'; "
     "GroupEnd g=-1 opts=0 hint=0"},
    {"(?i)abc", nullptr, "SetOptions 4; String \"abc\" x=4"},
    {"(?x)a b", nullptr, "Char 'a' x=8; Char 'b' x=8"},
    {"(?-x)a b", "x", "String \"a b\""},
    {"(?i-s)a", "s", "SetOptions 4; Char 'a' x=4"},
    {"(?i:a)b", nullptr, "OptionGroup g=1 body=1 opts=4; Char 'a'; GroupEnd g=1 opts=0 hint=0; Char 'b'"},
    {"(?s-i:a|b)", "ig", "OptionGroup g=1 body=3 opts=17; Char 'a'; Alternate g=1 opts=17; Char 'b'; GroupEnd g=1 opts=20 hint=0"},
    {"(?(?<!a)b)", nullptr,
     "Conditional g=1 body=4; NegLookBehind g=-2 body=1 len=1; Char 'a'; GroupEnd g=-2 opts=0 hint=0; Char 'b'; "
     "GroupEnd g=1 opts=0 hint=0"},
    {"a(?i)b|c", nullptr, "Char 'a'; SetOptions 4; Char 'b' x=4; Alternate g=0 opts=4; Char 'c'"},
    {"(a(?i)b)c", nullptr,
     "Capture g=1 body=3 slot=1; Char 'a'; SetOptions 4; Char 'b'; GroupEnd g=1 opts=0 hint=0; Char 'c'"},
    {"(?#comment)a(?)b", nullptr, "Char 'a'; Char 'b'"},
    {"(?(1)a|b)(x)", nullptr,
     "Conditional g=1 body=4; BackRef 1; Char 'a'; Alternate g=1 opts=0; Char 'b'; GroupEnd g=1 opts=0 hint=0; "
     "Capture g=2 body=1 slot=1; Char 'x'; GroupEnd g=2 opts=0 hint=0"},
    {"(?(12)a)", nullptr, "Conditional g=1 body=2; BackRef 12; Char 'a'; GroupEnd g=1 opts=0 hint=0"},
    {"(?(?=a)ab|c)", nullptr,
     "Conditional g=1 body=6; LookAhead g=-2 body=1; Char 'a'; GroupEnd g=-2 opts=0 hint=0; String \"ab\"; "
     "Alternate g=1 opts=0; Char 'c'; GroupEnd g=1 opts=0 hint=0"},
    // A comment before the condition is read as one by the structure check
    // too: its "(" opens no group.
    {"(?(?#(c)(?=a)b|c)", nullptr,
     "Conditional g=1 body=6; LookAhead g=-2 body=1; Char 'a'; GroupEnd g=-2 opts=0 hint=0; Char 'b'; "
     "Alternate g=1 opts=0; Char 'c'; GroupEnd g=1 opts=0 hint=0"},
    {"a|b", nullptr, "Char 'a'; Alternate g=0 opts=0; Char 'b'"},
    {"a|", "m", "Char 'a' x=2; Alternate g=0 opts=2"},
    {"((a|b)|c)", nullptr,
     "Capture g=1 body=7 slot=1; Capture g=2 body=3 slot=2; Char 'a'; Alternate g=2 opts=0; Char 'b'; "
     "GroupEnd g=2 opts=0 hint=0; Alternate g=1 opts=0; Char 'c'; GroupEnd g=1 opts=0 hint=0"},
    {"\\2(a)(b)", nullptr,
     "BackRef 2; Capture g=1 body=1 slot=1; Char 'a'; GroupEnd g=1 opts=0 hint=0; Capture g=2 body=1 slot=2; "
     "Char 'b'; GroupEnd g=2 opts=0 hint=0"},
    {"(a)\\1", nullptr, "Capture g=1 body=1 slot=1; Char 'a'; GroupEnd g=1 opts=0 hint=0; BackRef 1"},
    {"(a)\\12", nullptr, "Capture g=1 body=1 slot=1; Char 'a'; GroupEnd g=1 opts=0 hint=0; Char 0x0A"},
    {"(a)\\81", nullptr, "Capture g=1 body=1 slot=1; Char 'a'; GroupEnd g=1 opts=0 hint=0; Char 0x00; String \"81\""},
    {"(a)\\477", nullptr, "Capture g=1 body=1 slot=1; Char 'a'; GroupEnd g=1 opts=0 hint=0; CodePoint U+013F"},
};

}  // namespace olktest
