/*
 * Tests the character-level predicates of a pattern matcher: UTF-8 decoding, byte shorthands, case
 * folding, Unicode categories and ranges, grapheme clusters, and character classes. Most tests
 * walk a table of inputs with expected outcomes. The predicates answer with a signed integer in
 * which zero or above means pass and below zero means fail, so the checks look at the sign and not
 * the exact value. The decoder differs: it returns a byte length above zero, or zero or less for a
 * fault. Regex nodes are built by hand through small helpers, and many inputs sit in a
 * GuardedBuffer so that a read past the last byte is caught. The tables are constant and the tests
 * share no mutable state, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pattern/matcher/char_tests.h"
#include "support/guarded_buffer.h"

namespace olk {
namespace {

using olktest::GuardedBuffer;

// Preset for output parameters. It lies far above 0x10FFFF, so no decoded code point can equal it,
// and finding it afterwards proves that the callee did not write.
constexpr int32_t kUntouched = 0x5A5A5A5A;

// Independent encoder: the shortest form of any value up to 0x7FFFFFFF.
std::vector<uint8_t> encode(uint32_t value) {
    // ASCII is its own encoding and has to leave here, because the code below always emits at
    // least one continuation byte.
    if (value < 0x80) return {static_cast<uint8_t>(value)};
    // With n continuation bytes the form holds 5n + 6 bits, so the limits are 0x800, 0x10000,
    // 0x200000 and 0x4000000. For 0x20AC the count goes from 1 to 2 and stops, as 0x20AC is below
    // 0x10000.
    int continuations = 1;
    while (continuations < 5 && value >= (1u << (5 * continuations + 6))) ++continuations;
    std::vector<uint8_t> bytes(continuations + 1);
    // Fills from the back, six bits at a time, so that value ends up holding just the bits for the
    // lead byte. 0x20AC gives AC, then 82, and leaves 2.
    for (int i = continuations; i > 0; --i) {
        bytes[i] = static_cast<uint8_t>(0x80 | (value & 0x3F));
        value >>= 6;
    }
    // The shift puts continuations + 1 one-bits at the top of the low byte, and the cast drops
    // what lies above. With two continuations 0xFF00 >> 3 is 0x1FE0, whose low byte E0 joined with
    // the remaining 2 gives E2.
    bytes[0] = static_cast<uint8_t>((0xFF00u >> (continuations + 1)) | value);
    return bytes;
}

std::string hexOf(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Room for two hex digits, the space and the terminator.
    char piece[4];
    for (uint8_t b : bytes) {
        snprintf(piece, sizeof piece, "%02X ", b);
        text += piece;
    }
    return text;
}

// ---------------------------------------------------------------- UTF-8

struct DecodeCase {
    std::vector<uint8_t> bytes;
    // Above zero it is the sequence length, zero means a bad lead byte, and below zero it tells
    // where or how the sequence failed.
    int32_t expected;   // return value
    int32_t codePoint;  // when expected > 0
};

// The rows also fix which fault wins when there are two. F4 90 80 80 is out of range and expects
// -1, but F4 90 80 41 expects -3, so a bad continuation byte later in the sequence is reported
// ahead of the range fault. Overlong forms use a number one beyond the last continuation fault: C0
// 80 gives -2, where a broken two-byte sequence gives -1.
const DecodeCase kDecodeCases[] = {
    {{0x00}, 1, 0x00},
    {{0x41}, 1, 0x41},
    {{0x7F}, 1, 0x7F},
    {{0xC2, 0x80}, 2, 0x80},
    {{0xC3, 0xA9}, 2, 0xE9},
    {{0xDF, 0xBF}, 2, 0x7FF},
    {{0xE0, 0xA0, 0x80}, 3, 0x800},
    {{0xE2, 0x82, 0xAC}, 3, 0x20AC},
    {{0xED, 0xA0, 0x80}, 3, 0xD800},  // surrogates are read like any value
    {{0xED, 0xBF, 0xBF}, 3, 0xDFFF},
    {{0xEF, 0xBF, 0xBF}, 3, 0xFFFF},
    {{0xF0, 0x90, 0x80, 0x80}, 4, 0x10000},
    {{0xF4, 0x8F, 0xBF, 0xBF}, 4, 0x10FFFF},
    // Above U+10FFFF: only 80..8F may follow F4.
    {{0xF4, 0x90, 0x80, 0x80}, -1, 0},
    {{0xF4, 0xBF, 0xBF, 0xBF}, -1, 0},
    // Bad lead bytes: continuation bytes, and F5..FF, which would lead
    // values above U+10FFFF or five- and six-byte forms.
    {{0x80, 0x80}, 0, 0},
    {{0xBF}, 0, 0},
    {{0xF5, 0x80, 0x80, 0x80}, 0, 0},
    {{0xF7, 0xBF, 0xBF, 0xBF}, 0, 0},
    {{0xF8, 0x88, 0x80, 0x80, 0x80}, 0, 0},
    {{0xFB, 0xBF, 0xBF, 0xBF, 0xBF}, 0, 0},
    {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 0, 0},
    {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, 0, 0},
    {{0xFE, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 0, 0},
    {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 0, 0},
    // Bad continuation byte k is reported as -(k + 1).
    {{0xC3, 0x41}, -1, 0},
    {{0xC3, 0xC3}, -1, 0},
    {{0xE2, 0x82, 0x41}, -2, 0},
    {{0xF0, 0x90, 0x80, 0xC0}, -3, 0},
    {{0xF4, 0x90, 0x80, 0x41}, -3, 0},
    // Non-shortest forms are reported as -(continuations + 1).
    {{0xC0, 0x80}, -2, 0},
    {{0xC1, 0xBF}, -2, 0},
    {{0xE0, 0x80, 0x80}, -3, 0},
    {{0xE0, 0x9F, 0xBF}, -3, 0},
    {{0xF0, 0x80, 0x80, 0x80}, -4, 0},
    {{0xF0, 0x8F, 0xBF, 0xBF}, -4, 0},
};

TEST(Utf8Decode, TableOfSequences) {
    for (const DecodeCase& c : kDecodeCases) {
        // Placed against a guard page: nothing past the sequence may be read.
        GuardedBuffer buffer(c.bytes.data(), c.bytes.size());
        int32_t codePoint = kUntouched;
        const int32_t result = utf::decodeUtf8ReportingFault(buffer.data(), static_cast<int32_t>(c.bytes.size()), &codePoint);
        EXPECT_EQ(result, c.expected) << hexOf(c.bytes);
        // On a fault the output must keep its preset; a decoder that stored a half-built value
        // before failing would be caught here.
        EXPECT_EQ(codePoint, c.expected > 0 ? c.codePoint : kUntouched) << hexOf(c.bytes);
        // A malformed sequence counts as one byte whatever fault was found, so E2 82 41 has length
        // 1 and not 2.
        EXPECT_EQ(utf::sequenceLength(buffer.data(), static_cast<int32_t>(c.bytes.size())),
                  c.expected > 0 ? c.expected : 1)
            << hexOf(c.bytes);
    }
}

// Cuts each well-formed multi-byte row at every shorter length. The missing byte counts as a bad
// continuation byte: E2 82 AC cut to two bytes has one good continuation and lacks the next, which
// gives -2, the negated number of bytes kept.
TEST(Utf8Decode, SequenceCutByTheRemainingLengthIsBad) {
    for (const DecodeCase& c : kDecodeCases) {
        // Drops the faulty rows, whose expected value is zero or less, and the one-byte rows,
        // which have nothing to cut.
        if (c.expected < 2) continue;
        for (size_t kept = 1; kept < c.bytes.size(); ++kept) {
            GuardedBuffer buffer(c.bytes.data(), kept);
            int32_t codePoint = kUntouched;
            const int32_t result = utf::decodeUtf8ReportingFault(buffer.data(), static_cast<int32_t>(kept), &codePoint);
            EXPECT_EQ(result, -static_cast<int32_t>(kept)) << hexOf(c.bytes) << "kept " << kept;
            EXPECT_EQ(codePoint, kUntouched);
            EXPECT_EQ(utf::sequenceLength(buffer.data(), static_cast<int32_t>(kept)), 1);
        }
        // A remaining length shorter than the buffer also stops the reading.
        int32_t codePoint = kUntouched;
        // Here the whole sequence is in memory and just the length argument says one byte, so a
        // decoder that trusted the lead byte over the length would succeed and fail this check.
        EXPECT_LT(utf::decodeUtf8ReportingFault(c.bytes.data(), 1, &codePoint), 1) << hexOf(c.bytes);
        EXPECT_EQ(codePoint, kUntouched);
    }
}

TEST(Utf8Decode, NothingRemainingReadsNothing) {
    GuardedBuffer buffer(1);
    // Any dereference of this pointer would fault, so the calls below show that the length is
    // checked before the first byte is touched.
    const uint8_t* end = buffer.data() + 1;  // the guard page itself
    int32_t codePoint = kUntouched;
    // Zero is also the answer for a bad lead byte, so a caller cannot tell an exhausted input from
    // a bad lead by the result alone. A negative remaining length is treated the same way.
    EXPECT_EQ(utf::decodeUtf8ReportingFault(end, 0, &codePoint), 0);
    EXPECT_EQ(utf::decodeUtf8ReportingFault(end, -3, &codePoint), 0);
    EXPECT_EQ(codePoint, kUntouched);
    // The length is 1 even with nothing left, so callers have to check for the end of input
    // themselves before advancing by it.
    EXPECT_EQ(utf::sequenceLength(end, 0), 1);
}

// Every code point decodes from the independent encoder's bytes; every
// value past U+10FFFF, in four, five or six bytes, is malformed.
TEST(Utf8Decode, RoundTripsEveryCodePointOfAnIndependentEncoder) {
    std::vector<uint32_t> values;
    // Surrogates 0xD800 to 0xDFFF are included on purpose, since the decoder reads them like other
    // values.
    for (uint32_t v = 0; v <= 0x10FFFF; ++v) values.push_back(v);
    // The values sit at the edges of the lead bytes and lengths: 0x13FFFF encodes as F4 BF BF BF
    // and 0x140000 as F5 80 80 80, while 0x200000 is the first to need five bytes and 0x4000000
    // the first to need six.
    for (uint32_t v : {0x110000u, 0x13FFFFu, 0x140000u, 0x1FFFFFu, 0x200000u, 0x3FFFFFFu, 0x4000000u, 0x12345678u,
                       0x7FFFFFFFu})
        values.push_back(v);
    // The longest encoding is six bytes, so at least two filler bytes always follow the sequence.
    uint8_t padded[8];
    for (uint32_t v : values) {
        const std::vector<uint8_t> bytes = encode(v);
        std::memset(padded, 0x80, sizeof padded);  // continuation bytes behind must not be taken
        std::memcpy(padded, bytes.data(), bytes.size());
        int32_t codePoint = kUntouched;
        const int32_t length = utf::decodeUtf8ReportingFault(padded, sizeof padded, &codePoint);
        if (v > 0x10FFFF) {
            // ASSERT is used in this loop because it ends the test at the first failure; EXPECT
            // could report over a million.
            ASSERT_LT(length, 1) << std::hex << v;
            ASSERT_EQ(codePoint, kUntouched) << std::hex << v;
            ASSERT_EQ(utf::sequenceLength(padded, sizeof padded), 1) << std::hex << v;
            continue;
        }
        ASSERT_EQ(length, static_cast<int32_t>(bytes.size())) << std::hex << v;
        ASSERT_EQ(static_cast<uint32_t>(codePoint), v);
    }
}

// E9 announces a three-byte sequence but 41 cannot continue it, so the raw byte value becomes the
// code point and one byte is taken. The valid pair C3 A9 yields the same code point 0xE9, which
// means that only the returned length tells the two inputs apart.
TEST(Utf8Decode, ReadCodePointOrByteFallsBackToTheLeadByte) {
    const uint8_t bad[] = {0xE9, 0x41};
    int32_t codePoint = 0;
    EXPECT_EQ(readCodePointOrByte(bad, 2, &codePoint), 1);
    EXPECT_EQ(codePoint, 0xE9);
    const uint8_t good[] = {0xC3, 0xA9};
    EXPECT_EQ(readCodePointOrByte(good, 2, &codePoint), 2);
    EXPECT_EQ(codePoint, 0xE9);
}

// ---------------------------------------------------------------- bytes

bool inSet(uint8_t b, const char* set) { return b != 0 && std::strchr(set, b) != nullptr; }

TEST(ShorthandByteTests, EveryByteAgainstItsDefinition) {
    // The sets are plain C strings searched with strchr, which would also find the terminator;
    // inSet therefore rules out byte 0 before searching.
    const char* digits = "0123456789";
    const char* spaces = "\t\n\f\r ";
    const char* word = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    struct Case {
        int32_t shorthand;
        uint32_t options;
        // Captureless lambdas convert to this plain function pointer, which is why the three sets
        // are passed as arguments instead of being captured.
        bool (*expected)(uint8_t, const char*, const char*, const char*);
    };
    // The dot depends on the dot-all option alone; ignore-case and multi-line must leave it
    // unchanged. The letter x stands for a character that is no shorthand, for which the selected
    // test must still be callable and reject every byte.
    const Case cases[] = {
        {'.', 0, [](uint8_t b, const char*, const char*, const char*) { return b != 0x0A; }},
        {'.', kOptDotAll, [](uint8_t, const char*, const char*, const char*) { return true; }},
        {'.', kOptIgnoreCase | kOptMultiLine, [](uint8_t b, const char*, const char*, const char*) { return b != 0x0A; }},
        {'d', 0, [](uint8_t b, const char* d, const char*, const char*) { return inSet(b, d); }},
        {'D', 0, [](uint8_t b, const char* d, const char*, const char*) { return !inSet(b, d); }},
        {'s', 0, [](uint8_t b, const char*, const char* s, const char*) { return inSet(b, s); }},
        {'S', 0, [](uint8_t b, const char*, const char* s, const char*) { return !inSet(b, s); }},
        {'w', 0, [](uint8_t b, const char*, const char*, const char* w) { return inSet(b, w); }},
        {'W', 0, [](uint8_t b, const char*, const char*, const char* w) { return !inSet(b, w); }},
        {'x', 0, [](uint8_t, const char*, const char*, const char*) { return false; }},
    };
    for (const Case& c : cases) {
        const ByteTest test = selectShorthandTest(c.shorthand, c.options);
        for (int b = 0; b < 256; ++b) {
            const uint8_t byte = static_cast<uint8_t>(b);
            ASSERT_EQ(test(byte) >= 0, c.expected(byte, digits, spaces, word))
                << char(c.shorthand) << " options " << c.options << " byte " << b;
            // The one-call form must agree with the preselected function for every byte, so
            // callers may use either.
            ASSERT_EQ(testShorthandByte(c.shorthand, c.options, byte) >= 0, test(byte) >= 0);
        }
    }
}

// A result carries its answer in the sign bit. XOR with -1 flips that bit and so negates the
// answer. AND leaves the sign bit set only when both operands have it, so the combination passes
// if either test passes: '5' is a digit but no space, and the AND is still non-negative.
TEST(ShorthandByteTests, ResultsInvertByXorAndCombineByAnd) {
    EXPECT_LT(testSpaceByte(0x0B), 0);  // vertical tab is not a space
    EXPECT_GE(testSpaceByte(0x0B) ^ -1, 0);
    EXPECT_GE(testDigitByte('5') & testSpaceByte('5'), 0);
    EXPECT_LT(testDigitByte('x') & testSpaceByte('x'), 0);
    EXPECT_LT(testWordByte(0xE9), 0);
}

TEST(CaseBlindByte, LettersMatchTheirOtherCaseOnly) {
    struct Case {
        uint8_t subject;
        int32_t pattern;
        bool same;
    };
    // ASCII cases differ by 0x20, but so do pairs that are not letters: '@' and '`' are 0x40 and
    // 0x60, '[' and '{' are 0x5B and 0x7B. Those must stay different, as must E9 and C9, since
    // folding here covers ASCII letters alone. 'M' ^ 1 is 'L', a near miss for 'm'.
    const Case cases[] = {
        {'a', 'a', true},   {'a', 'A', true},   {'A', 'a', true},    {'z', 'Z', true},   {'Z', 'z', true},
        {'a', 'b', false},  {'m', 'M' ^ 1, false}, {'@', '`', false},  {'[', '{', false}, {'^', '~', false},
        {0xE9, 0xC9, false}, {0xC9, 0xE9, false}, {0xE9, 0xE9, true}, {'1', 0x11, false}, {'k', 'K', true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameByteCaseBlind(c.subject, c.pattern), c.same) << int(c.subject) << " vs " << c.pattern;
    }
}

// ---------------------------------------------------------------- table

TEST(LookupCharRecord, FindsExactlyTheRecordedCodePoints) {
    // Comparing addresses needs the loop variable to be a reference into the table. It also rules
    // out duplicate code points, because the lookup could return just one of two equal records.
    for (const UnicodeRecord& record : kCharRecords) {
        ASSERT_EQ(lookupCharRecord(record.codePoint), &record) << std::hex << record.codePoint;
    }
    // Having no record does not mean unassigned: 0x4E00 is absent here, yet the node table further
    // down expects it to pass as a letter. Negative and too-large values must give null as well.
    const int32_t absent[] = {-1, -0x7FFFFFFF, 0x0378, 0x4E00, 0xAC00, 0xD800, 0xE000, 0xE01F0, 0x10FFFF, 0x110000};
    for (int32_t cp : absent) EXPECT_EQ(lookupCharRecord(cp), nullptr) << std::hex << cp;
    // ASSERT stops the test before the next line would dereference a null pointer.
    ASSERT_NE(lookupCharRecord(0), nullptr);
    EXPECT_EQ(lookupCharRecord(0)->codePoint, 0);
}

TEST(FoldCodePoint, SimpleLowercaseThroughTheTable) {
    struct Case {
        int32_t cp, folded;
    };
    // Folding maps one code point to one other, so 0x130 becomes plain 0x69. Capital sigma 0x3A3
    // becomes 0x3C3, while final sigma 0x3C2 is already lowercase and stays, so the two do not
    // meet. A value without a record, even a negative one, folds to itself.
    const Case cases[] = {
        {'A', 'a'},         {'a', 'a'},         {'Z', 'z'},         {'0', '0'},        {0xC9, 0xE9},
        {0x130, 0x69},      {0x3A3, 0x3C3},     {0x3C2, 0x3C2},     {0x1C5, 0x1C6},    {0x10400, 0x10428},
        {0x4E00, 0x4E00},   {0xD800, 0xD800},   {0x0378, 0x0378},   {0xE01F0, 0xE01F0}, {0x110000, 0x110000},
        {-5, -5},
    };
    for (const Case& c : cases) EXPECT_EQ(foldCodePoint(c.cp), c.folded) << std::hex << c.cp;
}

// ---------------------------------------------------------------- code points

RegexNode node(uint32_t kind, int32_t value = 0, int32_t extent = 0, int32_t extra = 0,
                  const void* data = nullptr) {
    // The members are filled by position and change meaning with the kind. Characters, shorthands
    // and ranges take their inversion mask in extra; a category takes it in extent. A range uses
    // value and extent as its bounds, and a range list puts the mask in extent and the number of
    // ranges in extra. The data pointer is stored as given, so the caller must keep its target
    // alive.
    return RegexNode{kind, value, extent, extra, static_cast<const uint8_t*>(data)};
}

const ScriptEntry& script(const char* name) {
    // The whole string is compared, and the names in use end in a closing brace, so callers must
    // write "Greek}" and not "Greek".
    for (const ScriptEntry& entry : kScripts) {
        if (std::strcmp(entry.name, name) == 0) return entry;
    }
    // An unknown name fails the running test but does not stop it, so a valid reference still has
    // to be returned.
    ADD_FAILURE() << name;
    return kScripts[0];
}

// The node points at the ranges of the static script table, so it can be copied and kept freely.
RegexNode scriptNode(const char* name, int32_t negated) {
    const ScriptEntry& entry = script(name);
    return node(NodeRangeList, 1, negated, entry.rangeCount, entry.ranges);
}

struct CodePointCase {
    const char* what;
    RegexNode item;
    int32_t cp;
    bool ignoreCase;
    bool passes;
};

TEST(TestCodePointItem, TableOfNodes) {
    // The list is passed with a count of zero, but C++ has no empty arrays, so one dummy range
    // stands there. It covers code point 0, the very value tested, so code that ignored the count
    // would give the wrong answer.
    const CodeRange none[1] = {{0, 0}};
    // A negation field of 1 inverts just as -1 does, so any implementation must go by non-zero and
    // not apply the field directly as a mask. Ignoring case folds both sides for a code point
    // item, so 0x130 matches 'I' because both become 0x69, but it has no effect on code ranges and
    // script lists. The gap 0x378 counts as unassigned, while 0xE01F0 and 0x110000 do not pass
    // that category.
    const CodePointCase cases[] = {
        {"code point", node(NodeCodePoint, 0x130), 0x130, false, true},
        {"code point other", node(NodeCodePoint, 0x130), 0x69, false, false},
        {"code point folded", node(NodeCodePoint, 0x130), 'i', true, true},
        {"code point folded I", node(NodeCodePoint, 0x130), 'I', true, true},
        {"final sigma folds apart", node(NodeCodePoint, 0x3A3), 0x3C2, true, false},
        {"beyond the table only itself", node(NodeCodePoint, 0xE01F5), 0xE01F5, true, true},
        {"beyond the table other", node(NodeCodePoint, 0xE01F5), 0xE01F6, true, false},
        {"Lu A", node(NodeCategory, 0x82), 'A', false, true},
        {"Lu a", node(NodeCategory, 0x82), 'a', false, false},
        {"L a", node(NodeCategory, 0x80), 'a', false, true},
        {"L& title case", node(NodeCategory, 0x87), 0x1C5, false, true},
        {"L& modifier letter", node(NodeCategory, 0x87), 0x2B0, false, false},
        {"L& ideograph", node(NodeCategory, 0x87), 0x4E00, false, false},
        {"Lo ideograph", node(NodeCategory, 0x90), 0x4E00, false, true},
        {"L ideograph", node(NodeCategory, 0x80), 0x4E00, false, true},
        {"not L ideograph", node(NodeCategory, 0x80, 1), 0x4E00, false, false},
        {"not Lu ideograph", node(NodeCategory, 0x82, -1), 0x4E00, false, true},
        {"N on a letter", node(NodeCategory, 0x800), 'A', false, false},
        {"not N on a letter", node(NodeCategory, 0x800, -1), 'A', false, true},
        {"Nd digit", node(NodeCategory, 0x801), '7', false, true},
        {"Cs surrogate", node(NodeCategory, 0x2008), 0xDC00, false, true},
        {"C surrogate", node(NodeCategory, 0x2000), 0xD800, false, true},
        {"Co private use", node(NodeCategory, 0x2004), 0x10FFFD, false, true},
        {"Co plane 15 end", node(NodeCategory, 0x2004), 0xFFFFD, false, true},
        {"Cn unassigned", node(NodeCategory, 0x2010), 0x378, false, true},
        {"C unassigned", node(NodeCategory, 0x2000), 0x378, false, true},
        {"not Cn unassigned", node(NodeCategory, 0x2010, -1), 0x378, false, false},
        {"not L unassigned", node(NodeCategory, 0x80, -1), 0x378, false, true},
        {"L unassigned", node(NodeCategory, 0x80), 0x378, false, false},
        {"Cn ideograph", node(NodeCategory, 0x2010), 0x4E00, false, false},
        {"Cn surrogate", node(NodeCategory, 0x2010), 0xD800, false, false},
        {"not Cn ideograph", node(NodeCategory, 0x2010, 1), 0x4E00, false, true},
        {"not Cn assigned", node(NodeCategory, 0x2010, -1), 'A', false, true},
        {"Cn past the table", node(NodeCategory, 0x2010), 0xE01F0, false, false},
        {"not Cn past the table", node(NodeCategory, 0x2010, -1), 0xE01F0, false, true},
        {"Cn beyond Unicode", node(NodeCategory, 0x2010), 0x110000, false, false},
        {"Mn combining acute", node(NodeCategory, 0x101), 0x301, false, true},
        {"Cc U+0000", node(NodeCategory, 0x2001), 0, false, true},
        {"range inside", node(NodeCodeRange, 0x41, 0x5A), 'Q', false, true},
        {"range no folding", node(NodeCodeRange, 0x41, 0x5A), 'q', true, false},
        {"range bounds", node(NodeCodeRange, 0x41, 0x5A), 0x5A, false, true},
        {"range negated", node(NodeCodeRange, 0x41, 0x5A, 1), 'Q', false, false},
        {"range negated all bits", node(NodeCodeRange, 0x41, 0x5A, -1), 'q', false, true},
        {"Any", node(NodeCodeRange, 0, 0x10FFFF), 0x10FFFF, false, true},
        {"Greek alpha", scriptNode("Greek}", 0), 0x3B1, false, true},
        {"Greek A", scriptNode("Greek}", 0), 'A', false, false},
        {"Greek upper bound", scriptNode("Greek}", 0), 0x1D245, false, true},
        {"not Greek alpha", scriptNode("Greek}", -1), 0x3B1, false, false},
        {"not Greek A", scriptNode("Greek}", 1), 'A', false, true},
        {"Latin no folding", scriptNode("Latin}", 0), 0x3B1, true, false},
        {"Inherited acute", scriptNode("Inherited}", 0), 0x301, false, true},
        {"empty list", node(NodeRangeList, 1, 0, 0, none), 0, false, false},
        {"negated empty list", node(NodeRangeList, 1, -1, 0, none), 0, false, true},
        {"other kind", node(NodeChar, 'a'), 'a', false, false},
    };
    for (const CodePointCase& c : cases) {
        EXPECT_EQ(testCodePointItem(c.cp, &c.item, c.ignoreCase) >= 0, c.passes) << c.what;
    }
}

// Characters in block ranges have no record of their own to supply a category, so the range's
// property bits must decide. Its exact category and its major group pass, while unassigned and the
// negated group fail.
TEST(TestCodePointItem, BlockRangesDecideByTheirOwnBits) {
    for (const UnicodeBlockRange& range : kBlockRanges) {
        // Keeps just the group part of the bits, so that a range marked 0x90 is also tested
        // against 0x80.
        const int32_t major = range.propertyBits & kMajorCategoryBits;
        // Both ends are included because the bounds are inclusive; the midpoint shows that the
        // inside is covered too.
        for (int32_t cp : {range.first, (range.first + range.last) / 2, range.last}) {
            const RegexNode exact = node(NodeCategory, range.propertyBits);
            const RegexNode group = node(NodeCategory, major);
            const RegexNode unassigned = node(NodeCategory, kCategoryUnassigned);
            const RegexNode negatedGroup = node(NodeCategory, major, -1);
            EXPECT_GE(testCodePointItem(cp, &exact, false), 0) << std::hex << cp;
            EXPECT_GE(testCodePointItem(cp, &group, false), 0) << std::hex << cp;
            EXPECT_LT(testCodePointItem(cp, &unassigned, false), 0) << std::hex << cp;
            EXPECT_LT(testCodePointItem(cp, &negatedGroup, false), 0) << std::hex << cp;
            // Being in a block range also settles the other properties: no case mapping, able to
            // start a cluster, and not a mark.
            EXPECT_EQ(foldCodePoint(cp), cp);
            EXPECT_GE(testClusterStart(cp), 0);
            EXPECT_LT(testCombiningMark(cp), 0);
        }
    }
}

// Exactly one of the two nodes must pass for every pair, including points outside Unicode. For
// 0x110000 the plain category fails, so the negated one has to pass instead of both failing.
TEST(TestCodePointItem, NegatedCategoryIsTheExactInverse) {
    const int32_t masks[] = {0x80, 0x81, 0x82, 0x87, 0x90, 0x100, 0x101, 0x200, 0x400, 0x800,
                             0x801, 0x1000, 0x1040, 0x2000, 0x2001, 0x2004, 0x2008, 0x2010};
    const int32_t points[] = {0,       'A',     'a',     '5',     0x301,   0x378,   0x3B1,    0x4E00,   0xD800,
                              0xE000,  0xFFFE,  0xFFFF,  0x10000, 0x2A6D7, 0xE01EF, 0xE01F0,  0xFFFFE,  0x10FFFE,
                              0x10FFFF, 0x110000, -1};
    for (int32_t mask : masks) {
        for (int32_t cp : points) {
            const RegexNode plain = node(NodeCategory, mask);
            const RegexNode negated = node(NodeCategory, mask, -1);
            EXPECT_NE(testCodePointItem(cp, &plain, false) >= 0, testCodePointItem(cp, &negated, false) >= 0)
                << std::hex << "mask " << mask << " cp " << cp;
        }
    }
}

// ---------------------------------------------------------------- clusters

TEST(Marks, CombiningMarksAndClusterStarts) {
    struct Case {
        int32_t cp;
        bool mark, starts;
    };
    // The two answers are not opposites: 0x378 is no mark and yet cannot start a cluster, and the
    // same holds for values outside Unicode.
    const Case cases[] = {
        {'e', false, true},     {0x301, true, false},   {0x903, true, false},  {0x20DD, true, false},
        {0x4E00, false, true},  {0xAC00, false, true},  {0x0378, false, false}, {0xE01EF, true, false},
        {0x110000, false, false}, {-0x17, false, false}, {0, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testCombiningMark(c.cp) >= 0, c.mark) << std::hex << c.cp;
        EXPECT_EQ(testClusterStart(c.cp) >= 0, c.starts) << std::hex << c.cp;
    }
}

TEST(Marks, ClusterLength) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t length;
    };
    // A cluster is one starting character and the marks that follow it: 'e' with two marks of two
    // bytes each is 1 + 2 + 2 = 5, and the 'x' behind ends it. Zero means that no cluster begins
    // at this position.
    const Case cases[] = {
        {{'e'}, 1},
        {{'e', 0xCC, 0x81}, 3},
        {{'e', 0xCC, 0x81, 0xCC, 0x82, 'x'}, 5},
        {{'e', 'e'}, 1},
        {{'e', 0xCC}, 1},                 // a cut mark is not taken
        {{0xE4, 0xB8, 0x80, 0xCC, 0x81}, 5},
        {{0xCC, 0x81}, 0},                // a mark cannot start
        {{0x80}, 0},                      // nor a stray continuation byte
        {{0xCD, 0xB8}, 0},                // nor an unassigned code point
    };
    for (const Case& c : cases) {
        GuardedBuffer buffer(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(clusterLength(buffer.data(), static_cast<int32_t>(c.bytes.size())), c.length) << hexOf(c.bytes);
    }
}

// ---------------------------------------------------------------- classes

struct ClassCase {
    const char* what;
    // The cases use 0 for a plain class and -1 for a negated one.
    int32_t negated;  // header value
    std::vector<RegexNode> items;
    uint32_t options;
    std::vector<uint8_t> subject;
    bool passes;
    // Expected for failing cases too: a word shorthand rejects C3 A9 but still reports its two
    // bytes.
    int32_t byteCount;
};

// Stops at the first zero byte, so a subject containing one has to be given as a list. A list is
// also needed where a hex digit follows an escape: in a string literal, E9 followed by 'a' would
// be read as a single longer escape.
std::vector<uint8_t> bytesOf(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

void runClassCase(const ClassCase& c) {
    std::vector<RegexNode> program;
    // The header carries the negation and the number of items, and the items follow it directly.
    program.push_back(node(NodeClass, c.negated, static_cast<int32_t>(c.items.size())));
    program.insert(program.end(), c.items.begin(), c.items.end());
    program.push_back(node(NodeChar, 'z'));  // a node after the class is not an item
    MatchContext ctx{};
    // Taken after the last insertion, because growing the vector may move its storage and leave an
    // earlier pointer dangling.
    ctx.nodes = program.data();
    ctx.options = c.options;
    ctx.textFormat = kTextFormatUtf8;
    GuardedBuffer buffer(c.subject.data(), c.subject.size());
    // No case expects -7, so a call that left the count unwritten would fail the check.
    int32_t byteCount = -7;
    const int32_t result = testClassItems(buffer.data(), static_cast<int32_t>(c.subject.size()), &ctx, 0, &byteCount);
    EXPECT_EQ(result >= 0, c.passes) << c.what;
    EXPECT_EQ(byteCount, c.byteCount) << c.what;
}

TEST(TestClassItems, EveryItemKind) {
    const RegexNode a = node(NodeChar, 'a');
    const RegexNode aToZ = node(NodeRange, 'a', 'z');
    // Items compare the decoded character and not its first byte: C3 A9 is 0xE9, so it lies in E0
    // to FF but not in C0 to C5. A byte that cannot be decoded stands for its own value, so a lone
    // 80 is tested as U+0080. With case ignored, a range accepts the character as written or
    // folded: 'A' to 0x20AC takes '_' (0x5F) although a folded lower bound of 0x61 would exclude
    // it. The extreme bounds would expose a range check that subtracts and overflows.
    const ClassCase cases[] = {
        {"char", 0, {a}, 0, bytesOf("a"), true, 1},
        {"char other", 0, {a}, 0, bytesOf("b"), false, 1},
        {"char case-blind", 0, {a}, kOptIgnoreCase, bytesOf("A"), true, 1},
        {"char upper item case-blind", 0, {node(NodeChar, 'A')}, kOptIgnoreCase, bytesOf("a"), true, 1},
        {"char item mask", 0, {node(NodeChar, 'a', 0, -1)}, 0, bytesOf("b"), true, 1},
        {"char item mask on itself", 0, {node(NodeChar, 'a', 0, -1)}, 0, bytesOf("a"), false, 1},
        {"shorthand digit", 0, {node(NodeShorthand, 'd')}, 0, bytesOf("7"), true, 1},
        {"shorthand digit on letter", 0, {node(NodeShorthand, 'd')}, 0, bytesOf("x"), false, 1},
        {"shorthand word on two bytes", 0, {node(NodeShorthand, 'w')}, 0, bytesOf("\xC3\xA9"), false, 2},
        {"shorthand non-word on two bytes", 0, {node(NodeShorthand, 'W')}, 0, bytesOf("\xC3\xA9"), true, 2},
        {"shorthand word masked", 0, {node(NodeShorthand, 'w', 0, -1)}, 0, bytesOf("!"), true, 1},
        {"shorthand dot on newline", 0, {node(NodeShorthand, '.')}, 0, bytesOf("\n"), false, 1},
        {"shorthand dot-all on newline", 0, {node(NodeShorthand, '.')}, kOptDotAll, bytesOf("\n"), true, 1},
        {"range", 0, {aToZ}, 0, bytesOf("q"), true, 1},
        {"range upper", 0, {aToZ}, 0, bytesOf("Q"), false, 1},
        {"range case-blind", 0, {aToZ}, kOptIgnoreCase, bytesOf("Q"), true, 1},
        {"range case-blind non-letter", 0, {node(NodeRange, 'A', 'Z')}, kOptIgnoreCase, bytesOf("{"), false, 1},
        {"range masked", 0, {node(NodeRange, 'a', 'z', -1)}, 0, bytesOf("5"), true, 1},
        {"byte range on two bytes", 0, {node(NodeRange, 0xE0, 0xFF)}, 0, bytesOf("\xC3\xA9"), true, 2},
        {"byte range on lone byte", 0, {node(NodeRange, 0xE0, 0xFF)}, 0, bytesOf("\xE9"), true, 1},
        {"byte range misses lead", 0, {node(NodeRange, 0xC0, 0xC5)}, 0, bytesOf("\xC3\xA9"), false, 2},
        {"range from the lowest bound", 0, {node(NodeRange, INT32_MIN, 'a')}, 0, bytesOf("S"), true, 1},
        {"range to the highest bound", 0, {node(NodeRange, 'a', INT32_MAX)}, 0, bytesOf("S"), false, 1},
        {"range over every bound", 0, {node(NodeRange, INT32_MIN, INT32_MAX)}, kOptIgnoreCase, bytesOf("S"), true, 1},
        {"code-point range", 0, {node(NodeRange, 0x3B1, 0x3C9)}, 0, bytesOf("\xCE\xB2"), true, 2},
        {"code-point range folded", 0, {node(NodeRange, 0x3B1, 0x3C9)}, kOptIgnoreCase, bytesOf("\xCE\x92"), true,
         2},
        {"code-point range unfolded", 0, {node(NodeRange, 0x3B1, 0x3C9)}, 0, bytesOf("\xCE\x92"), false, 2},
        // Folded bounds 0xE0..0xFF leave out 0xD7, which the written range holds.
        {"code-point range case-blind keeps its own characters", 0, {node(NodeRange, 0xC0, 0xFF)}, kOptIgnoreCase,
         bytesOf("\xC3\x97"), true, 2},
        {"code-point range case-blind by fold", 0, {node(NodeRange, 0xE0, 0xFE)}, kOptIgnoreCase, bytesOf("\xC3\x81"),
         true, 2},
        {"code-point range case-blind over ASCII", 0, {node(NodeRange, 'A', 0x20AC)}, kOptIgnoreCase, bytesOf("_"), true,
         1},
        {"code point", 0, {node(NodeCodePoint, 0x20AC)}, 0, bytesOf("\xE2\x82\xAC!"), true, 3},
        {"code point folded", 0, {node(NodeCodePoint, 0x130)}, kOptIgnoreCase, bytesOf("i"), true, 1},
        {"code point stray byte", 0, {node(NodeCodePoint, 0x80)}, 0, {0x80}, true, 1},
        {"code point masked", 0, {node(NodeCodePoint, 0x20AC, 0, -1)}, 0, bytesOf("\xE2\x82\xAD"), true, 3},
        {"category", 0, {node(NodeCategory, 0x82)}, 0, bytesOf("A"), true, 1},
        {"category negated", 0, {node(NodeCategory, 0x82, -1)}, 0, bytesOf("A"), false, 1},
        {"category ideograph", 0, {node(NodeCategory, 0x80)}, 0, bytesOf("\xE4\xB8\x80"), true, 3},
        {"category stray byte as U+0080", 0, {node(NodeCategory, 0x2001)}, 0, {0x80}, true, 1},
        {"code range", 0, {node(NodeCodeRange, 0x4E00, 0x9FFF)}, 0, bytesOf("\xE4\xB8\xAD"), true, 3},
        {"code range negated", 0, {node(NodeCodeRange, 0x4E00, 0x9FFF, -1)}, 0, bytesOf("\xE4\xB8\xAD"), false, 3},
        {"range list", 0, {scriptNode("Greek}", 0)}, 0, bytesOf("\xCE\xB1"), true, 2},
        {"range list negated", 0, {scriptNode("Greek}", -1)}, 0, bytesOf("a"), true, 1},
        {"cluster", 0, {node(NodeCluster)}, 0, bytesOf("e\xCC\x81x"), true, 3},
        {"cluster on mark", 0, {node(NodeCluster)}, 0, bytesOf("\xCC\x81"), false, 2},
        {"unknown kinds are passed over", 0, {node(NodeAssert, 'b'), a}, 0, bytesOf("a"), true, 1},
        {"only unknown kinds", 0, {node(NodeAssert, 'b')}, 0, bytesOf("a"), false, 1},
    };
    for (const ClassCase& c : cases) runClassCase(c);
}

// The value of a character item is a code point. C3 matches a lone C3 byte, because an undecodable
// byte stands for itself, but not C3 A9, where C3 is merely the lead byte of 0xE9. With case
// ignored, C3 89 is 0xC9 and meets the item 0xE9 through folding, in either direction.
TEST(TestClassItems, NonAsciiCharItemComparesTheWholeCharacter) {
    const RegexNode eAcute = node(NodeChar, 0xE9);
    const ClassCase cases[] = {
        {"two-byte character", 0, {eAcute}, 0, bytesOf("\xC3\xA9"), true, 2},
        {"lone byte", 0, {eAcute}, 0, {0xE9}, true, 1},
        {"lone byte before ASCII", 0, {eAcute}, 0, {0xE9, 'a'}, true, 1},
        {"other character", 0, {eAcute}, 0, bytesOf("\xC3\xA8"), false, 2},
        {"lead byte value is not the character", 0, {node(NodeChar, 0xC3)}, 0, bytesOf("\xC3\xA9"), false, 2},
        {"lead byte value on a lone lead", 0, {node(NodeChar, 0xC3)}, 0, {0xC3, 'x'}, true, 1},
        {"folded upper character", 0, {eAcute}, kOptIgnoreCase, bytesOf("\xC3\x89"), true, 2},
        {"unfolded upper character", 0, {eAcute}, 0, bytesOf("\xC3\x89"), false, 2},
        {"upper item folded", 0, {node(NodeChar, 0xC9)}, kOptIgnoreCase, bytesOf("\xC3\xA9"), true, 2},
        {"negated class", -1, {eAcute}, 0, bytesOf("\xC3\xA9"), false, 2},
        {"masked item", 0, {node(NodeChar, 0xE9, 0, -1)}, 0, bytesOf("\xC3\xA8"), true, 2},
    };
    for (const ClassCase& c : cases) runClassCase(c);
}

TEST(TestClassItems, NegatedAndCombinedClasses) {
    const RegexNode a = node(NodeChar, 'a');
    const RegexNode digit = node(NodeShorthand, 'd');
    // Negation applies to the class as a whole, after the items are combined, so '4' fails the
    // negated class of 'a' and digits. A class without items rejects everything and its negation
    // accepts everything. A negated match takes the whole character, four bytes for F0 9F 98 80,
    // but just one byte of a cut or stray sequence.
    const ClassCase cases[] = {
        {"negated other byte", -1, {a}, 0, bytesOf("b"), true, 1},
        {"negated itself", -1, {a}, 0, bytesOf("a"), false, 1},
        {"negated two-byte character", -1, {a}, 0, bytesOf("\xC3\xA9"), true, 2},
        {"negated four-byte character", -1, {a}, 0, bytesOf("\xF0\x9F\x98\x80"), true, 4},
        {"negated case-blind", -1, {a}, kOptIgnoreCase, bytesOf("A"), false, 1},
        {"second item", 0, {a, digit}, 0, bytesOf("4"), true, 1},
        {"neither item", 0, {a, digit}, 0, bytesOf("x"), false, 1},
        {"negated either item", -1, {a, digit}, 0, bytesOf("4"), false, 1},
        {"empty class", 0, {}, 0, bytesOf("a"), false, 1},
        {"empty negated class", -1, {}, 0, bytesOf("\xC3\xA9"), true, 2},
        // The visit stops at the first passing item, so a later cluster item
        // does not widen the character.
        {"visit stops early", 0, {node(NodeChar, 'e'), node(NodeCluster)}, 0, bytesOf("e\xCC\x81"), true, 1},
        {"cluster widens", 0, {node(NodeChar, 'x'), node(NodeCluster)}, 0, bytesOf("e\xCC\x81"), true, 3},
        {"cut sequence is one byte", -1, {a}, 0, {0xE2, 0x82}, true, 1},
        {"stray continuation", -1, {a}, 0, {0x80, 0x80}, true, 1},
    };
    for (const ClassCase& c : cases) runClassCase(c);
}

TEST(TestClassItems, ReadsOnlyTheRemainingBytes) {
    // Every prefix of a multi-byte character ends at a guard page; the class
    // sees a bad sequence and takes one byte.
    const std::vector<uint8_t> character = {0xF0, 0x9F, 0x98, 0x80};
    for (size_t kept = 1; kept <= character.size(); ++kept) {
        // The four bytes decode to 0x1F600, which the second item matches, so the negated class
        // fails with a count of 4. Any shorter prefix is read as the single byte F0, which neither
        // item matches, so the class passes with a count of 1.
        ClassCase c{"prefix", -1, {node(NodeChar, 'a'), node(NodeCodePoint, 0x1F600)}, kOptIgnoreCase,
                    std::vector<uint8_t>(character.begin(), character.begin() + kept), kept != character.size(),
                    kept == character.size() ? 4 : 1};
        runClassCase(c);
    }
}

}  // namespace
}  // namespace olk
