// UTF-8 -> UTF-16 works on 16-byte windows: every byte position gets the
// unit it would produce as the start of a sequence, a mask keeps the
// positions that start a sequence, and a table shuffle packs the kept units.
// ASCII windows are widened directly; windows of well-formed 1- to 3-byte
// sequences take a lean path; the general window also takes 4-byte
// sequences (the second byte carries the low surrogate) and malformed bytes.
// UTF-16 -> UTF-8 narrows ASCII directly and encodes 16 units at a time when
// no surrogate is among them; the general 8-unit window encodes each unit
// into a 32-bit lane (a surrogate pair splits its four bytes over its two
// lanes).  Both pack the used bytes of each group of four lanes by table.
#include "kernels/utf_avx2.h"

#include <immintrin.h>

namespace olk::kernels {
namespace {

// ---------------------------------------------------------------- tables

struct PackUnitsTable {
    alignas(16) uint8_t shuffle[256][16];
};

// For each 8-bit mask of kept 16-bit lanes: a byte shuffle moving the kept
// lanes, in order, to the front.
constexpr PackUnitsTable makePackUnitsTable() {
    PackUnitsTable t{};
    for (int mask = 0; mask < 256; ++mask) {
        int out = 0;
        for (int lane = 0; lane < 8; ++lane)
            if (mask & (1 << lane)) {
                t.shuffle[mask][out++] = uint8_t(2 * lane);
                t.shuffle[mask][out++] = uint8_t(2 * lane + 1);
            }
        while (out < 16) t.shuffle[mask][out++] = 0x80;
    }
    return t;
}

constexpr PackUnitsTable kPackUnits = makePackUnitsTable();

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

// ---------------------------------------------------------------- helpers

inline __m128i load16(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void store16(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline __m256i load32(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void store32(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

inline __m128i swapUnitBytes128(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
}
inline __m256i swapUnitBytes256(__m256i v) {
    const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(swap));
}

// Signed-byte range test lo <= b <= hi, for lo and hi written as signed bytes.
inline __m128i inSignedRange(__m128i b, int8_t lo, int8_t hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(int8_t(lo - 1))), _mm_cmpgt_epi8(_mm_set1_epi8(int8_t(hi + 1)), b));
}

inline uint32_t bitsOf(__m128i byteMask) { return uint32_t(_mm_movemask_epi8(byteMask)); }

// Unsigned 16-bit lanes not above limit.
inline __m128i unitsAtMost(__m128i u, uint16_t limit) {
    return _mm_cmpeq_epi16(_mm_min_epu16(u, _mm_set1_epi16(int16_t(limit))), u);
}
inline __m256i unitsAtMost(__m256i u, uint16_t limit) {
    return _mm256_cmpeq_epi16(_mm256_min_epu16(u, _mm256_set1_epi16(int16_t(limit))), u);
}

// ---------------------------------------------------------------- UTF-8 -> UTF-16

struct Window {
    uint32_t consumed;
    uint32_t written;
};

// Byte classes of a window; the signed values of the bounds are
// 0x80 = -128, 0xBF = -65, 0xC2 = -62, 0xDF = -33, 0xE0 = -32, 0xEF = -17,
// 0xF0 = -16, 0xF4 = -12.  Other bytes 0x80 and above never start a
// well-formed sequence.
struct ByteClasses {
    __m128i continuation, lead2, lead3, lead4;
};

inline ByteClasses classify(__m128i b) {
    return {_mm_cmpgt_epi8(_mm_set1_epi8(-64), b), inSignedRange(b, -62, -33), inSignedRange(b, -32, -17),
            inSignedRange(b, -16, -12)};
}

// Lead bytes whose sequence is complete, continued and not overlong.
struct WellFormed {
    __m128i seq2, seq3, seq4;
};

inline WellFormed findWellFormed(__m128i b, const ByteClasses& c) {
    const __m128i next1 = _mm_srli_si128(c.continuation, 1);
    const __m128i next2 = _mm_srli_si128(c.continuation, 2);
    const __m128i next3 = _mm_srli_si128(c.continuation, 3);
    const __m128i second = _mm_srli_si128(b, 1);
    // 0xE0 needs a second byte of 0xA0 or more, 0xF0 one of 0x90 or more;
    // 0xF4 one below 0x90, or the value would pass U+10FFFF.
    const __m128i overlong3 = _mm_and_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(int8_t(0xE0))),
                                            _mm_cmpgt_epi8(_mm_set1_epi8(int8_t(0xA0)), second));
    const __m128i overlong4 = _mm_and_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(int8_t(0xF0))),
                                            _mm_cmpgt_epi8(_mm_set1_epi8(int8_t(0x90)), second));
    const __m128i tooLarge = _mm_and_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(int8_t(0xF4))),
                                           _mm_cmpgt_epi8(second, _mm_set1_epi8(int8_t(0x8F))));
    const __m128i continued2 = _mm_and_si128(next1, next2);
    return {_mm_and_si128(c.lead2, next1), _mm_andnot_si128(overlong3, _mm_and_si128(c.lead3, continued2)),
            _mm_andnot_si128(_mm_or_si128(overlong4, tooLarge), _mm_and_si128(_mm_and_si128(c.lead4, continued2), next3))};
}

// Blends in the high surrogate at the lead of each 4-byte sequence (seq4)
// and the low surrogate at the byte after it.
inline __m256i withSurrogates(__m256i units, __m256i b0, __m256i low6of1, __m256i low6of2, __m256i tail12,
                              __m128i seq4) {
    // (value - 0x10000) >> 10 is (value >> 10) - 0x40.
    const __m256i top = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(7)), 8),
                                        _mm256_or_si256(_mm256_slli_epi16(low6of1, 2), _mm256_srli_epi16(low6of2, 4)));
    const __m256i high = _mm256_or_si256(
        _mm256_set1_epi16(int16_t(0xD800)),
        _mm256_and_si256(_mm256_sub_epi16(top, _mm256_set1_epi16(0x40)), _mm256_set1_epi16(0x3FF)));
    const __m256i low = _mm256_or_si256(_mm256_set1_epi16(int16_t(0xDC00)),
                                        _mm256_and_si256(tail12, _mm256_set1_epi16(0x3FF)));
    units = _mm256_blendv_epi8(units, high, _mm256_cvtepi8_epi16(seq4));
    return _mm256_blendv_epi8(units, low, _mm256_cvtepi8_epi16(_mm_slli_si128(seq4, 1)));
}

struct PositionTerms {
    __m256i b0, low6of1, low6of2, tail12;
};

inline PositionTerms termsOf(__m128i b) {
    const __m256i low6of1 = _mm256_and_si256(_mm256_cvtepu8_epi16(_mm_srli_si128(b, 1)), _mm256_set1_epi16(0x3F));
    const __m256i low6of2 = _mm256_and_si256(_mm256_cvtepu8_epi16(_mm_srli_si128(b, 2)), _mm256_set1_epi16(0x3F));
    return {_mm256_cvtepu8_epi16(b), low6of1, low6of2, _mm256_or_si256(_mm256_slli_epi16(low6of1, 6), low6of2)};
}

inline __m256i value2Of(const PositionTerms& t) {
    return _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(t.b0, _mm256_set1_epi16(0x1F)), 6), t.low6of1);
}

inline __m256i value3Of(const PositionTerms& t) { return _mm256_or_si256(_mm256_slli_epi16(t.b0, 12), t.tail12); }

// The unit each position produces: its byte, or the value (or high
// surrogate) of the well-formed sequence it starts, or the low surrogate
// when it is the second byte of a 4-byte sequence.
inline __m256i unitsAtPositions(__m128i b, const WellFormed& wf) {
    const PositionTerms t = termsOf(b);
    __m256i units = _mm256_blendv_epi8(t.b0, value2Of(t), _mm256_cvtepi8_epi16(wf.seq2));
    units = _mm256_blendv_epi8(units, value3Of(t), _mm256_cvtepi8_epi16(wf.seq3));
    return withSurrogates(units, t.b0, t.low6of1, t.low6of2, t.tail12, wf.seq4);
}

// Units of a window whose sequences are all well-formed: the sequence kind
// follows from the lead byte alone.
inline __m256i unitsOfWellFormed(__m128i b, bool fourByteSequences) {
    const PositionTerms t = termsOf(b);
    __m256i units = _mm256_blendv_epi8(t.b0, value2Of(t), _mm256_cmpgt_epi16(t.b0, _mm256_set1_epi16(0xBF)));
    units = _mm256_blendv_epi8(units, value3Of(t), _mm256_cmpgt_epi16(t.b0, _mm256_set1_epi16(0xDF)));
    if (!fourByteSequences) return units;
    return withSurrogates(units, t.b0, t.low6of1, t.low6of2, t.tail12, inSignedRange(b, -16, -12));  // 0xF0..0xF4
}

template <bool bigEndian>
inline uint32_t packUnits(__m256i units, uint32_t keep, uint16_t* dst) {
    if (bigEndian) units = swapUnitBytes256(units);
    const uint32_t keepLow = keep & 0xFF, keepHigh = keep >> 8;
    const __m128i* shuffle = reinterpret_cast<const __m128i*>(kPackUnits.shuffle);
    store16(dst, _mm_shuffle_epi8(_mm256_castsi256_si128(units), _mm_load_si128(shuffle + keepLow)));
    const uint32_t countLow = uint32_t(_mm_popcnt_u32(keepLow));
    store16(dst + countLow, _mm_shuffle_epi8(_mm256_extracti128_si256(units, 1), _mm_load_si128(shuffle + keepHigh)));
    return countLow + uint32_t(_mm_popcnt_u32(keepHigh));
}

// Bit 7 - k of every byte, as a 16-bit mask.
template <int k>
inline uint32_t bitPlane(__m128i b) {
    return bitsOf(k == 0 ? b : _mm_slli_epi16(b, k));
}

// Leads that never start a well-formed sequence, or not with the byte after
// them: 0xC0 and 0xC1 (overlong), 0xE0 before a byte below 0xA0 (overlong)
// and, with 4-byte sequences admitted, 0xF0 before one below 0x90
// (overlong), 0xF4 before one above 0x8F (beyond U+10FFFF) and 0xF5..0xFF.
// Only leads whose next byte is a continuation are asked.
template <bool withFourByte>
inline bool hasBadLead(__m128i b) {
    const __m128i next = _mm_srli_si128(b, 1);
    __m128i bad = _mm_or_si128(
        _mm_cmpeq_epi8(_mm_and_si128(b, _mm_set1_epi8(int8_t(0xFE))), _mm_set1_epi8(int8_t(0xC0))),
        _mm_and_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(int8_t(0xE0))), _mm_cmpgt_epi8(_mm_set1_epi8(int8_t(0xA0)), next)));
    if (withFourByte) {
        bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(int8_t(0xF0))),
                                              _mm_cmpgt_epi8(_mm_set1_epi8(int8_t(0x90)), next)));
        bad = _mm_or_si128(bad, _mm_and_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(int8_t(0xF4))),
                                              _mm_cmpgt_epi8(next, _mm_set1_epi8(int8_t(0x8F)))));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi8(_mm_max_epu8(b, _mm_set1_epi8(int8_t(0xF5))), b));
    }
    return !_mm_testz_si128(bad, bad);
}

// Windows of well-formed sequences: the sequence starts are exactly the
// bytes that are not continuation bytes.  Returns false, having written
// nothing, when the window needs the general path.  withFourByte admits
// 4-byte sequences (the second byte of each carries its low surrogate).
template <bool bigEndian, bool withFourByte>
inline bool decodeWellFormed(__m128i b, uint32_t top, uint16_t* dst, Window& w) {
    const uint32_t second = bitPlane<1>(b), third = bitPlane<2>(b), fourth = bitPlane<3>(b);
    const uint32_t lead = top & second, continuation = top & ~second;
    const uint32_t lead3 = lead & third, lead4 = lead3 & fourth;
    if (!withFourByte && lead4 != 0) return false;
    const uint32_t claimed = (lead << 1) | (lead3 << 2) | (lead4 << 3);
    if ((claimed & 0xFFFF) != continuation || hasBadLead<withFourByte>(b)) return false;

    // A sequence running past the window starts at its last lead byte.
    const uint32_t cut = (claimed >> 16) != 0 ? 31 - uint32_t(_lzcnt_u32(lead)) : 16;
    const uint32_t keep = (~continuation | (lead4 << 1)) & ((1u << cut) - 1);
    w = {cut, packUnits<bigEndian>(unitsOfWellFormed(b, withFourByte), keep, dst)};
    return true;
}

// Needs 16 readable source bytes and 16 writable units.  Leaves a sequence
// whose bytes would run past the window to the next window or the rule.  Kept out of line so that the lean windows keep
// their constants in registers.
template <bool bigEndian>
__attribute__((noinline)) Window decodeAnyWindow(const uint8_t* src, uint16_t* dst) {
    const __m128i b = load16(src);
    if (Window w; decodeWellFormed<bigEndian, true>(b, bitsOf(b), dst, w)) return w;
    const ByteClasses c = classify(b);
    const WellFormed wf = findWellFormed(b, c);
    const uint32_t seq2 = bitsOf(wf.seq2), seq3 = bitsOf(wf.seq3), seq4 = bitsOf(wf.seq4);
    const uint32_t covered = (seq2 << 1) | (seq3 << 1) | (seq3 << 2) | (seq4 << 1) | (seq4 << 2) | (seq4 << 3);
    const uint32_t starts = (~covered | (seq4 << 1)) & 0xFFFF;

    const uint32_t runsPast = (bitsOf(c.lead2) & 0x8000) | (bitsOf(c.lead3) & 0xC000) | (bitsOf(c.lead4) & 0xE000);
    const uint32_t cut = uint32_t(_tzcnt_u32(runsPast | 0x10000));
    const uint32_t keep = starts & ((1u << cut) - 1);
    return {cut, packUnits<bigEndian>(unitsAtPositions(b, wf), keep, dst)};
}

template <bool bigEndian>
inline void widenAscii16(__m128i b, uint16_t* dst) {
    __m256i units = _mm256_cvtepu8_epi16(b);
    if (bigEndian) units = _mm256_slli_epi16(units, 8);
    store32(dst, units);
}

template <bool bigEndian>
UtfProgress utf8ToUtf16(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity) {
    uint32_t in = 0, out = 0;
    while (srcLen - in >= 16 && dstCapacity - out >= 16) {
        const __m128i b = load16(src + in);
        const uint32_t top = bitsOf(b);
        if (top == 0) {
            widenAscii16<bigEndian>(b, dst + out);
            in += 16, out += 16;
            continue;
        }
        Window w;
        if (!decodeWellFormed<bigEndian, false>(b, top, dst + out, w)) {
            w = decodeAnyWindow<bigEndian>(src + in, dst + out);
            if (w.consumed == 0) break;
        }
        in += w.consumed, out += w.written;
    }
    return {in, out};
}

// ---------------------------------------------------------------- UTF-16 -> UTF-8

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

// Sixteen units without surrogates.  Needs 16 readable units and 52
// writable bytes; returns the bytes written, or 0 (nothing written) when a
// surrogate is present.
inline uint32_t encodeWithoutSurrogates(__m256i u, uint8_t* dst) {
    const __m256i surrogate = unitsAtMost(_mm256_sub_epi16(u, _mm256_set1_epi16(int16_t(0xD800))), 0x7FF);
    if (!_mm256_testz_si256(surrogate, surrogate)) return 0;
    const __m256i below80 = unitsAtMost(u, 0x7F), below800 = unitsAtMost(u, 0x7FF);
    // Two bits per unit: the byte count 1, 2 or 3.
    const uint32_t m80 = uint32_t(_mm256_movemask_epi8(below80)), m800 = uint32_t(_mm256_movemask_epi8(below800));
    const uint32_t counts = (m80 & 0x55555555u) | (~m80 & 0xAAAAAAAAu) | (~m800 & 0x55555555u);
    return packSixteenLanes(bytesOfUnits(u, below80, below800), counts, dst);
}

template <bool bigEndian>
UtfProgress utf16ToUtf8(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity) {
    uint32_t in = 0, out = 0;
    while (srcLen - in >= 8 && dstCapacity - out >= 28) {
        if (srcLen - in >= 16 && dstCapacity - out >= 52) {
            __m256i units = load32(src + in);
            if (bigEndian) units = swapUnitBytes256(units);
            if (_mm256_testz_si256(units, _mm256_set1_epi16(int16_t(0xFF80)))) {
                const __m256i packed = _mm256_packus_epi16(units, units);
                store16(dst + out, _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
                in += 16, out += 16;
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
    return {in, out};
}

}  // namespace

UtfProgress utf8ToUtf16Run(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity,
                           bool bigEndian) {
    return bigEndian ? utf8ToUtf16<true>(src, srcLen, dst, dstCapacity)
                     : utf8ToUtf16<false>(src, srcLen, dst, dstCapacity);
}

UtfProgress utf16ToUtf8Run(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity,
                           bool bigEndian) {
    return bigEndian ? utf16ToUtf8<true>(src, srcLen, dst, dstCapacity)
                     : utf16ToUtf8<false>(src, srcLen, dst, dstCapacity);
}

}  // namespace olk::kernels
