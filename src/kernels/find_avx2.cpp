#include "kernels/find.h"
#include "kernels/group_scan_avx2.h"

#include <immintrin.h>

#include <climits>
#include <cstddef>
#include <cstring>

#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
namespace {

inline uint32_t lowestBit(uint32_t mask) { return static_cast<uint32_t>(__builtin_ctz(mask)); }
inline uint32_t highestBit(uint32_t mask) { return 31u - static_cast<uint32_t>(__builtin_clz(mask)); }
inline uint32_t lowBits(uint32_t count) { return (1u << count) - 1u; }

inline uint32_t mask32(__m256i bytes, __m256i needle) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, needle)));
}
inline uint32_t mask16(__m128i bytes, __m128i needle) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, needle)));
}

// ---- verification -------------------------------------------------------

inline bool equal32(const uint8_t* a, const __m256i b) { return mask32(load32(a), b) == 0xFFFFFFFFu; }
inline bool equal16(const uint8_t* a, const uint8_t* b) { return mask16(load16(a), load16(b)) == 0xFFFFu; }
inline bool equal8(const uint8_t* a, const uint8_t* b) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x == y;
}
inline bool equalBytes(const uint8_t* a, const uint8_t* b, size_t len) {
    for (size_t i = 0; i < len; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Patterns below 64 bytes (forward) or 79 bytes (backward), compared inline.
template <bool RepeatWide>
bool equalShort(const uint8_t* at, const uint8_t* pattern, size_t len) {
    while (len >= 32) {
        if (!equal16(at, pattern) || !equal16(at + 16, pattern + 16)) return false;
        at += 32, pattern += 32, len -= 32;
        if (!RepeatWide) break;
    }
    if (len >= 16) {
        if (!equal16(at, pattern)) return false;
        at += 16, pattern += 16, len -= 16;
    }
    if (len >= 8) {
        if (!equal8(at, pattern)) return false;
        at += 8, pattern += 8, len -= 8;
    }
    return equalBytes(at, pattern, len);
}

// Long patterns, forward variant: 32-byte pieces against the aligned pattern.
bool equalLongForward(const uint8_t* at, const uint8_t* pattern, size_t len) {
    if (size_t misalign = addr(pattern) & 31) {
        if (!equal32(at, load32(pattern))) return false;
        const size_t advance = 32 - misalign;
        at += advance, pattern += advance, len -= advance;
    }
    for (; len >= 128; at += 128, pattern += 128, len -= 128) {
        __m256i all = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi8(load32(at), load32Aligned(pattern)),
                             _mm256_cmpeq_epi8(load32(at + 32), load32Aligned(pattern + 32))),
            _mm256_and_si256(_mm256_cmpeq_epi8(load32(at + 64), load32Aligned(pattern + 64)),
                             _mm256_cmpeq_epi8(load32(at + 96), load32Aligned(pattern + 96))));
        if (static_cast<uint32_t>(_mm256_movemask_epi8(all)) != 0xFFFFFFFFu) return false;
    }
    for (size_t piece = 64; piece >= 32; piece /= 2) {
        if (len < piece) continue;
        for (size_t i = 0; i < piece; i += 32)
            if (!equal32(at + i, load32Aligned(pattern + i))) return false;
        at += piece, pattern += piece, len -= piece;
    }
    return equalShort<false>(at, pattern, len);
}

// Long patterns, backward variant: 16-byte pieces against the aligned pattern.
bool equalLongBackward(const uint8_t* at, const uint8_t* pattern, size_t len) {
    if (size_t misalign = addr(pattern) & 15) {
        if (!equal16(at, pattern)) return false;
        const size_t advance = 16 - misalign;
        at += advance, pattern += advance, len -= advance;
    }
    for (; len >= 64; at += 64, pattern += 64, len -= 64) {
        __m128i all = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load16(at), load16Aligned(pattern)),
                                                  _mm_cmpeq_epi8(load16(at + 16), load16Aligned(pattern + 16))),
                                    _mm_and_si128(_mm_cmpeq_epi8(load16(at + 32), load16Aligned(pattern + 32)),
                                                  _mm_cmpeq_epi8(load16(at + 48), load16Aligned(pattern + 48))));
        if (_mm_movemask_epi8(all) != 0xFFFF) return false;
    }
    return equalShort<false>(at, pattern, len);
}

struct ForwardVerifier {
    const uint8_t* pattern;
    size_t len;
    bool operator()(const uint8_t* at) const {
        return len >= 64 ? equalLongForward(at, pattern, len) : equalShort<false>(at, pattern, len);
    }
};

struct BackwardVerifier {
    const uint8_t* pattern;
    size_t len;
    bool operator()(const uint8_t* at) const {
        return len >= 79 ? equalLongBackward(at, pattern, len) : equalShort<true>(at, pattern, len);
    }
};

// Candidates of a mask whose bit i stands for position base + i.
template <class Verify>
int32_t firstVerified(const uint8_t* src, size_t base, uint32_t candidates, const Verify& verify) {
    for (; candidates != 0; candidates &= candidates - 1) {
        const size_t pos = base + lowestBit(candidates);
        if (verify(src + pos)) return static_cast<int32_t>(pos);
    }
    return -1;
}

template <class Verify>
int32_t lastVerified(const uint8_t* src, size_t base, uint32_t candidates, const Verify& verify) {
    while (candidates != 0) {
        const uint32_t bit = highestBit(candidates);
        if (verify(src + base + bit)) return static_cast<int32_t>(base + bit);
        candidates ^= 1u << bit;
    }
    return -1;
}

// ---- single byte --------------------------------------------------------

}  // namespace

int32_t findByteLong(const uint8_t* src, int32_t len, uint8_t value) {
    const __m256i needle = _mm256_set1_epi8(static_cast<char>(value));
    return firstHit(src, static_cast<size_t>(len),
                    [src, needle](size_t at) { return _mm256_cmpeq_epi8(load32(src + at), needle); });
}

int32_t findByteReverseLong(const uint8_t* src, int32_t len, uint8_t value) {
    const __m256i needle = _mm256_set1_epi8(static_cast<char>(value));
    return lastHit(src, static_cast<size_t>(len),
                   [src, needle](size_t at) { return _mm256_cmpeq_epi8(load32(src + at), needle); });
}

namespace {

// The forward vector filter: start positions in aligned blocks of 32, each
// screened on the first and the last pattern byte.  Leaves pos at the first
// position after the last whole block.
int32_t firstInFilteredBlocks(const uint8_t* src, size_t positions, const ForwardVerifier& verify, size_t& pos) {
    const size_t m = verify.len;
    const __m256i first = _mm256_set1_epi8(static_cast<char>(verify.pattern[0]));
    const __m256i last = _mm256_set1_epi8(static_cast<char>(verify.pattern[m - 1]));
    if (size_t misalign = addr(src) & 31) {
        pos = 32 - misalign;
        const uint32_t candidates = mask32(load32(src), first) & lowBits(static_cast<uint32_t>(pos));
        if (int32_t found = firstVerified(src, 0, candidates, verify); found >= 0) return found;
    }
    for (; positions - pos >= 32; pos += 32) {
        const uint32_t candidates = mask32(load32Aligned(src + pos), first) & mask32(load32(src + pos + m - 1), last);
        if (candidates == 0) continue;
        if (int32_t found = firstVerified(src, pos, candidates, verify); found >= 0) return found;
    }
    return -1;
}

// Start positions [pos, positions) in steps of 32, 16, 8 and 4 screened on
// the first pattern byte, then one at a time.
int32_t firstInSteps(const uint8_t* src, size_t pos, size_t positions, const ForwardVerifier& verify) {
    const uint8_t head = verify.pattern[0];
    const __m256i first = _mm256_set1_epi8(static_cast<char>(head));
    const __m128i first16 = _mm256_castsi256_si128(first);
    if (positions - pos >= 32) {
        if (int32_t found = firstVerified(src, pos, mask32(load32(src + pos), first), verify); found >= 0)
            return found;
        pos += 32;
    }
    if (positions - pos >= 16) {
        if (int32_t found = firstVerified(src, pos, mask16(load16(src + pos), first16), verify); found >= 0)
            return found;
        pos += 16;
    }
    if (positions - pos >= 8) {
        const uint32_t candidates = mask16(load8(src + pos), first16) & 0xFFu;
        if (int32_t found = firstVerified(src, pos, candidates, verify); found >= 0) return found;
        pos += 8;
    }
    if (positions - pos >= 4) {
        const uint32_t candidates = mask16(load4(src + pos), first16) & 0xFu;
        if (int32_t found = firstVerified(src, pos, candidates, verify); found >= 0) return found;
        pos += 4;
    }
    for (; pos < positions; ++pos)
        if (src[pos] == head && verify(src + pos)) return static_cast<int32_t>(pos);
    return -1;
}

// The backward vector filter: aligned blocks of 32 start positions below
// end, screened on the first and the last pattern byte, highest first.
// Leaves end at the lowest whole block's start.
int32_t lastInFilteredBlocks(const uint8_t* src, size_t& end, const BackwardVerifier& verify) {
    const size_t m = verify.len;
    const __m256i first = _mm256_set1_epi8(static_cast<char>(verify.pattern[0]));
    const __m256i last = _mm256_set1_epi8(static_cast<char>(verify.pattern[m - 1]));
    if (size_t misalign = addr(src + end) & 31) {
        const uint32_t above = ~lowBits(static_cast<uint32_t>(32 - misalign));
        const uint32_t candidates = mask32(load32(src + end - 32), first) & above;
        if (int32_t found = lastVerified(src, end - 32, candidates, verify); found >= 0) return found;
        end -= misalign;
    }
    for (; end >= 32; end -= 32) {
        const uint32_t candidates =
            mask32(load32Aligned(src + end - 32), first) & mask32(load32(src + end - 32 + m - 1), last);
        if (candidates == 0) continue;
        if (int32_t found = lastVerified(src, end - 32, candidates, verify); found >= 0) return found;
    }
    return -1;
}

// Start positions below end, from the highest down: steps of 16, 8 and 4
// screened on the first pattern byte, then one at a time.
int32_t lastInSteps(const uint8_t* src, size_t end, const BackwardVerifier& verify) {
    const uint8_t head = verify.pattern[0];
    const __m128i first = _mm_set1_epi8(static_cast<char>(head));
    while (end >= 16) {
        end -= 16;
        if (int32_t found = lastVerified(src, end, mask16(load16(src + end), first), verify); found >= 0)
            return found;
    }
    if (end >= 8) {
        end -= 8;
        const uint32_t candidates = mask16(load8(src + end), first) & 0xFFu;
        if (int32_t found = lastVerified(src, end, candidates, verify); found >= 0) return found;
    }
    if (end >= 4) {
        end -= 4;
        const uint32_t candidates = mask16(load4(src + end), first) & 0xFu;
        if (int32_t found = lastVerified(src, end, candidates, verify); found >= 0) return found;
    }
    while (end > 0) {
        --end;
        if (src[end] == head && verify(src + end)) return static_cast<int32_t>(end);
    }
    return -1;
}

// From these numbers of start positions on, the searches filter aligned
// blocks; fewer are tried one by one (the search's design value, kept since;
// find_test checks both sides).
constexpr size_t kForwardFilterFrom = 63;
constexpr size_t kBackwardFilterFrom = 63;

}  // namespace

int32_t findSubstring(const uint8_t* src, int32_t len, const uint8_t* pattern, int32_t patternLen) {
    const ForwardVerifier verify{pattern, static_cast<size_t>(patternLen)};
    const size_t positions = static_cast<size_t>(len) - verify.len + 1;
    size_t pos = 0;
    if (positions >= kForwardFilterFrom) {
        if (int32_t found = firstInFilteredBlocks(src, positions, verify, pos); found >= 0) return found;
    }
    return firstInSteps(src, pos, positions, verify);
}

int32_t findSubstringReverse(const uint8_t* src, int32_t len, const uint8_t* pattern, int32_t patternLen) {
    const BackwardVerifier verify{pattern, static_cast<size_t>(patternLen)};
    // Positions below end remain to be screened.
    size_t end = static_cast<size_t>(len) - verify.len + 1;
    if (end >= kBackwardFilterFrom) {
        if (int32_t found = lastInFilteredBlocks(src, end, verify); found >= 0) return found;
    }
    return lastInSteps(src, end, verify);
}

// Zero-terminated texts: an aligned load never crosses a page, so the bytes
// it takes in past the terminator cannot fault; they are ignored.  Groups of
// four blocks start at 128-byte boundaries for the same reason.  The loads
// are written in asm because the address sanitizer would report those bytes.
namespace {
__m256i loadBlockPastTerminator(const uint8_t* alignedBlock) {
    __m256i bytes;
    asm("vmovdqa %1, %0" : "=x"(bytes) : "m"(*reinterpret_cast<const __m256i*>(alignedBlock)));
    return bytes;
}

struct ZeroStops {
    __m256i operator()(const uint8_t* block) const {
        return _mm256_cmpeq_epi8(loadBlockPastTerminator(block), _mm256_setzero_si256());
    }
};

// Bytes equal to the value or zero: min(x ^ value, x) is 0 exactly for those.
struct ValueOrZeroStops {
    __m256i needle;
    __m256i operator()(const uint8_t* block) const {
        const __m256i bytes = loadBlockPastTerminator(block);
        return _mm256_cmpeq_epi8(_mm256_min_epu8(_mm256_xor_si256(bytes, needle), bytes), _mm256_setzero_si256());
    }
};

inline uint32_t movemask(__m256i v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }

// Offset from text of the first stop byte; above INT32_MAX when none lies at
// or before that offset.
template <class Stops>
size_t firstStop(const uint8_t* text, const Stops& stops) {
    const uint8_t* block = reinterpret_cast<const uint8_t*>(addr(text) & ~uintptr_t(31));
    const uint32_t skipped = static_cast<uint32_t>(text - block);
    if (uint32_t mask = movemask(stops(block)) >> skipped) return lowestBit(mask);
    size_t counted = 32 - skipped;
    for (; (addr(text + counted) & 127) != 0; counted += 32)
        if (uint32_t mask = movemask(stops(text + counted))) return counted + lowestBit(mask);
    for (; counted <= static_cast<size_t>(INT32_MAX); counted += 128) {
        const __m256i parts[4] = {stops(text + counted), stops(text + counted + 32), stops(text + counted + 64),
                                  stops(text + counted + 96)};
        const __m256i any = _mm256_or_si256(_mm256_or_si256(parts[0], parts[1]), _mm256_or_si256(parts[2], parts[3]));
        if (movemask(any) == 0) continue;
        for (size_t i = 0; i < 4; ++i)
            if (uint32_t mask = movemask(parts[i])) return counted + 32 * i + lowestBit(mask);
    }
    return counted;
}
}  // namespace

int32_t zeroTerminatedLength(const uint8_t* text) {
    return lengthFromStop(firstStop(text, ZeroStops{}));
}

int32_t findByteBeforeZero(const uint8_t* text, uint8_t value) {
    const size_t at = firstStop(text, ValueOrZeroStops{_mm256_set1_epi8(static_cast<char>(value))});
    return indexFromStop(text, at);
}

}  // namespace olk::kernels::avx2
