// UTF-8 -> UTF-16 with AVX2.  ASCII is widened 64 or 32 bytes at a time;
// runs of well-formed text go in 32-byte blocks (utf8_blocks_avx2.cpp); what
// stops the blocks, malformed bytes included, goes to 16-byte windows: a
// lean one for well-formed text whose sequence kinds follow from the lead
// bytes alone, and the general one, which finds the well-formed sequences
// among any bytes and gives every other byte its own unit.  The 4-byte
// sequences carry their low surrogate at their second byte.  The windows
// run while a whole window and its worst-case output fit, so the lengths
// reported at a full destination are those of the one-sequence rule, which
// converts the last bytes.
#include "kernels/utf.h"
#include "kernels/utf_avx2.h"
#include "text/utf_rule.h"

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

// Needs 16 readable source bytes and 16 writable units.  Leaves a sequence
// whose bytes would run past the window to the next window.  Kept out of
// line so that the lean windows keep their constants in registers.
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

// ASCII, 64 or 32 bytes at a time while it lasts.
template <bool bigEndian>
inline void widenAscii(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity, uint32_t& in,
                       uint32_t& out) {
    while (srcLen - in >= 64 && dstCapacity - out >= 64) {
        const __m256i b0 = load32(src + in), b1 = load32(src + in + 32);
        if (!_mm256_testz_si256(_mm256_or_si256(b0, b1), _mm256_set1_epi8(int8_t(0x80)))) break;
        widenAscii32<bigEndian>(b0, dst + out);
        widenAscii32<bigEndian>(b1, dst + out + 32);
        in += 64, out += 64;
    }
    while (srcLen - in >= 32 && dstCapacity - out >= 32) {
        const __m256i b = load32(src + in);
        if (bitsOf(b) != 0) return;
        widenAscii32<bigEndian>(b, dst + out);
        in += 32, out += 32;
    }
}

// One 16-byte window: ASCII, the lean window or the general one.
template <bool bigEndian>
inline Window convertWindow(const uint8_t* src, uint16_t* dst) {
    const __m128i b = load16(src);
    const uint32_t top = bitsOf(b);
    if (top == 0) {
        widenAscii16<bigEndian>(b, dst);
        return {16, 16};
    }
    Window w;
    if (!decodeWellFormed<bigEndian, false>(b, top, dst, w)) w = decodeAnyWindow<bigEndian>(src, dst);
    return w;
}

template <bool bigEndian>
UtfProgress utf8ToUtf16(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity) {
    uint32_t in = 0, out = 0;
    // What stops the blocks may be malformed text, which often comes in
    // stretches: 16-byte windows (at least 13 bytes each) go before the
    // blocks are tried again, four at first and twice as many (up to 64)
    // after each try that got nowhere.
    uint32_t windows = 4;
    for (;;) {
        widenAscii<bigEndian>(src, srcLen, dst, dstCapacity, in, out);
        if (srcLen - in < kBlockReach || dstCapacity - out < 32) break;
        const uint32_t start = in;
        convertWellFormedBlocks<bigEndian>(src, srcLen, dst, dstCapacity, in, out);
        windows = in - start >= 64 ? 4 : windows < 64 ? 2 * windows : 64;
        for (uint32_t window = 0; window < windows && srcLen - in >= 16 && dstCapacity - out >= 16; ++window) {
            const Window w = convertWindow<bigEndian>(src + in, dst + out);
            in += w.consumed, out += w.written;
        }
    }
    while (srcLen - in >= 16 && dstCapacity - out >= 16) {
        const Window w = convertWindow<bigEndian>(src + in, dst + out);
        in += w.consumed, out += w.written;
    }
    // The last bytes: eight at a time while they are ASCII, else by the rule.
    for (;;) {
        if (srcLen - in >= 8 && dstCapacity - out >= 8) {
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + in));
            if (bitsOf(b) == 0) {
                __m128i units = _mm_cvtepu8_epi16(b);
                if (bigEndian) units = _mm_slli_epi16(units, 8);
                store16(dst + out, units);
                in += 8, out += 8;
                continue;
            }
        }
        if (!utf::utf8ToUtf16Step<bigEndian>(src, srcLen, dst, dstCapacity, in, out)) break;
    }
    return {in, out};
}

}  // namespace

UtfProgress utf8ToUtf16(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity, bool bigEndian) {
    return bigEndian ? utf8ToUtf16<true>(src, srcLen, dst, dstCapacity) : utf8ToUtf16<false>(src, srcLen, dst, dstCapacity);
}

}  // namespace olk::kernels::avx2
