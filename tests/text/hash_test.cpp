// The six string hashes: worked values, the step formulas over every length
// and unit range, the early stop of the times-33 hash and the argument checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "exports.h"
#include "support/guarded_buffer.h"

namespace {

using Hash8 = OlkResult (*)(const uint8_t*, int32_t, uint32_t*);
using Hash16 = OlkResult (*)(const uint16_t*, int32_t, uint32_t*);

// Selects the recurrence in stepModel and, with it, the start value: 5381 for Times33Xor, 0 for
// the other two. A new enumerator needs its own branch in stepModel, otherwise h keeps its start
// value, and EmptyStringGivesTheStartValue repeats the choice of start.
enum class Formula { ShiftXor, Times31, Times33Xor };

// The reference the entries are compared with, one unit per step. The arithmetic is uint32_t, so
// overflow wraps modulo 2^32 instead of being undefined. For "abc", ShiftXor goes 97, 160, 291 and
// Times31 goes 97, 3105, 96354.
template <class Unit>
uint32_t stepModel(Formula f, const Unit* s, size_t n) {
    uint32_t h = f == Formula::Times33Xor ? 5381u : 0u;
    for (size_t i = 0; i < n; ++i) {
        // Unit is an unsigned type, so the byte 0xFF widens to 255 and not to 0xFFFFFFFF.
        const uint32_t c = s[i];
        if (f == Formula::ShiftXor) h = (h << 1) ^ c;
        if (f == Formula::Times31) h = h * 31u + c;
        if (f == Formula::Times33Xor) {
            // Leaves before the zero is mixed in, so the result is the hash of the units in front
            // of it.
            if (c == 0) break;
            h = (h * 33u) ^ c;
        }
    }
    return h;
}

// One formula with its byte and its 16-bit entry. Both must give the same abc, because the letters
// have the same values at either width.
struct HashPair {
    const char* name;
    Formula formula;
    Hash8 bytes;
    Hash16 units;
    uint32_t abc;  // value for "abc" / u"abc"
};

// Tests that loop over this table pick up a new row by themselves; those that name an entry
// directly do not. The times-33 row goes 5381, 177604, 5860902, 193409669 for "abc".
const HashPair kHashes[] = {
    {"shift-xor", Formula::ShiftXor, olk::olksHash_8u32u, olk::olksHash_16u32u, 291},
    {"times-31", Formula::Times31, olk::olksHashSJ2_8u32u, olk::olksHashSJ2_16u32u, 96354},
    {"times-33-xor", Formula::Times33Xor, olk::olksHashMSCS_8u32u, olk::olksHashMSCS_16u32u, 193409669},
};

// An empty vector may have no storage; the hashes want a pointer all the same.
template <class Unit>
const Unit* pointerTo(const std::vector<Unit>& s) {
    // Static, so the returned address stays valid after the call.
    static const Unit kNothing = 0;
    return s.empty() ? &kNothing : s.data();
}

uint32_t hashOf(Hash8 f, const std::vector<uint8_t>& s) {
    // A preset that shows up in the comparison if an entry reports success without storing a
    // result.
    uint32_t h = 0xDEADBEEF;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so needs a void
    // function.
    EXPECT_EQ(f(pointerTo(s), int32_t(s.size()), &h), olkResultOk);
    return h;
}

// The function's type selects the overload, which also gives a braced list such as {0xFFFF} its
// element type.
uint32_t hashOf(Hash16 f, const std::vector<uint16_t>& s) {
    uint32_t h = 0xDEADBEEF;
    EXPECT_EQ(f(pointerTo(s), int32_t(s.size()), &h), olkResultOk);
    return h;
}

TEST(Hash, WorkedValuesForBothUnitWidths) {
    const std::vector<uint8_t> abc8 = {0x61, 0x62, 0x63};
    const std::vector<uint16_t> abc16 = {0x61, 0x62, 0x63};
    for (const HashPair& h : kHashes) {
        EXPECT_EQ(hashOf(h.bytes, abc8), h.abc) << h.name;
        EXPECT_EQ(hashOf(h.units, abc16), h.abc) << h.name;
    }
}

TEST(Hash, EmptyStringGivesTheStartValue) {
    // The pointers are valid although the length is 0, and the 7 behind them would alter the hash
    // if it were mixed in.
    const uint8_t byte = 7;
    const uint16_t unit = 7;
    for (const HashPair& h : kHashes) {
        const uint32_t start = h.formula == Formula::Times33Xor ? 5381u : 0u;
        // 1 is neither of the two start values, so a result left unwritten fails the check.
        uint32_t v8 = 1, v16 = 1;
        EXPECT_EQ(h.bytes(&byte, 0, &v8), olkResultOk);
        EXPECT_EQ(h.units(&unit, 0, &v16), olkResultOk);
        EXPECT_EQ(v8, start) << h.name;
        EXPECT_EQ(v16, start) << h.name;
    }
}

// Random units over the full range, so high bytes and units above 0x8000
// must enter as unsigned values.
TEST(Hash, EveryLengthMatchesTheStepFormula) {
    // A fixed seed makes a failing length reproducible.
    std::mt19937 rng(41);
    for (size_t n = 0; n <= 200; ++n) {
        std::vector<uint8_t> bytes(n);
        std::vector<uint16_t> units(n);
        for (size_t i = 0; i < n; ++i) {
            bytes[i] = uint8_t(rng() | 1);  // no zero, so the times-33 hash runs to the end
            units[i] = uint16_t(rng() | 1);
        }
        for (const HashPair& h : kHashes) {
            // At n = 0 data() may be null; hashOf replaces it through pointerTo, and stepModel
            // doesn't dereference it.
            EXPECT_EQ(hashOf(h.bytes, bytes), stepModel(h.formula, bytes.data(), n)) << h.name << " n=" << n;
            EXPECT_EQ(hashOf(h.units, units), stepModel(h.formula, units.data(), n)) << h.name << " n=" << n;
        }
    }
}

TEST(Hash, HighUnitsEnterUnsigned) {
    const std::vector<uint8_t> bytes = {0x80, 0xFF, 0xC3, 0xA9, 0xFE};
    const std::vector<uint16_t> units = {0x8000, 0xFFFF, 0xD83D, 0xDE00, 0xFFFE};
    for (const HashPair& h : kHashes) {
        EXPECT_EQ(hashOf(h.bytes, bytes), stepModel(h.formula, bytes.data(), bytes.size())) << h.name;
        EXPECT_EQ(hashOf(h.units, units), stepModel(h.formula, units.data(), units.size())) << h.name;
    }
    // One step from 0 leaves the unit itself, so sign extension would show directly as 0xFFFFFFFF.
    EXPECT_EQ(hashOf(olk::olksHash_8u32u, {0xFF}), 255u);
    EXPECT_EQ(hashOf(olk::olksHash_16u32u, {0xFFFF}), 65535u);
}

// Each step shifts the earlier units one bit up. A unit with 31 units after it still reaches bit
// 31 through its lowest bit; with 32 after it, nothing is left. So the last 32 units decide the
// hash at either width.
TEST(Hash, ShiftXorHashForgetsUnitsMoreThan31PlacesBack) {
    std::vector<uint8_t> forty(40);
    // The odd factor keeps the forty bytes distinct modulo 256, so hashing the wrong 32 bytes is
    // unlikely to pass.
    for (size_t i = 0; i < forty.size(); ++i) forty[i] = uint8_t(0x9D * (i + 1));
    const std::vector<uint8_t> last32(forty.end() - 32, forty.end());
    EXPECT_EQ(hashOf(olk::olksHash_8u32u, forty), hashOf(olk::olksHash_8u32u, last32));
    std::vector<uint16_t> units(forty.begin(), forty.end());
    // This unit has 39 after it, so even its sixteen bits are shifted out completely.
    units[0] = 0xFFFF;
    const std::vector<uint16_t> units32(units.end() - 32, units.end());
    EXPECT_EQ(hashOf(olk::olksHash_16u32u, units), hashOf(olk::olksHash_16u32u, units32));
}

TEST(Hash, Times33HashStopsBeforeTheFirstZeroUnit) {
    // The steps are 5381, 177604, 5860902; the 'c' behind the zero must not enter.
    EXPECT_EQ(hashOf(olk::olksHashMSCS_8u32u, {'a', 'b', 0, 'c'}), 5860902u);
    EXPECT_EQ(hashOf(olk::olksHashMSCS_16u32u, {'a', 'b', 0, 'c'}), 5860902u);
    EXPECT_EQ(hashOf(olk::olksHashMSCS_8u32u, {0, 'a'}), 5381u);
    // A zero anywhere in a longer string: inside a group of four, at its
    // edges, or in the tail after the last full group.
    for (size_t zeroAt = 0; zeroAt < 41; ++zeroAt) {
        // 43 is ten groups of four and a tail of three, so zeroAt 0 to 39 lies in the groups and
        // 40 is the first place of the tail. The filler is not zero, which leaves the planted zero
        // as the single stop.
        std::vector<uint8_t> bytes(43, 0xE1);
        bytes[zeroAt] = 0;
        const std::vector<uint16_t> units(bytes.begin(), bytes.end());
        EXPECT_EQ(hashOf(olk::olksHashMSCS_8u32u, bytes), stepModel(Formula::Times33Xor, bytes.data(), 43)) << zeroAt;
        EXPECT_EQ(hashOf(olk::olksHashMSCS_16u32u, units), stepModel(Formula::Times33Xor, units.data(), 43)) << zeroAt;
    }
    // The other two formulas take zero units like any other.
    EXPECT_EQ(hashOf(olk::olksHash_8u32u, {'a', 0}), 0x61u << 1);
    // The zero still takes a step: 97 becomes 97 * 31 + 0 = 3007.
    EXPECT_EQ(hashOf(olk::olksHashSJ2_16u32u, {'a', 0}), 0x61u * 31);
}

// Reads stay inside the string, whether it ends against a guard page or
// starts right after one.
TEST(Hash, ReadsNothingOutsideTheString) {
    for (auto placement : {olktest::GuardedBuffer::Placement::AgainstEnd, olktest::GuardedBuffer::Placement::AgainstStart})
        for (size_t n : {0, 1, 15, 31, 32, 33, 64, 100}) {
            // Sized for n 16-bit units, which fill it completely; the byte string uses one half of
            // the same storage.
            olktest::GuardedBuffer bytes(n * 2, placement);
            // The pattern wraps to zero at i = 73 (7 * 73 + 1 = 512), so the times-33 hash can
            // stop early for the larger n; the expected values come from stepModel, which stops at
            // the same place.
            for (size_t i = 0; i < n * 2; ++i) bytes.data()[i] = uint8_t(i * 7 + 1);
            // Takes the half that touches the guarded side, so the byte string ends or starts
            // exactly where the buffer does.
            const uint8_t* first = placement == olktest::GuardedBuffer::Placement::AgainstEnd ? bytes.data() + n : bytes.data();
            const uint16_t* units = reinterpret_cast<const uint16_t*>(bytes.data());
            for (const HashPair& h : kHashes) {
                uint32_t v = 0;
                EXPECT_EQ(h.bytes(first, int32_t(n), &v), olkResultOk);
                EXPECT_EQ(v, stepModel(h.formula, first, n)) << h.name << " n=" << n;
                EXPECT_EQ(h.units(units, int32_t(n), &v), olkResultOk);
                EXPECT_EQ(v, stepModel(h.formula, units, n)) << h.name << " n=" << n;
            }
        }
}

TEST(Hash, ArgumentChecksComeInOrderAndLeaveTheResultAlone) {
    const uint8_t bytes[2] = {1, 2};
    const uint16_t units[2] = {1, 2};
    struct Case {
        bool nullSource, nullResult;
        int32_t len;
        OlkResult expected;
    };
    // The rows with a null pointer and length -1 fix the order: the pointer check wins over the
    // length check.
    const Case cases[] = {
        {true, false, 2, olkResultNullPtr},   {false, true, 2, olkResultNullPtr},
        {true, true, -1, olkResultNullPtr},   {false, true, -1, olkResultNullPtr},
        {false, false, -1, olkResultNegativeLength}, {false, false, INT32_MIN, olkResultNegativeLength},
    };
    for (const HashPair& h : kHashes)
        for (const Case& c : cases) {
            // An arbitrary pattern that must survive both calls. In the rows with a null result v
            // is not passed at all, so there the last check holds by itself.
            uint32_t v = 0x5A5A5A5A;
            uint32_t* result = c.nullResult ? nullptr : &v;
            EXPECT_EQ(h.bytes(c.nullSource ? nullptr : bytes, c.len, result), c.expected) << h.name;
            EXPECT_EQ(h.units(c.nullSource ? nullptr : units, c.len, result), c.expected) << h.name;
            EXPECT_EQ(v, 0x5A5A5A5Au);
        }
}

}  // namespace
