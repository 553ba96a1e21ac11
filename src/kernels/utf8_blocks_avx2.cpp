// UTF-8 -> UTF-16 in 32-byte blocks of well-formed text.  A block is checked
// byte pair by byte pair with nibble tables, its units are built as low and
// high bytes for all 32 positions at once, and the blocks follow each other
// at fixed steps, so that no block's place waits on the one before.
#include "kernels/utf_avx2.h"
#include "text/utf_rule.h"

namespace olk::kernels::avx2 {
namespace {

template <int k>
inline uint32_t bitPlane32(__m256i b) {
    return uint32_t(_mm256_movemask_epi8(k == 0 ? b : _mm256_slli_epi16(b, k)));
}

// Block validation looks at every byte with the one before it: the flags of
// the earlier byte's high nibble, its low nibble and the later byte's high
// nibble are ANDed, and any bit left marks a fault, except that a
// continuation after a continuation is right exactly where a 3- or 4-byte
// lead two or three bytes back announces it.
enum PairFault : uint8_t {
    kTooShort = 1,       // a lead before a byte that is not a continuation
    kTooLong = 2,        // ASCII before a continuation
    kOverlong3 = 4,      // E0 before 80..9F
    kAboveLargest = 8,   // F4 before 90..BF: beyond U+10FFFF
    kNeverLeads = 16,    // F5..FF, whatever follows
    kOverlong2 = 32,     // C0, C1, whatever follows
    kOverlong4 = 64,     // F0 before 80..8F
    kTwoContinuations = 128,
};

constexpr uint8_t kEveryLow = kTooShort | kTooLong | kTwoContinuations;
constexpr uint8_t kAfterAny = kOverlong2 | kNeverLeads;
constexpr uint8_t kAfterContinuation = kTooLong | kTwoContinuations | kAfterAny;
alignas(16) constexpr uint8_t kFaultByHigh[16] = {
    kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong,
    kTwoContinuations, kTwoContinuations, kTwoContinuations, kTwoContinuations,
    kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3, kTooShort | kAboveLargest | kNeverLeads | kOverlong4};
alignas(16) constexpr uint8_t kFaultByLow[16] = {
    kEveryLow | kOverlong2 | kOverlong3 | kOverlong4, kEveryLow | kOverlong2, kEveryLow, kEveryLow,
    kEveryLow | kAboveLargest, kEveryLow | kNeverLeads, kEveryLow | kNeverLeads, kEveryLow | kNeverLeads,
    kEveryLow | kNeverLeads, kEveryLow | kNeverLeads, kEveryLow | kNeverLeads, kEveryLow | kNeverLeads,
    kEveryLow | kNeverLeads, kEveryLow | kNeverLeads, kEveryLow | kNeverLeads, kEveryLow | kNeverLeads};
alignas(16) constexpr uint8_t kFaultByNextHigh[16] = {
    kTooShort | kAfterAny, kTooShort | kAfterAny, kTooShort | kAfterAny, kTooShort | kAfterAny,
    kTooShort | kAfterAny, kTooShort | kAfterAny, kTooShort | kAfterAny, kTooShort | kAfterAny,
    kAfterContinuation | kOverlong3 | kOverlong4, kAfterContinuation | kOverlong3 | kAboveLargest,
    kAfterContinuation | kAboveLargest, kAfterContinuation | kAboveLargest,
    kTooShort | kAfterAny, kTooShort | kAfterAny, kTooShort | kAfterAny, kTooShort | kAfterAny};

// The constants of the block loop, made once per run and hidden from the
// optimizer, which would otherwise rebuild each of them in every block.
struct BlockConstants {
    __m256i nibble, faultByHigh, faultByLow, faultByNextHigh, third, fourth, topBit, highNibble, top2, low6, low3,
        belowLead3;
};

template <class T>
inline T keptInRegister(T v) {
    __asm__("" : "+x"(v));
    return v;
}

inline BlockConstants blockConstants() {
    return {keptInRegister(_mm256_set1_epi8(0x0F)),
            keptInRegister(_mm256_broadcastsi128_si256(load16(kFaultByHigh))),
            keptInRegister(_mm256_broadcastsi128_si256(load16(kFaultByLow))),
            keptInRegister(_mm256_broadcastsi128_si256(load16(kFaultByNextHigh))),
            keptInRegister(_mm256_set1_epi8(0x60)),
            keptInRegister(_mm256_set1_epi8(0x70)),
            keptInRegister(_mm256_set1_epi8(int8_t(0x80))),
            keptInRegister(_mm256_set1_epi8(int8_t(0xF0))),
            keptInRegister(_mm256_set1_epi8(int8_t(0xC0))),
            keptInRegister(_mm256_set1_epi8(0x3F)),
            keptInRegister(_mm256_set1_epi8(0x07)),
            keptInRegister(_mm256_set1_epi8(-33))};
}

// The 32 bytes that end n bytes into b, the earlier ones taken from before.
template <int n>
inline __m256i bytesBefore(__m256i b, __m256i beforeAndB) {
    return _mm256_alignr_epi8(b, beforeAndB, 16 - n);
}

// Whether the block b, which follows the block before, holds a fault.
inline bool hasFault(__m256i b, __m256i before, const BlockConstants& k) {
    const __m256i beforeAndB = _mm256_permute2x128_si256(before, b, 0x21);
    const __m256i previous = bytesBefore<1>(b, beforeAndB);
    const __m256i high = _mm256_shuffle_epi8(k.faultByHigh, _mm256_and_si256(_mm256_srli_epi16(previous, 4), k.nibble));
    const __m256i low = _mm256_shuffle_epi8(k.faultByLow, _mm256_and_si256(previous, k.nibble));
    const __m256i next = _mm256_shuffle_epi8(k.faultByNextHigh, _mm256_and_si256(_mm256_srli_epi16(b, 4), k.nibble));
    const __m256i faults = _mm256_and_si256(_mm256_and_si256(high, low), next);
    // Bytes 0xE0 and above two back, 0xF0 and above three back, saturate to
    // 0x80 and more: a continuation is announced here.
    const __m256i third = _mm256_subs_epu8(bytesBefore<2>(b, beforeAndB), k.third);
    const __m256i fourth = _mm256_subs_epu8(bytesBefore<3>(b, beforeAndB), k.fourth);
    const __m256i announced = _mm256_and_si256(_mm256_or_si256(third, fourth), k.topBit);
    const __m256i left = _mm256_xor_si256(faults, announced);
    return !_mm256_testz_si256(left, left);
}

// Whether the last bytes of a well-formed block start a sequence that needs
// bytes of the next block.
inline bool runsOn(__m256i block) {
    const __m256i limits = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, int8_t(0xEF), int8_t(0xDF), int8_t(0xBF));
    const __m256i over = _mm256_subs_epu8(block, limits);
    return !_mm256_testz_si256(over, over);
}

// A 16-bit lane mask from 16 mask bits.
inline __m256i lanesOf(uint32_t bits) {
    const __m256i lane = _mm256_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384,
                                           int16_t(0x8000));
    return _mm256_cmpeq_epi16(_mm256_and_si256(_mm256_set1_epi16(int16_t(bits)), lane), lane);
}

// The units of the 16 positions at p of a well-formed block: each
// position's unit as the start of a 1- to 3-byte sequence, the high
// surrogate at the lanes of highLanes (4-byte leads) and the low one at the
// lanes of lowLanes (the byte after each).  Positions of continuation bytes
// get units that are not kept.  Reads p[0..18).
inline __m256i unitsOfFourByteHalf(const uint8_t* p, uint32_t highLanes, uint32_t lowLanes, const BlockConstants& k) {
    // Sign-extended, a lane's top bits tell an ASCII byte from a lead; the
    // 16-bit shifts below drop the extension and every lead bit that lies
    // above a 2- or 3-byte value.
    const __m256i lead = _mm256_cvtepi8_epi16(load16(p));
    const __m256i low6of1 = _mm256_and_si256(_mm256_cvtepu8_epi16(load16(p + 1)), k.low6);
    const __m256i low6of2 = _mm256_and_si256(_mm256_cvtepu8_epi16(load16(p + 2)), k.low6);
    const __m256i joined = _mm256_or_si256(_mm256_slli_epi16(lead, 6), low6of1);
    const __m256i value3 = _mm256_or_si256(_mm256_slli_epi16(joined, 6), low6of2);
    // As signed lanes, leads E0..FF lie above -33 and C0..DF not; ASCII lanes
    // take their byte in the second blend whatever the first gave them.
    __m256i units = _mm256_blendv_epi8(_mm256_and_si256(joined, _mm256_set1_epi16(0x7FF)), value3,
                                       _mm256_cmpgt_epi16(lead, _mm256_set1_epi16(-33)));
    units = _mm256_blendv_epi8(lead, units, lead);
    // (value - 0x10000) >> 10 is (value >> 10) - 0x40; at the byte after the
    // lead, value3 holds the low ten bits of the value.
    const __m256i top = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(joined, 2), _mm256_set1_epi16(0x7FC)),
                                        _mm256_srli_epi16(low6of2, 4));
    const __m256i high = _mm256_or_si256(_mm256_set1_epi16(int16_t(0xD800)),
                                         _mm256_and_si256(_mm256_sub_epi16(top, _mm256_set1_epi16(0x40)), _mm256_set1_epi16(0x3FF)));
    const __m256i low = _mm256_or_si256(_mm256_set1_epi16(int16_t(0xDC00)), _mm256_and_si256(value3, _mm256_set1_epi16(0x3FF)));
    units = _mm256_blendv_epi8(units, high, lanesOf(highLanes));
    return _mm256_blendv_epi8(units, low, lanesOf(lowLanes));
}

// A well-formed block with 4-byte sequences (lead4 marks their leads).
template <bool bigEndian>
inline uint32_t packFourByteBlock(const uint8_t* p, uint32_t lead4, uint32_t keep, uint16_t* dst, const BlockConstants& k) {
    const uint32_t lows = lead4 << 1;
    const __m256i units0 = unitsOfFourByteHalf(p, lead4 & 0xFFFF, lows & 0xFFFF, k);
    const __m256i units1 = unitsOfFourByteHalf(p + 16, lead4 >> 16, lows >> 16, k);
    return packGroups<bigEndian>(_mm256_castsi256_si128(units0), _mm256_extracti128_si256(units0, 1),
                                 _mm256_castsi256_si128(units1), _mm256_extracti128_si256(units1, 1), keep, dst);
}

// A well-formed block of 1- to 3-byte sequences b at p: each position's
// unit as the start of a sequence, built as its low and its high byte.  The
// 16-bit shifts move bits between neighbouring bytes; the masks keep each
// byte's own.  Reads p[0..34).
template <bool bigEndian>
inline uint32_t packBlock(const uint8_t* p, __m256i b, uint32_t keep, uint16_t* dst, const BlockConstants& k) {
    const __m256i n1 = load32(p + 1), n2 = load32(p + 2);
    const __m256i low2 = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b, 6), k.top2), _mm256_and_si256(n1, k.low6));
    const __m256i low3 = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(n1, 6), k.top2), _mm256_and_si256(n2, k.low6));
    const __m256i high2 = _mm256_and_si256(_mm256_srli_epi16(b, 2), k.low3);
    const __m256i high3 =
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(b, 4), k.highNibble), _mm256_and_si256(_mm256_srli_epi16(n1, 2), k.nibble));
    // As signed bytes, leads E0..FF lie above -33 and C0..DF not; ASCII
    // positions (top bit clear) take their byte and a zero high byte.
    const __m256i lead3 = _mm256_cmpgt_epi8(b, k.belowLead3);
    const __m256i low = _mm256_blendv_epi8(b, _mm256_blendv_epi8(low2, low3, lead3), b);
    const __m256i high = _mm256_blendv_epi8(_mm256_setzero_si256(), _mm256_blendv_epi8(high2, high3, lead3), b);
    // Interleaved within 128-bit lanes: first positions 0-7 and 16-23,
    // second 8-15 and 24-31.
    const __m256i first = _mm256_unpacklo_epi8(low, high), second = _mm256_unpackhi_epi8(low, high);
    return packGroups<bigEndian>(_mm256_castsi256_si128(first), _mm256_castsi256_si128(second),
                                 _mm256_extracti128_si256(first, 1), _mm256_extracti128_si256(second, 1), keep, dst);
}

// Bytes of the sequence a lead byte of a well-formed block starts.
inline uint32_t sequenceLength(uint8_t lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

}  // namespace

// Converts well-formed text in 32-byte blocks from src[in], the blocks at
// fixed steps so that no block's place waits on the one before.  In a block
// the sequence starts are the bytes that are not continuation bytes.  A
// block with a fault, a 4-byte lead in a block's last byte (its low
// surrogate would fall into the next block), a short source or a full
// destination end the run, and in and out are left after the last sequence
// converted.  The sequence that runs from the last converted block into the
// next one was converted with it but is only known to be well-formed with
// the next block: when that one is not converted, it is taken back.
template <bool bigEndian>
void convertWellFormedBlocks(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity, uint32_t& in,
                             uint32_t& out) {
    if (srcLen - in < kBlockReach || dstCapacity - out < 32) return;
    const uint8_t* const begin = src + in;
    const uint8_t* const srcEnd = src + srcLen;
    const uint8_t* const lastBlock = srcEnd - kBlockReach;
    const uint8_t* p = begin;
    uint16_t* q = dst + out;
    uint16_t* const dstEnd = dst + dstCapacity;
    uint16_t* const lastOut = dstEnd - 32;
    const BlockConstants k = blockConstants();
    __m256i before = _mm256_setzero_si256();  // ASCII stands in for what precedes the run
    do {
        const __m256i b = load32(p);
        const uint32_t top = bitPlane32<0>(b);
        if (top == 0) {
            if (runsOn(before)) break;
            widenAscii32<bigEndian>(b, q);
            p += 32, q += 32;
            while (srcEnd - p >= 64 && dstEnd - q >= 64) {
                const __m256i b0 = load32(p), b1 = load32(p + 32);
                if (!_mm256_testz_si256(_mm256_or_si256(b0, b1), _mm256_set1_epi8(int8_t(0x80)))) break;
                widenAscii32<bigEndian>(b0, q);
                widenAscii32<bigEndian>(b1, q + 32);
                p += 64, q += 64;
            }
            before = _mm256_setzero_si256();
            continue;
        }
        if (hasFault(b, before, k)) break;
        const uint32_t keep = ~(top & ~bitPlane32<1>(b));  // the bytes that are not continuations
        const uint32_t lead4 = bitsOf(_mm256_cmpeq_epi8(_mm256_max_epu8(b, k.highNibble), b));
        if (lead4 == 0) {
            q += packBlock<bigEndian>(p, b, keep, q, k);
        } else {
            if ((lead4 >> 31) != 0) break;
            q += packFourByteBlock<bigEndian>(p, lead4, keep | lead4 << 1, q, k);
        }
        before = b;
        p += 32;
    } while (p <= lastBlock && q <= lastOut);
    if (p != begin) {
        // A sequence that runs on starts in the last three bytes (a 4-byte
        // one at most two continuations back; none starts in the last byte).
        const uint8_t* lead = p - 1;
        for (int back = 0; back < 2 && utf::isContinuationByte(*lead); ++back) --lead;
        if (lead + sequenceLength(*lead) > p) {
            q -= *lead >= 0xF0 ? 2 : 1;
            p = lead;
        }
    }
    in = uint32_t(p - src), out = uint32_t(q - dst);
}

template void convertWellFormedBlocks<false>(const uint8_t*, uint32_t, uint16_t*, uint32_t, uint32_t&, uint32_t&);
template void convertWellFormedBlocks<true>(const uint8_t*, uint32_t, uint16_t*, uint32_t, uint32_t&, uint32_t&);

}  // namespace olk::kernels::avx2
