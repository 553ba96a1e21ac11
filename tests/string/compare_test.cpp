// Ordering comparison, folded comparison and equality of two strings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kernels/compare.h"
#include "olkch.h"
#include "support/guarded_buffer.h"
#include "support/isa_scope.h"

namespace {

using olktest::CanaryBuffer;
using olktest::GuardedBuffer;

using CompareFn = OlkResult (*)(const uint8_t*, const uint8_t*, int32_t, int32_t*);

// Pairs an exported comparison with its byte-by-byte model. The export returns a status and
// delivers its answer through the last pointer; the model returns the answer directly.
struct Operation {
    const char* name;
    CompareFn fn;
    int32_t (*model)(const uint8_t*, const uint8_t*, int32_t);
};

// Returns int32_t rather than a byte, so that subtracting two folded values can give a negative
// result.
int32_t foldLatin(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }

// The result is the difference of the first unequal bytes taken as unsigned, not merely a sign:
// 0xFF against 0x00 gives 255, the reverse -255.
int32_t modelCompare(const uint8_t* a, const uint8_t* b, int32_t len) {
    for (int32_t i = 0; i < len; ++i)
        if (a[i] != b[i]) return int32_t{a[i]} - int32_t{b[i]};
    return 0;
}

// Both sides are folded to lowercase before comparing, which also decides the order: '[' against
// 'A' is 0x5B - 0x61 = -6, although the raw bytes would give 26.
int32_t modelCompareFolded(const uint8_t* a, const uint8_t* b, int32_t len) {
    for (int32_t i = 0; i < len; ++i)
        if (foldLatin(a[i]) != foldLatin(b[i])) return foldLatin(a[i]) - foldLatin(b[i]);
    return 0;
}

int32_t modelEqual(const uint8_t* a, const uint8_t* b, int32_t len) {
    // The conditional applies to the whole condition, so equal strings give 1, the opposite sense
    // to the two comparisons, where 0 means equal. Length 0 counts as equal without calling
    // memcmp.
    return len == 0 || std::memcmp(a, b, static_cast<size_t>(len)) == 0 ? 1 : 0;
}

// The order matters: KnownResults matches these entries by index with its compare, folded and
// equal columns.
const Operation kOperations[] = {
    {"Compare", olksCompare_8u, modelCompare},
    {"CompareIgnoreCaseLatin", olksCompareIgnoreCaseLatin_8u, modelCompareFolded},
    {"Equal", olksEqual_8u, modelEqual},
};

const uint8_t* bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

TEST(Compare, ArgumentChecksComeInOrderAndLeaveTheResultAlone) {
    const uint8_t text[4] = {1, 2, 3, 4};
    struct Case {
        bool nullFirst, nullSecond, nullResult;
        int32_t len;
        OlkResult expected;
    } cases[] = {
        {true, false, false, 4, olkResultNullPtr},   {false, true, false, 4, olkResultNullPtr},
        {false, false, true, 4, olkResultNullPtr},   {false, false, true, -1, olkResultNullPtr},
        {true, true, true, -5, olkResultNullPtr},    {false, false, false, -1, olkResultNegativeLength},
        {false, false, false, INT32_MIN, olkResultNegativeLength},
    };
    for (const Operation& op : kOperations) {
        for (const Case& c : cases) {
            // A marker value that must survive the rejected call, whether or not its address was
            // passed.
            int32_t result = 12345;
            const OlkResult status = op.fn(c.nullFirst ? nullptr : text, c.nullSecond ? nullptr : text, c.len,
                                           c.nullResult ? nullptr : &result);
            EXPECT_EQ(status, c.expected) << op.name << " len " << c.len;
            EXPECT_EQ(result, 12345) << op.name;
        }
    }
}

TEST(Compare, KnownResults) {
    struct Case {
        std::string a, b;
        // Expected answers in the order of kOperations. "Z" against "{" shows the difference
        // folding makes: raw it is 90 - 123 = -33, folded it is 122 - 123 = -1. "@" and "`", or
        // 0xC0 and 0xE0, also lie 0x20 apart but are not ASCII letters, so folding must leave them
        // at -32.
        int32_t compare, folded, equal;
    } cases[] = {
        {"", "", 0, 0, 1},
        {"abc", "abd", -1, -1, 0},
        {"abd", "abc", 1, 1, 0},
        {"\xFF", std::string(1, '\0'), 255, 255, 0},
        {std::string(1, '\0'), "\xFF", -255, -255, 0},
        {"Hello", "hELLO", 'H' - 'h', 0, 0},
        {"A", "b", 'A' - 'b', -1, 0},
        {"[", "a", '[' - 'a', -6, 0},
        {"@", "`", -32, -32, 0},
        {"Z", "{", 'Z' - '{', -1, 0},
        {"\xC0", "\xE0", -32, -32, 0},
        {"\xDE", "\xFE", -32, -32, 0},
        {"same", "same", 0, 0, 1},
    };
    for (const Case& c : cases) {
        // One length is passed for both strings, so the rows have to be equally long.
        ASSERT_EQ(c.a.size(), c.b.size());
        const int32_t len = static_cast<int32_t>(c.a.size());
        const int32_t expected[] = {c.compare, c.folded, c.equal};
        for (int i = 0; i < 3; ++i) {
            int32_t result = 999;
            ASSERT_EQ(kOperations[i].fn(bytes(c.a.data()), bytes(c.b.data()), len, &result), olkResultOk);
            EXPECT_EQ(result, expected[i]) << kOperations[i].name << " of \"" << c.a << "\" and \"" << c.b << "\"";
        }
    }
}

TEST(Compare, BytesAfterTheLengthDoNotCount) {
    for (const Operation& op : kOperations) {
        int32_t result = 999;
        ASSERT_EQ(op.fn(bytes("abcX"), bytes("abcY"), 3, &result), olkResultOk);
        // The strings differ at index 3, just past the length given, so Equal must answer 1 and
        // the comparisons 0.
        EXPECT_EQ(result, op.fn == olksEqual_8u ? 1 : 0) << op.name;
    }
}

// The folded kernel takes any range; bytes at both ends of the byte values
// fold as well as the letters do.
TEST(Compare, FoldedKernelHonoursAnyRange) {
    struct Case {
        // Both bytes are folded before subtracting. With {0x00, 0x0F, 0x10}, 0x0F becomes 0x1F and
        // 0x20 stays, giving -1; with {0xF0, 0xFF, -0x10}, 0xEF and 0xE0 lie below the range and
        // give 0x0F.
        olk::kernels::ByteRangeShift fold;
        uint8_t a, b;
        int32_t expected;
    } cases[] = {
        {{0x00, 0x0F, 0x10}, 0x05, 0x15, 0},     {{0x00, 0x0F, 0x10}, 0x10, 0x00, 0},
        {{0x00, 0x0F, 0x10}, 0x0F, 0x20, -1},    {{0xF0, 0xFF, -0x10}, 0xFF, 0xEF, 0},
        {{0xF0, 0xFF, -0x10}, 0xEF, 0xE0, 0x0F}, {{0x41, 0x5A, 0x20}, 0x5B, 0x61, -6},
    };
    for (const Case& c : cases) {
        // The pair sits at position 37 of a 50-byte string, past the blocks.
        uint8_t a[50], b[50];
        std::memset(a, 'x', sizeof a);
        std::memset(b, 'x', sizeof b);
        a[37] = c.a;
        b[37] = c.b;
        EXPECT_EQ(olk::kernels::compareFolded(a, b, 50, c.fold), c.expected) << int{c.a} << " " << int{c.b};
        // The same pair as a one-byte string, so the answer must not depend on the length or on
        // the equal bytes around it.
        EXPECT_EQ(olk::kernels::compareFolded(a + 37, b + 37, 1, c.fold), c.expected) << int{c.a} << " " << int{c.b};
    }
}

// The same ranges, the full range and one-value ranges on strings long
// enough for the vector kernels of every implementation: every byte pair
// at positions near both ends and in the middle, against the scalar fold.
TEST(Compare, FoldedVectorKernelsHonourAnyRange) {
    const olk::kernels::ByteRangeShift folds[] = {
        {0x00, 0x0F, 0x10}, {0xF0, 0xFF, -0x10}, {0x41, 0x5A, 0x20}, {0x00, 0xFF, 1},
        {0x00, 0xFE, -1},   {0x01, 0xFF, 0x7F},  {0x80, 0x80, 0x7F}, {0x7F, 0x80, 0x40},
        {0xF0, 0x0F, 0x10}, {0x01, 0x00, 5},  // wrap around past 0xFF; the second covers all 256 values
    };
    for (olktest::Isa isa : olktest::runnableIsas()) {
        // Held in a named variable so that the selected implementation stays in force until the
        // end of this iteration.
        const olktest::IsaScope scope(isa);
        for (const auto& fold : folds) {
            for (int32_t len : {65, 200, 300}) {
                std::vector<uint8_t> a(size_t(len), 'x'), b(size_t(len), 'x');
                // Some positions coincide, for example 64 and len - 1 at length 65, which merely
                // repeats a check.
                for (int32_t at : {0, 31, 64, len / 2, len - 1}) {
                    // Steps of 3 and 5 sample 86 by 52 values instead of all 65536 pairs; since
                    // 255 is divisible by both, 0x00 and 0xFF are included on each side.
                    for (int x = 0; x < 256; x += 3) {
                        for (int y = 0; y < 256; y += 5) {
                            a[size_t(at)] = uint8_t(x), b[size_t(at)] = uint8_t(y);
                            const int32_t fx = olk::kernels::applyShift(uint8_t(x), fold);
                            const int32_t fy = olk::kernels::applyShift(uint8_t(y), fold);
                            const int32_t fillDiff = 0;  // 'x' against 'x' folds equal under every range
                            ASSERT_EQ(olk::kernels::compareFolded(a.data(), b.data(), len, fold), fx != fy ? fx - fy : fillDiff)
                                << olktest::isaName(isa) << " len " << len << " at " << at << " " << x << "/" << y;
                        }
                    }
                    // Restores the fill, so at the next position the changed pair is again the
                    // only possible difference.
                    a[size_t(at)] = b[size_t(at)] = 'x';
                }
            }
        }
    }
}

// Text with letters of both cases, the bytes around the letter ranges and
// high bytes, so that folding is exercised at every position.
uint8_t randomTextByte(std::mt19937& rng) {
    static const uint8_t kAlphabet[] = {'a', 'Z', 'q', 'M', '@', '[', '`', '{', 0x00, 0x7F, 0x80, 0xC0, 0xC9, 0xDE,
                                        0xE0, 0xE9, 0xFE, 0xFF, '0', ' '};
    // The entries are single bytes, so sizeof equals their number, 20.
    return kAlphabet[rng() % sizeof kAlphabet];
}

// The second string is the first with letter case flipped at random, then
// one byte changed at diffAt (or none when diffAt is -1).
void fillPair(std::mt19937& rng, uint8_t* a, uint8_t* b, int32_t len, int32_t diffAt) {
    for (int32_t i = 0; i < len; ++i) {
        a[i] = randomTextByte(rng);
        // Setting bit 0x20 merges the two cases for one range test. The neighbours stay out: '@'
        // becomes '`', '[' becomes '{', and 0xC9 becomes 0xE9, all beyond 'a'..'z'.
        const bool letter = (a[i] | 0x20) >= 'a' && (a[i] | 0x20) <= 'z';
        // Flipping bit 0x20 changes only the case, so without a planted difference the folded
        // comparison must give 0 while the exact one may not.
        b[i] = letter && (rng() & 1) ? a[i] ^ 0x20 : a[i];
    }
    // Adds 1 to 255 modulo 256, so the byte is certain to differ from a[diffAt]. It can still be
    // the same letter in the other case, as 'Z' plus 0x20 is 'z', and then the folded strings
    // remain equal.
    if (diffAt >= 0) b[diffAt] = static_cast<uint8_t>(a[diffAt] + 1 + rng() % 255);
}

std::vector<int32_t> differencePositions(int32_t len) {
    std::vector<int32_t> positions = {-1};
    // Positions outside the string are dropped, so length 0 leaves just -1, the case without a
    // planted difference. Length 1 lists 0 twice, which gives a second random pair.
    for (int32_t p : {0, 15, 16, 63, 64, len - 1})
        if (p >= 0 && p < len) positions.push_back(p);
    return positions;
}

void expectAllAgree(const uint8_t* a, const uint8_t* b, int32_t len, const std::string& where) {
    for (const Operation& op : kOperations) {
        // Lies outside the possible results, -255 to 255, so a call that returns success without
        // storing an answer is caught.
        int32_t result = 999;
        ASSERT_EQ(op.fn(a, b, len, &result), olkResultOk);
        ASSERT_EQ(result, op.model(a, b, len)) << op.name << " " << where;
    }
}

// Every pair of byte values, alone and inside a longer string, so that
// the folding range is exact at both of its ends and for the high bytes.
TEST(Compare, EveryBytePairMatchesTheModel) {
    uint8_t a[40], b[40];
    // The fills are equal only after folding. In the 40-byte call the folded comparison therefore
    // reaches the pair at index 20, while Compare and Equal are already decided at index 0; those
    // two see the pair in the one-byte call.
    std::memset(a, 'k', sizeof a);
    std::memset(b, 'K', sizeof b);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            a[20] = static_cast<uint8_t>(x);
            b[20] = static_cast<uint8_t>(y);
            expectAllAgree(a + 20, b + 20, 1, "bytes " + std::to_string(x) + "/" + std::to_string(y));
            expectAllAgree(a, b, 40, "bytes " + std::to_string(x) + "/" + std::to_string(y) + " in 40");
        }
    }
}

TEST(Compare, MatchesTheByteModelAtEveryLength) {
    std::mt19937 rng(7);
    for (int32_t len = 0; len <= 300; ++len) {
        // The alignments drift apart as the length grows: len 2 gives 2 for the first string and
        // 79 % 64 = 15 for the second.
        const size_t alignA = static_cast<size_t>(len) % 64, alignB = static_cast<size_t>(len * 37 + 5) % 64;
        CanaryBuffer a(static_cast<size_t>(len), alignA), b(static_cast<size_t>(len), alignB);
        for (int32_t diffAt : differencePositions(len)) {
            fillPair(rng, a.data(), b.data(), len, diffAt);
            expectAllAgree(a.data(), b.data(), len,
                           "len " + std::to_string(len) + " difference at " + std::to_string(diffAt));
        }
    }
}

TEST(Compare, MatchesTheByteModelAtEveryAlignmentNearTheThresholds) {
    std::mt19937 rng(11);
    for (int32_t len : {15, 16, 17, 18, 32, 33, 63, 64, 65, 78, 79, 80, 95, 200, 255, 256, 257, 400}) {
        for (size_t alignA = 0; alignA < 64; ++alignA) {
            // The step runs from 1 to 4 with alignA, which trims the number of pairs: alignA 0
            // tries all 64 alignments of the second string, alignA 3 only 16.
            for (size_t alignB = 0; alignB < 64; alignB += 1 + (alignA % 4)) {
                CanaryBuffer a(static_cast<size_t>(len), alignA), b(static_cast<size_t>(len), alignB);
                for (int32_t diffAt : differencePositions(len)) {
                    fillPair(rng, a.data(), b.data(), len, diffAt);
                    expectAllAgree(a.data(), b.data(), len,
                                   "len " + std::to_string(len) + " alignments " + std::to_string(alignA) + "/" +
                                       std::to_string(alignB) + " difference at " + std::to_string(diffAt));
                }
            }
        }
    }
}

// Equal strings make every comparison read all len bytes of both.
TEST(Compare, ReadsNothingOutsideEitherString) {
    using Placement = GuardedBuffer::Placement;
    std::mt19937 rng(3);
    for (int32_t len = 0; len <= 300; ++len) {
        std::vector<uint8_t> text(static_cast<size_t>(len));
        for (uint8_t& c : text) c = randomTextByte(rng);
        for (Placement pa : {Placement::AgainstEnd, Placement::AgainstStart}) {
            for (Placement pb : {Placement::AgainstEnd, Placement::AgainstStart}) {
                // Two separate buffers with the same text, each exactly len bytes long, so reading
                // past either end of either string meets an inaccessible page in one of the four
                // placements.
                GuardedBuffer a(text.data(), text.size(), pa), b(text.data(), text.size(), pb);
                expectAllAgree(a.data(), b.data(), len, "len " + std::to_string(len));
            }
        }
    }
}

}  // namespace
