// UTF-8 -> UTF-16, 16 bytes at a time: a lean window for well-formed text
// whose sequence kinds follow from the lead bytes alone, and the general
// window, which finds the well-formed sequences among any bytes and gives
// every other byte its own unit.  The 4-byte sequences carry their low
// surrogate at their second byte.
#include "kernels/utf_avx2.h"

namespace olk::kernels::avx2 {

namespace {

constexpr PackUnitsTable makePackUnitsTable() {
    PackUnitsTable t{};
    for (int swap = 0; swap < 2; ++swap)
        for (int mask = 0; mask < 256; ++mask) {
            int out = 0;
            for (int lane = 0; lane < 8; ++lane)
                if (mask & (1 << lane)) {
                    t.shuffle[swap][mask][out++] = uint8_t(2 * lane + swap);
                    t.shuffle[swap][mask][out++] = uint8_t(2 * lane + 1 - swap);
                }
            while (out < 16) t.shuffle[swap][mask][out++] = 0x80;
        }
    return t;
}

}  // namespace

constexpr PackUnitsTable kPackUnits = makePackUnitsTable();

namespace {

// Signed-byte range test lo <= b <= hi, for lo and hi written as signed bytes.
inline __m128i inSignedRange(__m128i b, int8_t lo, int8_t hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(int8_t(lo - 1))), _mm_cmpgt_epi8(_mm_set1_epi8(int8_t(hi + 1)), b));
}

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

}  // namespace

template <bool bigEndian>
bool decodeWellFormedWindow(const uint8_t* src, uint16_t* dst, Window& w) {
    const __m128i b = load16(src);
    return decodeWellFormed<bigEndian, false>(b, bitsOf(b), dst, w);
}

template <bool bigEndian>
Window decodeAnyWindow(const uint8_t* src, uint16_t* dst) {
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

template bool decodeWellFormedWindow<false>(const uint8_t*, uint16_t*, Window&);
template bool decodeWellFormedWindow<true>(const uint8_t*, uint16_t*, Window&);
template Window decodeAnyWindow<false>(const uint8_t*, uint16_t*);
template Window decodeAnyWindow<true>(const uint8_t*, uint16_t*);

}  // namespace olk::kernels::avx2
