#include "kernels/find_avx2.h"

#include <immintrin.h>

#include <climits>
#include <cstddef>
#include <cstring>

#include "kernels/vector_io.h"

namespace olk::kernels {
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

// Forward steps of 64, 32, 16, 8 and 4 bytes, then single bytes.
int32_t findByteInSteps(const uint8_t* src, size_t pos, size_t len, uint8_t value) {
    const __m256i needle = _mm256_set1_epi8(static_cast<char>(value));
    const __m128i needle16 = _mm256_castsi256_si128(needle);
    for (; len - pos >= 64; pos += 64) {
        const uint64_t mask = mask32(load32(src + pos), needle) |
                              static_cast<uint64_t>(mask32(load32(src + pos + 32), needle)) << 32;
        if (mask) return static_cast<int32_t>(pos + static_cast<size_t>(__builtin_ctzll(mask)));
    }
    if (len - pos >= 32) {
        if (uint32_t mask = mask32(load32(src + pos), needle)) return static_cast<int32_t>(pos + lowestBit(mask));
        pos += 32;
    }
    if (len - pos >= 16) {
        if (uint32_t mask = mask16(load16(src + pos), needle16)) return static_cast<int32_t>(pos + lowestBit(mask));
        pos += 16;
    }
    if (len - pos >= 8) {
        if (uint32_t mask = mask16(load8(src + pos), needle16) & 0xFFu)
            return static_cast<int32_t>(pos + lowestBit(mask));
        pos += 8;
    }
    if (len - pos >= 4) {
        if (uint32_t mask = mask16(load4(src + pos), needle16) & 0xFu)
            return static_cast<int32_t>(pos + lowestBit(mask));
        pos += 4;
    }
    for (; pos < len; ++pos)
        if (src[pos] == value) return static_cast<int32_t>(pos);
    return -1;
}

// Backward steps of 32, 16, 8 and 4 bytes ending at end, then single bytes.
int32_t findByteReverseInSteps(const uint8_t* src, size_t end, uint8_t value) {
    const __m128i needle = _mm_set1_epi8(static_cast<char>(value));
    for (; end >= 32; end -= 32) {
        const uint32_t mask = mask16(load16(src + end - 16), needle) << 16 | mask16(load16(src + end - 32), needle);
        if (mask) return static_cast<int32_t>(end - 32 + highestBit(mask));
    }
    if (end >= 16) {
        end -= 16;
        if (uint32_t mask = mask16(load16(src + end), needle)) return static_cast<int32_t>(end + highestBit(mask));
    }
    if (end >= 8) {
        end -= 8;
        if (uint32_t mask = mask16(load8(src + end), needle) & 0xFFu)
            return static_cast<int32_t>(end + highestBit(mask));
    }
    if (end >= 4) {
        end -= 4;
        if (uint32_t mask = mask16(load4(src + end), needle) & 0xFu)
            return static_cast<int32_t>(end + highestBit(mask));
    }
    while (end > 0)
        if (src[--end] == value) return static_cast<int32_t>(end);
    return -1;
}

constexpr size_t kForwardBlockFrom = 159;
constexpr size_t kBackwardBlockFrom = 79;
constexpr size_t kForwardFilterFrom = 63;
constexpr size_t kBackwardFilterFrom = 31;

}  // namespace

int32_t findByte(const uint8_t* src, int32_t len, uint8_t value) {
    const size_t n = static_cast<size_t>(len);
    size_t pos = 0;
    if (n >= kForwardBlockFrom) {
        const __m256i needle = _mm256_set1_epi8(static_cast<char>(value));
        if (size_t misalign = addr(src) & 31) {
            if (uint32_t mask = mask32(load32(src), needle)) return static_cast<int32_t>(lowestBit(mask));
            pos = 32 - misalign;
        }
        for (; n - pos >= 128; pos += 128) {
            const __m256i m0 = _mm256_cmpeq_epi8(load32Aligned(src + pos), needle);
            const __m256i m1 = _mm256_cmpeq_epi8(load32Aligned(src + pos + 32), needle);
            const __m256i m2 = _mm256_cmpeq_epi8(load32Aligned(src + pos + 64), needle);
            const __m256i m3 = _mm256_cmpeq_epi8(load32Aligned(src + pos + 96), needle);
            const __m256i any = _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3));
            if (_mm256_movemask_epi8(any) == 0) continue;
            const __m256i parts[4] = {m0, m1, m2, m3};
            for (size_t i = 0; i < 4; ++i)
                if (uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(parts[i])))
                    return static_cast<int32_t>(pos + 32 * i + lowestBit(mask));
        }
    }
    return findByteInSteps(src, pos, n, value);
}

int32_t findByteReverse(const uint8_t* src, int32_t len, uint8_t value) {
    size_t end = static_cast<size_t>(len);
    if (end >= kBackwardBlockFrom) {
        const __m128i needle = _mm_set1_epi8(static_cast<char>(value));
        if (size_t misalign = addr(src + end) & 15) {
            if (uint32_t mask = mask16(load16(src + end - 16), needle))
                return static_cast<int32_t>(end - 16 + highestBit(mask));
            end -= misalign;
        }
        for (; end >= 64; end -= 64) {
            const uint8_t* block = src + end - 64;
            const __m128i m0 = _mm_cmpeq_epi8(load16Aligned(block), needle);
            const __m128i m1 = _mm_cmpeq_epi8(load16Aligned(block + 16), needle);
            const __m128i m2 = _mm_cmpeq_epi8(load16Aligned(block + 32), needle);
            const __m128i m3 = _mm_cmpeq_epi8(load16Aligned(block + 48), needle);
            const __m128i any = _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3));
            if (_mm_testz_si128(any, any)) continue;
            const __m128i parts[4] = {m0, m1, m2, m3};
            for (size_t i = 4; i-- > 0;)
                if (uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(parts[i])))
                    return static_cast<int32_t>(end - 64 + 16 * i + highestBit(mask));
        }
    }
    return findByteReverseInSteps(src, end, value);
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

// The backward vector filter: aligned blocks of 16 start positions below
// end, screened on the first and the last pattern byte, highest first.
// Leaves end at the lowest whole block's start.
int32_t lastInFilteredBlocks(const uint8_t* src, size_t& end, const BackwardVerifier& verify) {
    const size_t m = verify.len;
    const __m128i first = _mm_set1_epi8(static_cast<char>(verify.pattern[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(verify.pattern[m - 1]));
    if (size_t misalign = addr(src + end) & 15) {
        const uint32_t above = ~lowBits(static_cast<uint32_t>(16 - misalign)) & 0xFFFFu;
        const uint32_t candidates = mask16(load16(src + end - 16), first) & above;
        if (int32_t found = lastVerified(src, end - 16, candidates, verify); found >= 0) return found;
        end -= misalign;
    }
    for (; end >= 16; end -= 16) {
        const uint32_t candidates =
            mask16(load16Aligned(src + end - 16), first) & mask16(load16(src + end - 16 + m - 1), last);
        if (candidates == 0) continue;
        if (int32_t found = lastVerified(src, end - 16, candidates, verify); found >= 0) return found;
    }
    return -1;
}

// Start positions below end, from the highest down: steps of 16, 8 and 4
// screened on the first pattern byte, then one at a time.
int32_t lastInSteps(const uint8_t* src, size_t end, const BackwardVerifier& verify) {
    const uint8_t head = verify.pattern[0];
    const __m128i first = _mm_set1_epi8(static_cast<char>(head));
    if (end >= 16) {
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

// Offset from text of the first stop byte; INT32_MAX or more when none lies
// before that offset.
template <class Stops>
size_t firstStop(const uint8_t* text, const Stops& stops) {
    const uint8_t* block = reinterpret_cast<const uint8_t*>(addr(text) & ~uintptr_t(31));
    const uint32_t skipped = static_cast<uint32_t>(text - block);
    if (uint32_t mask = movemask(stops(block)) >> skipped) return lowestBit(mask);
    size_t counted = 32 - skipped;
    for (; (addr(text + counted) & 127) != 0; counted += 32)
        if (uint32_t mask = movemask(stops(text + counted))) return counted + lowestBit(mask);
    for (; counted < static_cast<size_t>(INT32_MAX); counted += 128) {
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
    const size_t length = firstStop(text, ZeroStops{});
    return length < static_cast<size_t>(INT32_MAX) ? static_cast<int32_t>(length) : INT32_MAX;
}

int32_t findByteBeforeZero(const uint8_t* text, uint8_t value) {
    const size_t at = firstStop(text, ValueOrZeroStops{_mm256_set1_epi8(static_cast<char>(value))});
    return at < static_cast<size_t>(INT32_MAX) && text[at] == value ? static_cast<int32_t>(at) : -1;
}

}  // namespace olk::kernels
