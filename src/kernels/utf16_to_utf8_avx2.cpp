// UTF-16 -> UTF-8 with AVX2: ASCII narrowed 32 units at a time; 16 units at
// a time when no surrogate is among them (below 0x800 as one or two bytes a
// unit, else in 32-bit lanes of up to three); else 8 units, each into a
// 32-bit lane, a surrogate pair splitting its four bytes over its two lanes.
// The used bytes of the lanes are packed by table.  The windows run while a
// whole window and its worst-case output fit, so the lengths reported at a
// full destination are those of the one-sequence rule, which converts the
// last units.
#include "kernels/utf.h"
#include "kernels/utf_avx2.h"
#include "text/utf_rule.h"

namespace olk::kernels::avx2 {
namespace {

struct PackBytesTable {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

// Index: four 2-bit byte counts (0..3), lane 0 lowest.  Lane j's bytes sit at
// 4j, 4j + 1, ...; the shuffle gathers the first count bytes of every lane.
constexpr PackBytesTable makePackBytesTable() {
    PackBytesTable t{};
    for (int index = 0; index < 256; ++index) {
        int out = 0;
        for (int lane = 0; lane < 4; ++lane) {
            const int count = (index >> (2 * lane)) & 3;
            for (int b = 0; b < count; ++b) t.shuffle[index][out++] = uint8_t(4 * lane + b);
        }
        t.length[index] = uint8_t(out);
        while (out < 16) t.shuffle[index][out++] = 0x80;
    }
    return t;
}

constexpr PackBytesTable kPackBytes = makePackBytesTable();

inline __m128i swapUnitBytes128(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
}
inline __m256i swapUnitBytes256(__m256i v) {
    const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(swap));
}

// Unsigned 16-bit lanes not above limit.
inline __m128i unitsAtMost(__m128i u, uint16_t limit) {
    return _mm_cmpeq_epi16(_mm_min_epu16(u, _mm_set1_epi16(int16_t(limit))), u);
}
inline __m256i unitsAtMost(__m256i u, uint16_t limit) {
    return _mm256_cmpeq_epi16(_mm256_min_epu16(u, _mm256_set1_epi16(int16_t(limit))), u);
}

// A pair's code point is ((high & 0x3FF) + 0x40) << 10 | (low & 0x3FF).
// Its first two bytes go in the high surrogate's lane.
inline __m256i pairFirstBytes(__m256i u) {
    const __m256i w = _mm256_add_epi32(_mm256_and_si256(u, _mm256_set1_epi32(0x3FF)), _mm256_set1_epi32(0x40));
    return _mm256_or_si256(
        _mm256_set1_epi32(0x80F0),
        _mm256_or_si256(_mm256_srli_epi32(w, 8),
                        _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(w, 2), _mm256_set1_epi32(0x3F)), 8)));
}

// The last two bytes go in the low surrogate's lane; they take the low two
// bits of the high surrogate, the unit before.
inline __m256i pairSecondBytes(__m128i units, __m256i u, __m256i low6) {
    const __m256i previous = _mm256_cvtepu16_epi32(_mm_slli_si128(units, 2));
    return _mm256_or_si256(
        _mm256_set1_epi32(0x8080),
        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(previous, _mm256_set1_epi32(3)), 4),
                        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0xF)),
                                        _mm256_slli_epi32(low6, 8))));
}

// Eight units (native order) to the UTF-8 bytes of their 32-bit lanes.
inline __m256i encodeLanes(__m128i units, __m128i pairStart, __m128i pairEnd) {
    const __m256i u = _mm256_cvtepu16_epi32(units);
    const __m256i low6 = _mm256_and_si256(u, _mm256_set1_epi32(0x3F));
    const __m256i mid6 = _mm256_and_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0x3F));
    const __m256i two = _mm256_or_si256(_mm256_set1_epi32(0x80C0),
                                        _mm256_or_si256(_mm256_srli_epi32(u, 6), _mm256_slli_epi32(low6, 8)));
    const __m256i three =
        _mm256_or_si256(_mm256_set1_epi32(0x8080E0),
                        _mm256_or_si256(_mm256_srli_epi32(u, 12),
                                        _mm256_or_si256(_mm256_slli_epi32(mid6, 8), _mm256_slli_epi32(low6, 16))));
    __m256i lanes = _mm256_blendv_epi8(u, two, _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7F)));
    lanes = _mm256_blendv_epi8(lanes, three, _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7FF)));
    lanes = _mm256_blendv_epi8(lanes, pairFirstBytes(u), _mm256_cvtepi16_epi32(pairStart));
    return _mm256_blendv_epi8(lanes, pairSecondBytes(units, u, low6), _mm256_cvtepi16_epi32(pairEnd));
}

inline uint32_t laneBits(__m128i unitMask) { return bitsOf(_mm_packs_epi16(unitMask, _mm_setzero_si128())); }

inline uint32_t packBytes(__m256i lanes, uint32_t counts, uint8_t* dst) {
    const __m128i* shuffle = reinterpret_cast<const __m128i*>(kPackBytes.shuffle);
    const uint32_t indexLow = counts & 0xFF, indexHigh = counts >> 8;
    store16(dst, _mm_shuffle_epi8(_mm256_castsi256_si128(lanes), _mm_load_si128(shuffle + indexLow)));
    const uint32_t lengthLow = kPackBytes.length[indexLow];
    store16(dst + lengthLow, _mm_shuffle_epi8(_mm256_extracti128_si256(lanes, 1), _mm_load_si128(shuffle + indexHigh)));
    return lengthLow + kPackBytes.length[indexHigh];
}

// Needs 8 readable units and 28 writable bytes.  A high surrogate in the last
// lane is left for later, since its partner is not in the window.
template <bool bigEndian>
Window encodeWindow(const uint16_t* src, uint8_t* dst) {
    __m128i units = load16(src);
    if (bigEndian) units = swapUnitBytes128(units);
    const __m128i kind = _mm_and_si128(units, _mm_set1_epi16(int16_t(0xFC00)));
    const __m128i high = _mm_cmpeq_epi16(kind, _mm_set1_epi16(int16_t(0xD800)));
    const __m128i low = _mm_cmpeq_epi16(kind, _mm_set1_epi16(int16_t(0xDC00)));
    const __m128i pairStart = _mm_and_si128(high, _mm_srli_si128(low, 2));
    const __m128i pairEnd = _mm_slli_si128(pairStart, 2);

    const uint32_t consumed = (laneBits(high) & 0x80) ? 7 : 8;
    const uint32_t inWindow = (1u << consumed) - 1;
    // Byte count per lane: 1 below 0x80, 2 below 0x800 or in a pair, else 3,
    // as two bit planes (bit 1: at least two bytes; bit 0: one or three).
    const uint32_t one = laneBits(unitsAtMost(units, 0x7F));
    const uint32_t pair = laneBits(_mm_or_si128(pairStart, pairEnd));
    const uint32_t three = ~laneBits(unitsAtMost(units, 0x7FF)) & ~pair & 0xFF;
    const uint32_t bit1 = ~one & inWindow;
    const uint32_t bit0 = (one | three) & inWindow;
    const uint32_t counts = _pdep_u32(bit0, 0x5555) | _pdep_u32(bit1, 0xAAAA);
    return {consumed, packBytes(encodeLanes(units, pairStart, pairEnd), counts, dst)};
}

// Each unit's one to three bytes in a 32-bit lane, built as a 16-bit first
// part and a 16-bit third byte and interleaved: `low` holds units 0-3 and
// 8-11, `high` units 4-7 and 12-15.  No unit may be a surrogate.
struct ByteLanes {
    __m256i low, high;
};

inline ByteLanes bytesOfUnits(__m256i u, __m256i below80, __m256i below800) {
    const __m256i contBits = _mm256_set1_epi16(0x3F00);
    const __m256i two = _mm256_or_si256(_mm256_set1_epi16(int16_t(0x80C0)),
                                        _mm256_or_si256(_mm256_srli_epi16(u, 6), _mm256_and_si256(_mm256_slli_epi16(u, 8), contBits)));
    const __m256i three = _mm256_or_si256(_mm256_set1_epi16(int16_t(0x80E0)),
                                          _mm256_or_si256(_mm256_srli_epi16(u, 12), _mm256_and_si256(_mm256_slli_epi16(u, 2), contBits)));
    __m256i first = _mm256_blendv_epi8(three, two, below800);
    first = _mm256_blendv_epi8(first, u, below80);
    const __m256i third = _mm256_or_si256(_mm256_set1_epi16(0x80), _mm256_and_si256(u, _mm256_set1_epi16(0x3F)));
    return {_mm256_unpacklo_epi16(first, third), _mm256_unpackhi_epi16(first, third)};
}

// Packs the used bytes of sixteen lanes, four lanes per shuffle, in unit
// order; counts holds two bits per unit.  Writes up to 52 bytes.
inline uint32_t packSixteenLanes(const ByteLanes& lanes, uint32_t counts, uint8_t* dst) {
    const __m128i* shuffle = reinterpret_cast<const __m128i*>(kPackBytes.shuffle);
    const __m128i groups[4] = {_mm256_castsi256_si128(lanes.low), _mm256_castsi256_si128(lanes.high),
                               _mm256_extracti128_si256(lanes.low, 1), _mm256_extracti128_si256(lanes.high, 1)};
    uint32_t at = 0;
    for (int g = 0; g < 4; ++g) {
        const uint32_t index = (counts >> (8 * g)) & 0xFF;
        store16(dst + at, _mm_shuffle_epi8(groups[g], _mm_load_si128(shuffle + index)));
        at += kPackBytes.length[index];
    }
    return at;
}

// For each 8-bit mask of ASCII lanes among eight 2-byte forms: a shuffle
// that keeps one byte of an ASCII lane and both of any other, and the
// number of bytes kept.
struct PackPairsTable {
    alignas(16) uint8_t shuffle[256][16];
    uint8_t length[256];
};

constexpr PackPairsTable makePackPairsTable() {
    PackPairsTable t{};
    for (int ascii = 0; ascii < 256; ++ascii) {
        int out = 0;
        for (int lane = 0; lane < 8; ++lane) {
            t.shuffle[ascii][out++] = uint8_t(2 * lane);
            if (!(ascii & (1 << lane))) t.shuffle[ascii][out++] = uint8_t(2 * lane + 1);
        }
        t.length[ascii] = uint8_t(out);
        while (out < 16) t.shuffle[ascii][out++] = 0x80;
    }
    return t;
}

constexpr PackPairsTable kPackPairs = makePackPairsTable();

// Sixteen units below 0x800, each to its one or two bytes (a 2-byte form is
// lead | continuation << 8 in its lane).  Writes up to 32 bytes.
inline uint32_t encodeBelow800(__m256i u, __m256i below80, uint8_t* dst) {
    const __m256i two = _mm256_or_si256(_mm256_set1_epi16(int16_t(0x80C0)),
                                        _mm256_or_si256(_mm256_srli_epi16(u, 6), _mm256_and_si256(_mm256_slli_epi16(u, 8), _mm256_set1_epi16(0x3F00))));
    const __m256i forms = _mm256_blendv_epi8(two, u, below80);
    const uint32_t ascii = _pext_u32(uint32_t(_mm256_movemask_epi8(below80)), 0x55555555u);
    const __m128i* shuffle = reinterpret_cast<const __m128i*>(kPackPairs.shuffle);
    const uint32_t low = ascii & 0xFF, high = ascii >> 8;
    store16(dst, _mm_shuffle_epi8(_mm256_castsi256_si128(forms), _mm_load_si128(shuffle + low)));
    store16(dst + kPackPairs.length[low], _mm_shuffle_epi8(_mm256_extracti128_si256(forms, 1), _mm_load_si128(shuffle + high)));
    return kPackPairs.length[low] + kPackPairs.length[high];
}

// Sixteen units without surrogates.  Needs 16 readable units and 52
// writable bytes; returns the bytes written, or 0 (nothing written) when a
// surrogate is present.
inline uint32_t encodeWithoutSurrogates(__m256i u, uint8_t* dst) {
    const __m256i surrogate = unitsAtMost(_mm256_sub_epi16(u, _mm256_set1_epi16(int16_t(0xD800))), 0x7FF);
    if (!_mm256_testz_si256(surrogate, surrogate)) return 0;
    const __m256i below80 = unitsAtMost(u, 0x7F), below800 = unitsAtMost(u, 0x7FF);
    if (uint32_t(_mm256_movemask_epi8(below800)) == 0xFFFFFFFFu) return encodeBelow800(u, below80, dst);
    // Two bits per unit: the byte count 1, 2 or 3.
    const uint32_t m80 = uint32_t(_mm256_movemask_epi8(below80)), m800 = uint32_t(_mm256_movemask_epi8(below800));
    const uint32_t counts = (m80 & 0x55555555u) | (~m80 & 0xAAAAAAAAu) | (~m800 & 0x55555555u);
    return packSixteenLanes(bytesOfUnits(u, below80, below800), counts, dst);
}

template <bool bigEndian>
inline __m256i loadUnits(const uint16_t* p) {
    const __m256i units = load32(p);
    return bigEndian ? swapUnitBytes256(units) : units;
}

// 32 ASCII units at a time while they last.  Needs 32 units of source and
// 32 bytes of room per step.
template <bool bigEndian>
inline void narrowAscii(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity, uint32_t& in,
                        uint32_t& out) {
    while (srcLen - in >= 32 && dstCapacity - out >= 32) {
        const __m256i u0 = loadUnits<bigEndian>(src + in), u1 = loadUnits<bigEndian>(src + in + 16);
        if (!_mm256_testz_si256(_mm256_or_si256(u0, u1), _mm256_set1_epi16(int16_t(0xFF80)))) return;
        // packus interleaves the 128-bit halves of its operands; the permute
        // puts the bytes back in unit order.
        store32(dst + out, _mm256_permute4x64_epi64(_mm256_packus_epi16(u0, u1), 0xD8));
        in += 32, out += 32;
    }
}

template <bool bigEndian>
UtfProgress utf16ToUtf8(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity) {
    uint32_t in = 0, out = 0;
    while (srcLen - in >= 8 && dstCapacity - out >= 28) {
        if (srcLen - in >= 16 && dstCapacity - out >= 52) {
            const __m256i units = loadUnits<bigEndian>(src + in);
            if (_mm256_testz_si256(units, _mm256_set1_epi16(int16_t(0xFF80)))) {
                const __m256i packed = _mm256_packus_epi16(units, units);
                store16(dst + out, _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
                in += 16, out += 16;
                narrowAscii<bigEndian>(src, srcLen, dst, dstCapacity, in, out);
                continue;
            }
            const uint32_t written = encodeWithoutSurrogates(units, dst + out);
            if (written != 0) {
                in += 16, out += written;
                continue;
            }
        }
        const Window w = encodeWindow<bigEndian>(src + in, dst + out);
        in += w.consumed, out += w.written;
    }
    utf::utf16ToUtf8ByRule<bigEndian>(src, srcLen, dst, dstCapacity, in, out);
    return {in, out};
}

}  // namespace

UtfProgress utf16ToUtf8(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity, bool bigEndian) {
    return bigEndian ? utf16ToUtf8<true>(src, srcLen, dst, dstCapacity) : utf16ToUtf8<false>(src, srcLen, dst, dstCapacity);
}

}  // namespace olk::kernels::avx2
