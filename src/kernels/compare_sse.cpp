#include "kernels/compare_sse.h"

#include <immintrin.h>

#include "kernels/partial_load.h"
#include "kernels/vector_io.h"

namespace olk::kernels {
namespace {

// Below this length the exact comparisons take no alignment step.
constexpr int32_t kExactAlignThreshold = 79;
// Below this length the folded comparison is one gathered compare.
constexpr int32_t kFoldedAlignThreshold = 17;

// Bit i set where byte i of the two vectors differs.
uint32_t differenceMask(__m128i x, __m128i y) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
}

int32_t byteDifference(const uint8_t* a, const uint8_t* b, uint32_t mask) {
    const unsigned at = static_cast<unsigned>(__builtin_ctz(mask));
    return int32_t{a[at]} - int32_t{b[at]};
}

// How the exact kernels report: the ordering comparison wants the byte
// difference, the equality test only whether there was one.
struct Ordering {
    static constexpr int32_t kEqual = 0;
    static int32_t at(const uint8_t* a, const uint8_t* b, uint32_t mask) { return byteDifference(a, b, mask); }
};
struct Equality {
    static constexpr int32_t kEqual = 1;
    static int32_t at(const uint8_t*, const uint8_t*, uint32_t) { return 0; }
};

// Equality lanes of one 64-byte block, as four 16-byte parts.
struct Block64 {
    __m128i part[4];
    // All-ones lanes where every part is equal.
    __m128i equalLanes() const {
        return _mm_and_si128(_mm_and_si128(part[0], part[1]), _mm_and_si128(part[2], part[3]));
    }
    bool allEqual() const { return _mm_movemask_epi8(equalLanes()) == 0xFFFF; }
};

template <bool kAlignedB>
Block64 compare64(const uint8_t* a, const uint8_t* b) {
    Block64 block;
    for (int i = 0; i < 4; ++i)
        block.part[i] = _mm_cmpeq_epi8(load16(a + 16 * i), kAlignedB ? load16Aligned(b + 16 * i) : load16(b + 16 * i));
    return block;
}

// The report for a block known to differ: the first differing part decides.
template <class Report>
int32_t reportBlock(const uint8_t* a, const uint8_t* b, const Block64& block) {
    int part = 0;
    uint32_t mask = 0;
    for (; part < 4; ++part) {
        mask = static_cast<uint32_t>(_mm_movemask_epi8(block.part[part])) ^ 0xFFFFu;
        if (mask != 0) break;
    }
    return Report::at(a + 16 * part, b + 16 * part, mask);
}

// One 64-byte block: true (and *outcome set) when it holds a difference.
template <class Report, bool kAlignedB>
bool blockOf64Differs(const uint8_t* a, const uint8_t* b, int32_t* outcome) {
    const Block64 block = compare64<kAlignedB>(a, b);
    if (block.allEqual()) return false;
    *outcome = reportBlock<Report>(a, b, block);
    return true;
}

bool blockOf16Differs(const uint8_t* a, const uint8_t* b, uint32_t* mask) {
    *mask = differenceMask(load16(a), load16(b));
    return *mask != 0;
}

// The fixed steps for what is left below 79 bytes: 64, 32, 16, 8, then single bytes.
template <class Report>
int32_t compareTail(const uint8_t* a, const uint8_t* b, int32_t len) {
    int32_t outcome;
    uint32_t mask;
    if (len >= 64) {
        if (blockOf64Differs<Report, false>(a, b, &outcome)) return outcome;
        a += 64, b += 64, len -= 64;
    }
    // Below 64 bytes this is the 32-byte step followed by the 16-byte step.
    while (len >= 16) {
        if (blockOf16Differs(a, b, &mask)) return Report::at(a, b, mask);
        a += 16, b += 16, len -= 16;
    }
    if (len >= 8) {
        const uint64_t diff = loadScalar<uint64_t>(a) ^ loadScalar<uint64_t>(b);
        if (diff != 0) {
            const unsigned at = static_cast<unsigned>(__builtin_ctzll(diff)) / 8;
            return Report::at(a + at, b + at, 1);
        }
        a += 8, b += 8, len -= 8;
    }
    for (int32_t i = 0; i < len; ++i)
        if (a[i] != b[i]) return Report::at(a + i, b + i, 1);
    return Report::kEqual;
}

template <class Report>
int32_t compareExact(const uint8_t* a, const uint8_t* b, int32_t len) {
    if (len < kExactAlignThreshold) return compareTail<Report>(a, b, len);
    const int32_t misalignment = static_cast<int32_t>(reinterpret_cast<uintptr_t>(b) & 15);
    if (misalignment != 0) {
        uint32_t mask;
        if (blockOf16Differs(a, b, &mask)) return Report::at(a, b, mask);
        const int32_t advance = 16 - misalignment;
        a += advance, b += advance, len -= advance;
    }
    // Two 64-byte blocks per round, tested together, keep the loop short.
    for (; len >= 128; a += 128, b += 128, len -= 128) {
        const Block64 low = compare64<true>(a, b), high = compare64<true>(a + 64, b + 64);
        if (_mm_movemask_epi8(_mm_and_si128(low.equalLanes(), high.equalLanes())) == 0xFFFF) continue;
        if (!low.allEqual()) return reportBlock<Report>(a, b, low);
        return reportBlock<Report>(a + 64, b + 64, high);
    }
    int32_t outcome;
    if (len >= 64) {
        if (blockOf64Differs<Report, true>(a, b, &outcome)) return outcome;
        a += 64, b += 64, len -= 64;
    }
    return compareTail<Report>(a, b, len);
}

int32_t foldedDifference(const uint8_t* a, const uint8_t* b, uint32_t mask, ByteRangeShift fold) {
    const unsigned at = static_cast<unsigned>(__builtin_ctz(mask));
    return int32_t{applyShift(a[at], fold)} - int32_t{applyShift(b[at], fold)};
}

// Up to 16 bytes gathered (zero past len in both), folded, compared once.
int32_t compareFoldedShort(const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold,
                           const RangeShiftLanes& lanes) {
    const uint32_t mask =
        differenceMask(applyShift(loadChunk(a, len), lanes), applyShift(loadChunk(b, len), lanes));
    return mask == 0 ? 0 : foldedDifference(a, b, mask, fold);
}

// Exact compare first; only a block that differs is folded and compared again.
bool foldedBlockDiffers(__m128i x, __m128i y, const RangeShiftLanes& lanes, uint32_t* mask) {
    if (differenceMask(x, y) == 0) return false;
    *mask = differenceMask(applyShift(x, lanes), applyShift(y, lanes));
    return *mask != 0;
}

}  // namespace

int32_t compareBytes(const uint8_t* a, const uint8_t* b, int32_t len) { return compareExact<Ordering>(a, b, len); }

bool equalBytes(const uint8_t* a, const uint8_t* b, int32_t len) { return compareExact<Equality>(a, b, len) != 0; }

int32_t compareFolded(const uint8_t* a, const uint8_t* b, int32_t len, ByteRangeShift fold) {
    if (len == 0) return 0;
    const RangeShiftLanes lanes = makeLanes(fold);
    if (len < kFoldedAlignThreshold) return compareFoldedShort(a, b, len, fold, lanes);
    uint32_t mask;
    const int32_t misalignment = static_cast<int32_t>(reinterpret_cast<uintptr_t>(b) & 15);
    if (misalignment != 0) {
        if (foldedBlockDiffers(load16(a), load16(b), lanes, &mask)) return foldedDifference(a, b, mask, fold);
        const int32_t advance = 16 - misalignment;
        a += advance, b += advance, len -= advance;
    }
    // Two blocks per round share one exact test; folding starts only when it fails.
    for (; len >= 32; a += 32, b += 32, len -= 32) {
        const __m128i a0 = load16(a), b0 = load16Aligned(b), a1 = load16(a + 16), b1 = load16Aligned(b + 16);
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a0, b0), _mm_cmpeq_epi8(a1, b1))) == 0xFFFF) continue;
        if ((mask = differenceMask(applyShift(a0, lanes), applyShift(b0, lanes))) != 0)
            return foldedDifference(a, b, mask, fold);
        if ((mask = differenceMask(applyShift(a1, lanes), applyShift(b1, lanes))) != 0)
            return foldedDifference(a + 16, b + 16, mask, fold);
    }
    if (len >= 16) {
        if (foldedBlockDiffers(load16(a), load16Aligned(b), lanes, &mask)) return foldedDifference(a, b, mask, fold);
        a += 16, b += 16, len -= 16;
    }
    return compareFoldedShort(a, b, len, fold, lanes);
}

}  // namespace olk::kernels
