// The block engine: copy, overlap-safe move and fill at every strategy
// boundary, every destination alignment, with canaries around the target.
// The suite also runs against a core library whose cache query fails; the
// results must be the same, only the strategies differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "block/block.h"
#include "core_services.h"
#include "support/guarded_buffer.h"

namespace {

using olktest::CanaryBuffer;

// The bytes depend only on len and seed, so a failing case fails again with the same data on the
// next run. A seed of 0 still works, because the added 1 keeps the starting state from being zero.
std::vector<uint8_t> randomBytes(size_t len, uint64_t seed) {
    std::vector<uint8_t> out(len);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (auto& b : out) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top byte of the state: with arithmetic modulo 2^64 the low bits of such a
        // generator repeat after short periods, the lowest byte after 256 steps, and a repeating
        // pattern could hide bytes copied from the wrong place.
        b = static_cast<uint8_t>(state >> 56);
    }
    return out;
}

size_t pageOffset(const void* p) { return reinterpret_cast<uintptr_t>(p) % 4096; }

// A copy of some bytes starting at a chosen offset from a 4096-byte boundary.
class PlacedSource {
public:
    // The 8192 spare bytes cover the worst case: rounding up to a page boundary skips at most 4095
    // bytes and the offset adds at most 4095 more, 8190 in all, so the contents still end inside
    // the storage. Offsets of 4096 and more wrap around.
    PlacedSource(const std::vector<uint8_t>& contents, size_t offsetInPage) : storage_(contents.size() + 8192) {
        uintptr_t page = (reinterpret_cast<uintptr_t>(storage_.data()) + 4095) & ~uintptr_t(4095);
        data_ = reinterpret_cast<uint8_t*>(page + offsetInPage % 4096);
        std::memcpy(data_, contents.data(), contents.size());
    }
    const uint8_t* data() const { return data_; }

private:
    std::vector<uint8_t> storage_;
    // Points into storage_, so it stays valid only while that vector keeps its buffer; nothing
    // resizes it after construction.
    uint8_t* data_;
};

// Largest cache size reported by the loaded core, 0 when the query fails.
size_t largestCache() {
    int32_t size = 0;
    // A size of zero or less counts as a failed query too, so a negative number cannot turn into a
    // huge size_t.
    return olkGetMaxCacheSizeB(&size) == 0 && size > 0 ? size_t(size) : 0;
}

// Clears the target first because callers reuse one buffer for several copies of the same
// contents; without that, a copy that wrote nothing would pass on the bytes left by the one
// before. The alignment is only reported here, the caller having already applied it to dst.
void expectCopiedInto(CanaryBuffer& dst, const uint8_t* src, size_t alignment) {
    const size_t len = dst.size();
    std::memset(dst.data(), 0, len);
    ASSERT_EQ(olk::ownBlockCopy(src, dst.data(), int32_t(len)), olkResultOk);
    ASSERT_EQ(std::memcmp(dst.data(), src, len), 0)
        << "len " << len << " dst alignment " << alignment << " src page offset " << pageOffset(src);
    ASSERT_TRUE(dst.intact()) << "len " << len << " dst alignment " << alignment;
}

void expectCopied(const uint8_t* src, size_t len, size_t alignment) {
    CanaryBuffer dst(len, alignment);
    expectCopiedInto(dst, src, alignment);
}

// Returns len when every byte matches, so comparing the result with len both checks the fill and,
// on failure, prints the index of the first wrong byte.
size_t firstByteOtherThan(const uint8_t* p, size_t len, uint8_t value) {
    size_t i = 0;
    while (i < len && p[i] == value) ++i;
    return i;
}

void expectFilled(uint8_t value, size_t len, size_t alignment) {
    CanaryBuffer dst(len, alignment);
    // The complement differs from value in every bit, so no byte can look filled before the call.
    std::memset(dst.data(), uint8_t(~value), len);
    // Sets a bit above the low byte, so 0xE7 is passed as 0x1E7 and must still fill with 0xE7:
    // only the low byte of the argument may count.
    ASSERT_EQ(olk::ownBlockFill(int32_t(0x100 | value), dst.data(), int32_t(len)), olkResultOk);
    ASSERT_EQ(firstByteOtherThan(dst.data(), len, value), len) << "len " << len << " alignment " << alignment;
    ASSERT_TRUE(dst.intact()) << "len " << len << " alignment " << alignment;
}

// ---- statuses ---------------------------------------------------------------

TEST(BlockEngine, NullPointersAndLengthsBelowOneWriteNothing) {
    uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        bool nullSrc, nullDst;
        int32_t len;
        OlkResult expected;
    } cases[] = {
        {true, false, 4, olkResultNullPtr}, {false, true, 4, olkResultNullPtr}, {true, true, 4, olkResultNullPtr},
        {true, false, -1, olkResultNullPtr}, {false, false, 0, olkResultSize}, {false, false, -1, olkResultSize},
        {false, false, INT32_MIN, olkResultSize}, {false, false, 4, olkResultOk},
    };
    // The table also fixes the order of the checks: a null pointer with length -1 must report the
    // pointer, not the size. The first target byte tells whether anything was written, 1 from
    // src[0] after a success and the cleared 0 otherwise.
    for (const Case& c : cases) {
        CanaryBuffer dst(4);
        std::memset(dst.data(), 0, 4);
        void* to = c.nullDst ? nullptr : dst.data();
        const void* from = c.nullSrc ? nullptr : src;
        EXPECT_EQ(olk::ownBlockCopy(from, to, c.len), c.expected) << "copy len " << c.len;
        EXPECT_EQ(olk::ownBlockMove(from, to, c.len), c.expected) << "move len " << c.len;
        const bool wrote = c.expected == olkResultOk;
        EXPECT_EQ(dst.data()[0], wrote ? 1 : 0);
        EXPECT_TRUE(dst.intact());
    }
    struct FillCase {
        bool nullDst;
        int32_t len;
        OlkResult expected;
    } fills[] = {{true, 4, olkResultNullPtr}, {true, -1, olkResultNullPtr}, {false, 0, olkResultSize},
                 {false, -7, olkResultSize}};
    for (const FillCase& c : fills) {
        CanaryBuffer dst(4);
        std::memset(dst.data(), 0, 4);
        EXPECT_EQ(olk::ownBlockFill(9, c.nullDst ? nullptr : dst.data(), c.len), c.expected) << c.len;
        EXPECT_EQ(dst.data()[0], 0);
        EXPECT_TRUE(dst.intact());
    }
}

// ---- copy -------------------------------------------------------------------

TEST(BlockCopy, EveryShortLengthAtEveryAlignment) {
    const auto contents = randomBytes(300, 1);
    for (size_t srcOffset : {0, 1, 16, 33}) {
        PlacedSource src(contents, srcOffset);
        for (size_t len = 1; len <= 300; ++len)
            for (size_t alignment = 0; alignment < 64; ++alignment) expectCopied(src.data(), len, alignment);
    }
}

TEST(BlockCopy, LengthsAroundTheStrategyThresholds) {
    const size_t lengths[] = {255,   256,   257,   16383, 16384,   16385,   16447,   32767,   32768,
                              32769, 32831, 70001, 2097152, 2097153, 4194304, 4194305, 4194367};
    for (size_t len : lengths) {
        const auto contents = randomBytes(len, len);
        for (size_t alignment = 0; alignment < 64; ++alignment) {
            CanaryBuffer dst(len, alignment);
            // Destination page offsets 0 to 159 bytes above the source's choose
            // the backward block copy; the others the string move, whose width
            // follows the common alignment of the two.
            for (size_t below : {0, 1, 8, 159, 160, 2053}) {
                // Keeps the large lengths affordable: above 100000 bytes, alignments that are not
                // multiples of 8 run only the distances 1 and 160, one for each side of the
                // strategy choice. At 2097152 bytes, alignment 3 makes two copies and alignment 8
                // all six.
                if (len > 100000 && below != 1 && below != 160 && alignment % 8 != 0) continue;
                // Adding a page keeps the difference from going below zero, and PlacedSource takes
                // it modulo 4096. With the target at page offset 100 and below 160, the source
                // lands at 4036, which is 160 bytes before 4196, the target's offset one page on.
                PlacedSource src(contents, pageOffset(dst.data()) + 4096 - below);
                expectCopiedInto(dst, src.data(), alignment);
            }
        }
    }
}

// At and above half the largest cache the copy streams past the caches.
TEST(BlockCopy, NonTemporalLengths) {
    // With a 32 MiB cache this starts at 16777216; when the query fails, largestCache() gives 0
    // and the fixed length 4194305 applies.
    const size_t from = std::max<size_t>(4194305, largestCache() / 2);
    for (size_t len : {from, from + 1, from + 63}) {
        const auto src = randomBytes(len, 5);
        for (size_t alignment : {0, 1, 31, 32, 63}) expectCopied(src.data(), len, alignment);
    }
}

// ---- move -------------------------------------------------------------------

// Moves inside one buffer, compared with a copy through a separate buffer.
void expectMoved(size_t len, size_t distance, bool upward, size_t alignment) {
    // The buffer just holds both ranges. Moving 100 bytes up by 32 takes a span of 132, with the
    // source at 0, the target at 32 and 68 bytes shared; a distance of len or more leaves no
    // overlap.
    const size_t span = len + distance;
    auto expected = randomBytes(span, len * 31 + distance);
    CanaryBuffer area(span, alignment);
    std::memcpy(area.data(), expected.data(), span);
    const size_t srcAt = upward ? 0 : distance, dstAt = upward ? distance : 0;
    // The source bytes are set aside before expected is overwritten, since memcpy must not be
    // given overlapping ranges.
    const std::vector<uint8_t> moved(expected.begin() + ptrdiff_t(srcAt), expected.begin() + ptrdiff_t(srcAt + len));
    std::memcpy(expected.data() + dstAt, moved.data(), len);
    ASSERT_EQ(olk::ownBlockMove(area.data() + srcAt, area.data() + dstAt, int32_t(len)), olkResultOk);
    // Compares the whole span, so source bytes outside the target must also have kept their
    // values.
    ASSERT_EQ(std::memcmp(area.data(), expected.data(), span), 0)
        << "len " << len << " distance " << distance << (upward ? " up" : " down") << " alignment " << alignment;
    ASSERT_TRUE(area.intact()) << "len " << len << " distance " << distance;
}

TEST(BlockMove, OverlappingMovesInBothDirections) {
    const size_t distances[] = {0, 1, 31, 32, 33, 255, 256, 257, 1000, 20000};
    const size_t lengths[] = {1, 2, 7, 63, 64, 100, 127, 128, 129, 200, 1000, 16383, 16384, 16385, 32767, 32768, 32769,
                              40000};
    for (size_t distance : distances)
        for (size_t len : lengths)
            for (size_t alignment : {0, 1, 17, 31, 32, 63})
                for (bool upward : {false, true}) expectMoved(len, distance, upward, alignment);
}

TEST(BlockMove, EveryShortLengthAtEveryAlignment) {
    // Distance 1 overlaps from length 2 on and distance 32 from length 33 on, while 300 keeps the
    // ranges apart for all these lengths.
    for (size_t len = 1; len <= 300; ++len)
        for (size_t alignment = 0; alignment < 64; alignment += 3)
            for (size_t distance : {1, 32, 300})
                for (bool upward : {false, true}) expectMoved(len, distance, upward, alignment);
}

// ---- fill -------------------------------------------------------------------

TEST(BlockFill, EveryShortLengthAtEveryAlignment) {
    // As 7 is odd, the value runs through all 256 bytes as the length grows, including 0 at length
    // 256.
    for (size_t len = 1; len <= 300; ++len)
        for (size_t alignment = 0; alignment < 64; ++alignment) expectFilled(uint8_t(len * 7), len, alignment);
}

TEST(BlockFill, LengthsAroundTheStrategyThresholds) {
    const size_t lengths[] = {255, 256, 257, 32767, 32768, 32769, 32799, 2097152, 2097153, 2097215};
    for (size_t len : lengths)
        for (size_t alignment = 0; alignment < 64; ++alignment) expectFilled(0xE7, len, alignment);
}

// Above the whole largest cache the fill streams past the caches.
TEST(BlockFill, NonTemporalLengths) {
    // Unlike the copy, which starts at half the cache, the fill needs one byte more than all of
    // it: 33554433 for 32 MiB, or 2097153 when the query fails.
    const size_t from = std::max<size_t>(2097153, largestCache() + 1);
    for (size_t len : {from, from + 1, from + 79})
        for (size_t alignment : {0, 1, 16, 48, 63}) expectFilled(0x3C, len, alignment);
}

}  // namespace
