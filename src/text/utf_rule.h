// The per-sequence rules of the UTF-8 / UTF-16 conversions.  Malformed UTF-8
// decodes to its lead byte (U+0080..U+00FF) with length 1 (unicode/utf8.h
// says what is well-formed), and every UTF-16 unit that is not half of a
// surrogate pair encodes by itself, so every input converts.  So no byte
// ever becomes part of a character it does not spell: the UTF-16 result
// converts to UTF-8 and back unchanged, and well-formed input comes back as
// it was.
#pragma once

#include <cstdint>

#include "kernels/target.h"
#include "unicode/utf8.h"

namespace olk::utf {

inline constexpr uint8_t utf8LeadMarker[4] = {0x00, 0xC0, 0xE0, 0xF0};

// This header is compiled into code built with and without AVX2: the
// functions live in the namespace of the including file's instruction set,
// so an out-of-line copy made for one never serves the other.
inline namespace OLK_TARGET_NAMESPACE {

inline uint16_t highSurrogateOf(uint32_t value) { return uint16_t(0xD800 + (((value - 0x10000) >> 10) & 0x3FF)); }
inline uint16_t lowSurrogateOf(uint32_t value) { return uint16_t(0xDC00 + (value & 0x3FF)); }

inline bool isHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool isLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

inline uint16_t byteSwapped(uint16_t unit) { return uint16_t((unit >> 8) | (unit << 8)); }

// A code point (or a single unit standing for itself) to be written as UTF-8.
struct Encodable {
    uint32_t value;
    uint32_t units;  // 1, or 2 for a surrogate pair
};

inline Encodable nextUtf16Item(const uint16_t* src, uint32_t available, bool bigEndian) {
    const uint32_t first = bigEndian ? byteSwapped(src[0]) : src[0];
    if (isHighSurrogate(first) && available > 1) {
        const uint32_t second = bigEndian ? byteSwapped(src[1]) : src[1];
        if (isLowSurrogate(second)) return {(((first & 0x3FF) << 10) | (second & 0x3FF)) + 0x10000, 2};
    }
    return {first, 1};
}

inline uint32_t utf8BytesFor(uint32_t value) { return shortestContinuationCount(value) + 1; }

// Writes value in n = utf8BytesFor(value) bytes (1 to 4).
inline void encodeUtf8(uint32_t value, uint32_t n, uint8_t* dst) {
    for (uint32_t j = n - 1; j > 0; --j) {
        dst[j] = uint8_t(0x80 | (value & 0x3F));
        value >>= 6;
    }
    dst[0] = uint8_t(utf8LeadMarker[n - 1] | value);
}

// One step of the rule from src[in] to dst[out]: converts one sequence and
// advances in and out, or returns false, changing nothing, when the source
// is used up or the sequence's units do not fit.
template <bool bigEndian>
inline bool utf8ToUtf16Step(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity, uint32_t& in,
                            uint32_t& out) {
    if (in == srcLen) return false;
    const Decoded d = decodeUtf8OrLeadByte(src + in, srcLen - in);
    if (d.value <= 0xFFFF) {
        if (out == dstCapacity) return false;
        dst[out++] = bigEndian ? byteSwapped(uint16_t(d.value)) : uint16_t(d.value);
    } else {
        if (dstCapacity - out < 2) return false;
        const uint16_t high = highSurrogateOf(d.value), low = lowSurrogateOf(d.value);
        dst[out++] = bigEndian ? byteSwapped(high) : high;
        dst[out++] = bigEndian ? byteSwapped(low) : low;
    }
    in += d.length;
    return true;
}

// The rule applied until the source is used up or the next sequence (or
// pair) does not fit.
template <bool bigEndian>
inline void utf8ToUtf16ByRule(const uint8_t* src, uint32_t srcLen, uint16_t* dst, uint32_t dstCapacity, uint32_t& in,
                              uint32_t& out) {
    while (utf8ToUtf16Step<bigEndian>(src, srcLen, dst, dstCapacity, in, out)) {
    }
}

template <bool bigEndian>
inline void utf16ToUtf8ByRule(const uint16_t* src, uint32_t srcLen, uint8_t* dst, uint32_t dstCapacity, uint32_t& in,
                              uint32_t& out) {
    while (in < srcLen) {
        const Encodable e = nextUtf16Item(src + in, srcLen - in, bigEndian);
        const uint32_t bytes = utf8BytesFor(e.value);
        if (dstCapacity - out < bytes) return;
        encodeUtf8(e.value, bytes, dst + out);
        in += e.units;
        out += bytes;
    }
}

}  // namespace OLK_TARGET_NAMESPACE
}  // namespace olk::utf
