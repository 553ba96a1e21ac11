// The byte and substring searches with SSE2 (16 bytes per compare).
#include <emmintrin.h>

#include <climits>
#include <cstddef>
#include <cstring>

#include "kernels/find.h"
#include "kernels/vector_io.h"

namespace olk::kernels::portable {
namespace {

inline uint32_t mask16(__m128i bytes, __m128i needle) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, needle)));
}
inline int32_t at(size_t base, uint32_t mask) { return static_cast<int32_t>(base + static_cast<size_t>(__builtin_ctz(mask))); }
inline int32_t atHighest(size_t base, uint32_t mask) {
    return static_cast<int32_t>(base + 31 - static_cast<size_t>(__builtin_clz(mask)));
}
inline __m128i broadcast16(uint8_t value) { return _mm_set1_epi8(static_cast<char>(value)); }

}  // namespace

// len > 64: 16-byte vectors, the last one ending at the end (the bytes it
// shares with the one before held no match).
int32_t findByteLong(const uint8_t* src, int32_t len, uint8_t value) {
    const size_t n = static_cast<size_t>(len);
    const __m128i needle = broadcast16(value);
    size_t pos = 0;
    for (; n - pos > 16; pos += 16)
        if (uint32_t mask = mask16(load16(src + pos), needle)) return at(pos, mask);
    if (uint32_t mask = mask16(load16(src + n - 16), needle)) return at(n - 16, mask);
    return -1;
}

int32_t findByteReverseLong(const uint8_t* src, int32_t len, uint8_t value) {
    size_t end = static_cast<size_t>(len);
    const __m128i needle = broadcast16(value);
    for (; end > 16; end -= 16)
        if (uint32_t mask = mask16(load16(src + end - 16), needle)) return atHighest(end - 16, mask);
    if (uint32_t mask = mask16(load16(src), needle)) return atHighest(0, mask);
    return -1;
}

// Start positions screened 16 at a time on the first and the last pattern
// byte; the loads at p and p + m - 1 stay inside the source while 16
// positions remain.
int32_t findSubstring(const uint8_t* src, int32_t len, const uint8_t* pattern, int32_t patternLen) {
    const size_t m = static_cast<size_t>(patternLen);
    const size_t positions = static_cast<size_t>(len) - m + 1;
    const __m128i first = broadcast16(pattern[0]), last = broadcast16(pattern[m - 1]);
    size_t pos = 0;
    for (; positions - pos >= 16; pos += 16) {
        uint32_t candidates = mask16(load16(src + pos), first) & mask16(load16(src + pos + m - 1), last);
        for (; candidates != 0; candidates &= candidates - 1) {
            const size_t start = pos + static_cast<size_t>(__builtin_ctz(candidates));
            if (std::memcmp(src + start, pattern, m) == 0) return static_cast<int32_t>(start);
        }
    }
    for (; pos < positions; ++pos)
        if (src[pos] == pattern[0] && std::memcmp(src + pos, pattern, m) == 0) return static_cast<int32_t>(pos);
    return -1;
}

int32_t findSubstringReverse(const uint8_t* src, int32_t len, const uint8_t* pattern, int32_t patternLen) {
    const size_t m = static_cast<size_t>(patternLen);
    size_t end = static_cast<size_t>(len) - m + 1;  // positions below end remain
    const __m128i first = broadcast16(pattern[0]), last = broadcast16(pattern[m - 1]);
    for (; end >= 16; end -= 16) {
        const size_t base = end - 16;
        uint32_t candidates = mask16(load16(src + base), first) & mask16(load16(src + base + m - 1), last);
        while (candidates != 0) {
            const uint32_t bit = 31u - static_cast<uint32_t>(__builtin_clz(candidates));
            if (std::memcmp(src + base + bit, pattern, m) == 0) return static_cast<int32_t>(base + bit);
            candidates ^= 1u << bit;
        }
    }
    while (end > 0) {
        --end;
        if (src[end] == pattern[0] && std::memcmp(src + end, pattern, m) == 0) return static_cast<int32_t>(end);
    }
    return -1;
}

// Zero-terminated texts: an aligned 16-byte load never crosses a page, so
// the bytes it takes in past the terminator cannot fault; they are ignored.
// The load is written in asm because the address sanitizer would report
// those bytes.
namespace {

__m128i loadBlockPastTerminator(const uint8_t* alignedBlock) {
    __m128i bytes;
    asm("movdqa %1, %0" : "=x"(bytes) : "m"(*reinterpret_cast<const __m128i*>(alignedBlock)));
    return bytes;
}

// Bit i set where byte i of the aligned block is zero or equal to value:
// min(x ^ value, x) is 0 exactly for those (value 0 finds zeros only).
uint32_t stopMask(const uint8_t* block, __m128i needle) {
    const __m128i bytes = loadBlockPastTerminator(block);
    return mask16(_mm_min_epu8(_mm_xor_si128(bytes, needle), bytes), _mm_setzero_si128());
}

// Offset of the first stop byte; above INT32_MAX when none lies at or
// before that offset.
size_t firstStop(const uint8_t* text, uint8_t value) {
    const __m128i needle = broadcast16(value);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(addr(text) & ~uintptr_t(15));
    const uint32_t skipped = static_cast<uint32_t>(text - block);
    if (uint32_t mask = stopMask(block, needle) >> skipped) return static_cast<size_t>(__builtin_ctz(mask));
    size_t counted = 16 - skipped;
    for (; counted <= static_cast<size_t>(INT32_MAX); counted += 16)
        if (uint32_t mask = stopMask(text + counted, needle)) return counted + static_cast<size_t>(__builtin_ctz(mask));
    return counted;
}

}  // namespace

int32_t zeroTerminatedLength(const uint8_t* text) { return lengthFromStop(firstStop(text, 0)); }

int32_t findByteBeforeZero(const uint8_t* text, uint8_t value) { return indexFromStop(text, firstStop(text, value)); }

}  // namespace olk::kernels::portable
