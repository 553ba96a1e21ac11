// Byte and substring searches, forward and backward, counted and
// zero-terminated, against a plain scalar model.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "olkch.h"
#include "support/guarded_buffer.h"

namespace {

using olktest::GuardedBuffer;

// Checks the library's byte and substring searches against two slow scalar models that define the
// right index. Small wrappers preset an index, call one counted search, expect success and hand
// the index back for comparison. Argument and result tests run fixed tables, the differential
// tests search generated text at chosen alignments inside an Arena, and the last two tests place
// strings against inaccessible pages. Fixed seeds make a failure repeat with the same data. The
// sentinel below is neither -1 nor within the longest text, 4097 bytes, so it can't pass for a
// search result.
constexpr int32_t kUntouched = 0x5EED;

const uint8_t* bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
int32_t length(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

// Tries starts from 0 upwards and returns the first match. An empty pattern is turned away first
// because the loop reads find[0]; a pattern longer than the text fails the loop condition at once.
int32_t modelFind(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen) {
    if (findLen < 1) return -1;
    for (int32_t i = 0; i + findLen <= len; ++i)
        if (src[i] == find[0] && std::memcmp(src + i, find, static_cast<size_t>(findLen)) == 0) return i;
    return -1;
}

// Starts at the last position where the pattern still fits. For "aaaa" and "aaa" that is 4 - 3 =
// 1, which matches, so 1 is returned although 0 matches too. A longer pattern gives a negative
// start and skips the loop.
int32_t modelFindRev(const uint8_t* src, int32_t len, const uint8_t* find, int32_t findLen) {
    if (findLen < 1) return -1;
    for (int32_t i = len - findLen; i >= 0; --i)
        if (src[i] == find[0] && std::memcmp(src + i, find, static_cast<size_t>(findLen)) == 0) return i;
    return -1;
}

// Thin callers over the six searches in one shape, so tables can name them.
int32_t findC(const uint8_t* s, int32_t n, uint8_t c) {
    int32_t index = kUntouched;
    // The non-fatal EXPECT form is needed: gtest's ASSERT macros return without a value, which a
    // function returning int32_t can't do.
    EXPECT_EQ(olksFindC_8u(s, n, c, &index), olkResultOk);
    return index;
}
int32_t findRevC(const uint8_t* s, int32_t n, uint8_t c) {
    int32_t index = kUntouched;
    EXPECT_EQ(olksFindRevC_8u(s, n, c, &index), olkResultOk);
    return index;
}
int32_t find(const uint8_t* s, int32_t n, const uint8_t* p, int32_t m) {
    int32_t index = kUntouched;
    EXPECT_EQ(olksFind_8u(s, n, p, m, &index), olkResultOk);
    return index;
}
int32_t findRev(const uint8_t* s, int32_t n, const uint8_t* p, int32_t m) {
    int32_t index = kUntouched;
    EXPECT_EQ(olksFindRev_8u(s, n, p, m, &index), olkResultOk);
    return index;
}

// ---- argument checks ------------------------------------------------------

TEST(StringFindArguments, NullPointersComeBeforeNegativeLengthsAndNothingIsWritten) {
    const uint8_t text[] = "abc";
    struct Case {
        const char* what;
        bool takesPattern;
        // The byte searches ignore find and findLen; the common signature lets one loop drive the
        // four functions. The lambdas must capture nothing, or they wouldn't convert to a plain
        // function pointer.
        OlkResult (*call)(const uint8_t* src, const uint8_t* find, int32_t len, int32_t findLen, int32_t* index);
    };
    const Case calls[] = {
        {"FindC", false, [](const uint8_t* s, const uint8_t*, int32_t n, int32_t, int32_t* i) {
             return olksFindC_8u(s, n, 'a', i);
         }},
        {"FindRevC", false, [](const uint8_t* s, const uint8_t*, int32_t n, int32_t, int32_t* i) {
             return olksFindRevC_8u(s, n, 'a', i);
         }},
        {"Find", true, [](const uint8_t* s, const uint8_t* p, int32_t n, int32_t m, int32_t* i) {
             return olksFind_8u(s, n, p, m, i);
         }},
        {"FindRev", true, [](const uint8_t* s, const uint8_t* p, int32_t n, int32_t m, int32_t* i) {
             return olksFindRev_8u(s, n, p, m, i);
         }},
    };
    struct Args {
        bool nullSrc, nullFind, nullIndex;
        int32_t len, findLen;
        OlkResult expected;
        bool patternCase;  // concerns the pattern, so only the substring searches
    };
    // Rows with two errors fix the order of the checks: a null source with length -1 must report
    // the null pointer, and so must a null pattern with findLen -1. The last row shows that an
    // empty source doesn't excuse a negative pattern length.
    const Args argCases[] = {
        {true, false, false, 3, 1, olkResultNullPtr, false},
        {false, false, true, 3, 1, olkResultNullPtr, false},
        {true, false, false, -1, 1, olkResultNullPtr, false},
        {false, false, true, -5, 1, olkResultNullPtr, false},
        {false, false, false, -1, 1, olkResultNegativeLength, false},
        {false, false, false, INT32_MIN, 1, olkResultNegativeLength, false},
        {false, true, false, 3, 1, olkResultNullPtr, true},
        {false, true, false, 3, -1, olkResultNullPtr, true},
        {false, false, false, 3, -1, olkResultNegativeLength, true},
        {false, false, false, 0, -1, olkResultNegativeLength, true},
    };
    for (const Case& call : calls) {
        for (const Args& a : argCases) {
            // FindC and FindRevC take no pattern, so a row whose only error is in the pattern
            // would be a valid call for them.
            if (a.patternCase && !call.takesPattern) continue;
            int32_t index = kUntouched;
            OlkResult status = call.call(a.nullSrc ? nullptr : text, a.nullFind ? nullptr : text, a.len, a.findLen,
                                         a.nullIndex ? nullptr : &index);
            EXPECT_EQ(status, a.expected) << call.what << " len " << a.len << " findLen " << a.findLen;
            EXPECT_EQ(index, kUntouched) << call.what;
        }
    }
}

// These calls take no lengths, so pointers are the only arguments they can reject. They share one
// index that is checked at the end, where a write by any of them would still show.
TEST(StringFindArguments, ZeroTerminatedVariantsTestEveryPointer) {
    const uint8_t* text = bytes("abc");
    int32_t index = kUntouched;
    EXPECT_EQ(olksFindC_Z_8u(nullptr, 'a', &index), olkResultNullPtr);
    EXPECT_EQ(olksFindC_Z_8u(text, 'a', nullptr), olkResultNullPtr);
    EXPECT_EQ(olksFindC_Z_8u(text, 0, nullptr), olkResultNullPtr) << "the terminator case tests the result too";
    EXPECT_EQ(olksFind_Z_8u(nullptr, text, &index), olkResultNullPtr);
    EXPECT_EQ(olksFind_Z_8u(text, nullptr, &index), olkResultNullPtr);
    EXPECT_EQ(olksFind_Z_8u(text, text, nullptr), olkResultNullPtr);
    EXPECT_EQ(index, kUntouched);
}

// ---- result rules -----------------------------------------------------------

TEST(StringFindResults, RulesOfEmptyShortEqualAndOverlappingInputs) {
    // One row drives the two counted substring searches, the zero-terminated one and, for one-byte
    // patterns, both byte searches. In "abababa" the last start is 7 - 3 = 4, so the backward
    // result overlaps earlier matches. The last two rows use bytes of 0x80 and above, which are
    // negative when taken as signed.
    struct Case {
        const char* src;
        const char* find;
        int32_t forward, backward;
    } cases[] = {
        {"", "a", -1, -1},           // empty source
        {"abc", "", -1, -1},         // empty pattern is never found, not found at 0
        {"", "", -1, -1},            //
        {"ab", "abc", -1, -1},       // pattern longer than the source
        {"abc", "abc", 0, 0},        // as long as the source and equal
        {"abd", "abc", -1, -1},      // as long as the source, last byte differs
        {"aaaa", "aaa", 0, 1},       // overlapping occurrences
        {"abababa", "aba", 0, 4},    //
        {"xabcabcx", "abc", 1, 4},   //
        {"abcab", "b", 1, 4},        // one-byte pattern takes the byte search
        {"ab", "ba", -1, -1},        //
        {"\x80\xff\x7f\xff", "\xff", 1, 3},
        {"\x7f\x80\xfe\xff\x80\xfe", "\x80\xfe", 1, 4},
    };
    for (const Case& c : cases) {
        const uint8_t* s = bytes(c.src);
        const uint8_t* p = bytes(c.find);
        EXPECT_EQ(find(s, length(c.src), p, length(c.find)), c.forward) << c.src << " / " << c.find;
        EXPECT_EQ(findRev(s, length(c.src), p, length(c.find)), c.backward) << c.src << " / " << c.find;
        int32_t index = kUntouched;
        // No source in the table has a zero byte inside it, so this search sees the same text as
        // the counted one and shares the forward column.
        EXPECT_EQ(olksFind_Z_8u(s, p, &index), olkResultOk);
        EXPECT_EQ(index, c.forward) << c.src << " / " << c.find;
        if (length(c.find) == 1) {
            EXPECT_EQ(findC(s, length(c.src), p[0]), c.forward) << c.src;
            EXPECT_EQ(findRevC(s, length(c.src), p[0]), c.backward) << c.src;
        }
    }
}

// Searching for byte 0 gives the text length: 3 for "abc" and 0 for the empty text. Another absent
// byte gives -1, so the terminator counts as a hit only when it is the value sought.
TEST(StringFindResults, ZeroTerminatedByteSearchReportsTheTerminatorForByteZero) {
    struct Case {
        const char* text;
        uint8_t value;
        int32_t expected;
    } cases[] = {
        {"abc", 0, 3}, {"abc", 'c', 2}, {"abc", 'a', 0}, {"abc", 'z', -1},
        {"", 0, 0},    {"", 'a', -1},   {"ab\xff", 0xff, 2},
    };
    for (const Case& c : cases) {
        int32_t index = kUntouched;
        EXPECT_EQ(olksFindC_Z_8u(bytes(c.text), c.value, &index), olkResultOk);
        EXPECT_EQ(index, c.expected) << c.text << " value " << int(c.value);
    }
}

TEST(StringFindResults, ZeroTerminatedSearchStopsAtTheTerminator) {
    // The array goes on after its first zero, so 'c' at index 3 and "cd" are in memory but outside
    // the text. A search that loads a whole block must drop matches beyond the terminator.
    const uint8_t text[] = {'a', 'b', 0, 'c', 'd', 0};
    int32_t index = kUntouched;
    EXPECT_EQ(olksFindC_Z_8u(text, 'c', &index), olkResultOk);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(olksFind_Z_8u(text, bytes("cd"), &index), olkResultOk);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(olksFind_Z_8u(text, bytes("b"), &index), olkResultOk);
    EXPECT_EQ(index, 1);
}

// A long zero-terminated text: the scan crosses many blocks and the
// terminator lands at every offset of a block.
TEST(StringFindResults, ZeroTerminatedLengthAtEveryOffset) {
    std::vector<uint8_t> storage(4096 + 128, 'x');
    for (size_t start = 0; start < 64; ++start) {
        for (size_t len : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{1000}, size_t{4000}}) {
            // Clears the zero, 'z' and 'y' of the previous round; an old zero could end the new
            // text too early.
            std::fill(storage.begin(), storage.end(), 'x');
            storage[start + len] = 0;
            storage[start + len + 1] = 'z';  // past the terminator: never reported
            int32_t index = kUntouched;
            ASSERT_EQ(olksFindC_Z_8u(storage.data() + start, 0, &index), olkResultOk);
            EXPECT_EQ(index, int32_t(len)) << "start " << start;
            EXPECT_EQ(olksFindC_Z_8u(storage.data() + start, 'z', &index), olkResultOk);
            EXPECT_EQ(index, -1) << "start " << start;
            // An empty text has no last byte, and start + len - 1 would point in front of it.
            if (len == 0) continue;
            storage[start + len - 1] = 'y';
            EXPECT_EQ(olksFindC_Z_8u(storage.data() + start, 'y', &index), olkResultOk);
            EXPECT_EQ(index, int32_t(len) - 1) << "start " << start;
        }
    }
}

// ---- differential checks against the model ---------------------------------

// A 64-byte aligned arena; text(alignment) places a string at that offset.
class Arena {
public:
    // Rounding the base up costs at most 63 bytes and the offset at most another 63. The extra 128
    // cover both and leave at least two bytes beyond capacity.
    explicit Arena(size_t capacity) : storage_(capacity + 128) {}
    uint8_t* at(size_t alignment) {
        // Adding 63 and clearing the low six bits rounds up to a multiple of 64: 0x1010 becomes
        // 0x104F, then 0x1040, and at(3) returns 0x1043. The offset must stay below 64, or the
        // reserve may not suffice.
        uintptr_t base = (reinterpret_cast<uintptr_t>(storage_.data()) + 63) & ~uintptr_t(63);
        return reinterpret_cast<uint8_t*>(base + alignment);
    }

private:
    std::vector<uint8_t> storage_;
};

std::vector<int32_t> lengthsToCheck() {
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (int32_t n : {511, 512, 513, 1000, 4096, 4097}) lengths.push_back(n);
    return lengths;
}

TEST(StringFindDifferential, ByteSearchesAtEveryLengthAndAlignment) {
    std::mt19937 rng(7);
    Arena arena(5000);
    const uint8_t target = 0xC3;  // never among the random bytes, which are never 0 either
    for (int32_t n : lengthsToCheck()) {
        for (size_t alignment = 0; alignment < 64; ++alignment) {
            uint8_t* s = arena.at(alignment);
            // The remainder is 0 to 0xC1, so the bytes run from 1 to 0xC2, just below the target.
            // Without zeros among them, the zero-terminated search sees the same n bytes as the
            // counted ones.
            for (int32_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(1 + rng() % 0xC2);
            s[n] = 0;
            // Hits nowhere, at the first byte, at the last byte, at both, and at two random places.
            const int32_t middle = n > 0 ? int32_t(rng() % uint32_t(n)) : 0;
            const int32_t other = n > 0 ? int32_t(rng() % uint32_t(n)) : 0;
            const std::vector<std::vector<int32_t>> plantings = {{}, {0}, {n - 1}, {0, n - 1}, {middle, other}};
            for (const auto& planted : plantings) {
                // With n == 0 the other plantings name positions 0 and -1, neither of which
                // exists.
                if (n == 0 && !planted.empty()) continue;
                std::vector<uint8_t> saved;
                for (int32_t p : planted) saved.push_back(s[p]), s[p] = target;
                const int32_t expectedFirst = modelFind(s, n, &target, 1);
                const int32_t expectedLast = modelFindRev(s, n, &target, 1);
                ASSERT_EQ(findC(s, n, target), expectedFirst) << "n " << n << " alignment " << alignment;
                ASSERT_EQ(findRevC(s, n, target), expectedLast) << "n " << n << " alignment " << alignment;
                int32_t index = kUntouched;
                ASSERT_EQ(olksFindC_Z_8u(s, target, &index), olkResultOk);
                ASSERT_EQ(index, expectedFirst) << "n " << n << " alignment " << alignment;
                // The reverse order matters when a position occurs twice. With n == 1 the planting
                // {0, 0} saves the original byte and then the target; going backwards writes the
                // original last, while going forwards would leave the target in the text.
                for (size_t i = planted.size(); i-- > 0;) s[planted[i]] = saved[i];
            }
        }
    }
}

// Pattern lengths around the verification thresholds and every length up to 80.
std::vector<int32_t> patternLengths() {
    std::vector<int32_t> lengths;
    for (int32_t m = 1; m <= 80; ++m) lengths.push_back(m);
    lengths.push_back(127);
    lengths.push_back(128);
    lengths.push_back(200);
    return lengths;
}

// Start-position counts around the filter thresholds (31 and 63 positions)
// and the block sizes.
const int32_t kPositionCounts[] = {1, 2, 3, 4, 5, 8, 11, 15, 16, 17, 30, 31, 32, 33, 47, 48, 62, 63, 64, 65, 96, 130};

TEST(StringFindDifferential, SubstringSearchesAroundEveryThreshold) {
    std::mt19937 rng(11);
    Arena textArena(600), patternArena(300);
    for (int32_t m : patternLengths()) {
        for (int32_t positions : kPositionCounts) {
            // A text of n bytes has n - m + 1 starting positions, so n follows from the count
            // under test: m = 3 with 4 positions gives n = 6 and starts 0 to 3. The maximum, 200 -
            // 1 + 130 = 329, fits the text arena.
            const int32_t n = m - 1 + positions;
            for (size_t alignment = 0; alignment < 64; ++alignment) {
                uint8_t* s = textArena.at(alignment);
                // 7 and 64 share no factor, so the pattern also visits the 64 offsets, in another
                // order than the text. The two offsets coincide only at 0 and 32.
                uint8_t* p = patternArena.at((alignment * 7) % 64);
                // With an upper-case pattern over lower-case text, the random filling can't match
                // by chance; hits come from the plantings.
                for (int32_t i = 0; i < m; ++i) p[i] = static_cast<uint8_t>('A' + rng() % 26);
                for (int32_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>('a' + rng() % 26);
                // Plant near misses (first and last byte right, one inner byte wrong) and hits.
                const int32_t first = 0, last = positions - 1, middle = int32_t(rng() % uint32_t(positions));
                const std::vector<std::pair<int32_t, bool>> plantings[] = {
                    {}, {{first, true}}, {{last, true}}, {{first, true}, {last, true}},
                    {{middle, false}}, {{first, false}, {last, false}, {middle, true}},
                };
                // The text isn't reset between plantings, so earlier copies stay unless
                // overwritten. The expected index therefore has to come from the model and not
                // from the planted positions.
                for (const auto& planted : plantings) {
                    for (auto [at, exact] : planted) {
                        std::memcpy(s + at, p, size_t(m));
                        // Changes a byte at offset 1 to m - 2 of the copy, so both end bytes still
                        // match; for m = 5 the offset is 1, 2 or 3. Flipping 0x20 gives a
                        // lower-case letter, which the pattern can't contain. With m of 1 or 2
                        // there is no inner byte and the copy stays an exact hit.
                        if (!exact && m > 2) s[at + 1 + int32_t(rng() % uint32_t(m - 2))] ^= 0x20;
                    }
                    ASSERT_EQ(find(s, n, p, m), modelFind(s, n, p, m))
                        << "m " << m << " positions " << positions << " alignment " << alignment;
                    ASSERT_EQ(findRev(s, n, p, m), modelFindRev(s, n, p, m))
                        << "m " << m << " positions " << positions << " alignment " << alignment;
                    // The terminators serve olksFind_Z_8u only. Neither alphabet contains zero, so
                    // it must see the same lengths and give the model's answer.
                    s[n] = p[m] = 0;
                    int32_t index = kUntouched;
                    ASSERT_EQ(olksFind_Z_8u(s, p, &index), olkResultOk);
                    ASSERT_EQ(index, modelFind(s, n, p, m)) << "m " << m << " positions " << positions;
                }
            }
        }
    }
}

// A two-letter alphabet makes many candidates pass the first/last byte filter
// and fail late in verification; overlapping occurrences are common.
TEST(StringFindDifferential, SubstringSearchesOverRepetitiveText) {
    std::mt19937 rng(13);
    Arena textArena(600), patternArena(200);
    for (int32_t m : {2, 3, 5, 8, 9, 16, 17, 31, 32, 33, 63, 64, 65, 78, 79, 80, 130}) {
        for (int32_t n = m; n <= m + 200; n += 3) {
            const size_t alignment = rng() % 64;
            uint8_t* s = textArena.at(alignment);
            uint8_t* p = patternArena.at(rng() % 64);
            for (int32_t i = 0; i < n; ++i) s[i] = (rng() % 8) ? 'a' : 'b';
            for (int32_t i = 0; i < m; ++i) p[i] = (rng() % 8) ? 'a' : 'b';
            ASSERT_EQ(find(s, n, p, m), modelFind(s, n, p, m)) << "m " << m << " n " << n;
            ASSERT_EQ(findRev(s, n, p, m), modelFindRev(s, n, p, m)) << "m " << m << " n " << n;
            // With one repeated letter the pattern matches wherever it fits, so the answers are
            // known without the model: 0 forward and n - m backward, for example 6 for n = 9 and m
            // = 3.
            std::memset(s, 'a', size_t(n));
            std::memset(p, 'a', size_t(m));
            ASSERT_EQ(find(s, n, p, m), 0) << "m " << m << " n " << n;
            ASSERT_EQ(findRev(s, n, p, m), n - m) << "m " << m << " n " << n;
        }
    }
}

// ---- guard pages -------------------------------------------------------------

// Every search over strings that end right before, or start right after, an
// inaccessible page, with the pattern placed the same way.
TEST(StringFindGuardPages, NoReadOutsideTheSourceOrThePattern) {
    using Placement = GuardedBuffer::Placement;
    constexpr size_t kMax = 400;
    for (Placement placement : {Placement::AgainstEnd, Placement::AgainstStart}) {
        // Allocated once at full size; shorter strings are cut from the side that touches the
        // page, so the tested edge stays put while n and m vary.
        GuardedBuffer source(kMax, placement), pattern(kMax, placement);
        std::memset(source.data(), 'a', kMax);
        std::memset(pattern.data(), 'a', kMax);
        for (int32_t n = 0; n <= int32_t(kMax); ++n) {
            // For n = 0 against the end this points one past the last byte, which may be formed
            // but not read.
            const uint8_t* s = placement == Placement::AgainstEnd ? source.data() + kMax - size_t(n) : source.data();
            for (int32_t m : {1, 2, 3, 7, 16, 31, 32, 33, 63, 64, 65, 78, 79, 80, 130}) {
                if (m > n + 1) continue;
                const uint8_t* p =
                    placement == Placement::AgainstEnd ? pattern.data() + kMax - size_t(m) : pattern.data();
                // A pattern of 'a's with a 'b' at its end is never found: every position is a candidate.
                pattern.data()[placement == Placement::AgainstEnd ? kMax - 1 : size_t(m) - 1] = 'b';
                EXPECT_EQ(find(s, n, p, m), -1);
                EXPECT_EQ(findRev(s, n, p, m), -1);
                // Makes the pattern match wherever it fits, and leaves the buffer uniform for the
                // next m, whose last byte lies elsewhere under AgainstStart.
                pattern.data()[placement == Placement::AgainstEnd ? kMax - 1 : size_t(m) - 1] = 'a';
                EXPECT_EQ(find(s, n, p, m), n >= m ? 0 : -1);
                EXPECT_EQ(findRev(s, n, p, m), n >= m ? n - m : -1);
            }
            EXPECT_EQ(findC(s, n, 'b'), -1);
            EXPECT_EQ(findRevC(s, n, 'b'), -1);
        }
    }
}

TEST(StringFindGuardPages, ZeroTerminatedTextsNextToAnInaccessiblePage) {
    using Placement = GuardedBuffer::Placement;
    for (Placement placement : {Placement::AgainstEnd, Placement::AgainstStart}) {
        for (size_t n = 0; n < 200; ++n) {
            // Sizes of exactly n + 1 and 3 bytes leave no slack: under AgainstEnd each terminator
            // is the last readable byte, and a read that goes on into the next page faults.
            GuardedBuffer text(n + 1, placement), pattern(3, placement);
            std::memset(text.data(), 'a', n);
            text.data()[n] = 0;
            std::memcpy(pattern.data(), "ab", 3);
            int32_t index = kUntouched;
            EXPECT_EQ(olksFindC_Z_8u(text.data(), 0, &index), olkResultOk);
            EXPECT_EQ(index, int32_t(n));
            EXPECT_EQ(olksFindC_Z_8u(text.data(), 'b', &index), olkResultOk);
            EXPECT_EQ(index, -1);
            // Each 'a' fits the pattern's first byte but no 'b' follows, so candidates have to be
            // handled right up to the terminator.
            EXPECT_EQ(olksFind_Z_8u(text.data(), pattern.data(), &index), olkResultOk);
            EXPECT_EQ(index, -1);
        }
    }
}

}  // namespace
