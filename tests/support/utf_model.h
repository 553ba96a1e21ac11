// A plain, sequence-at-a-time model of the UTF-8 <-> UTF-16 conversions, for
// differential checks of the library (tests and the fuzz target share it).
#pragma once

#include <cstdint>
#include <vector>

namespace olktest {

struct ModelResult {
    uint32_t consumed = 0;
    std::vector<uint16_t> units;  // as stored: byte-swapped when big-endian
    std::vector<uint8_t> bytes;
};

inline uint16_t swap16(uint16_t u) { return uint16_t((u << 8) | (u >> 8)); }

// Value and length of the sequence at s[0..n): shortest-form sequences of one
// to four bytes up to U+10FFFF, encoded surrogates included.  Malformed
// gives the lead byte and length 1.
inline void modelDecode(const uint8_t* s, uint32_t n, uint32_t& value, uint32_t& length) {
    static const uint32_t kLargest[4] = {0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
    value = s[0];
    length = 1;
    uint32_t k = 0;
    while (k < 8 && (s[0] & (0x80u >> k))) ++k;  // leading one bits
    if (k < 2 || k > 4 || k > n) return;
    k -= 1;
    uint32_t v = s[0] & (0x7Fu >> (k + 1));
    for (uint32_t j = 1; j <= k; ++j) {
        if ((s[j] & 0xC0) != 0x80) return;
        v = v << 6 | (s[j] & 0x3F);
    }
    if (v > kLargest[k] || v <= kLargest[k - 1]) return;
    value = v;
    length = k + 1;
}

inline ModelResult modelUtf8To16(const uint8_t* s, uint32_t n, uint32_t capacity, bool bigEndian) {
    ModelResult r;
    while (r.consumed < n) {
        uint32_t v, len;
        modelDecode(s + r.consumed, n - r.consumed, v, len);
        std::vector<uint16_t> out;
        if (v <= 0xFFFF) {
            out.push_back(uint16_t(v));
        } else {
            out.push_back(uint16_t(0xD800 + (((v - 0x10000) >> 10) & 0x3FF)));
            out.push_back(uint16_t(0xDC00 + (v & 0x3FF)));
        }
        if (r.units.size() + out.size() > capacity) break;
        for (uint16_t u : out) r.units.push_back(bigEndian ? swap16(u) : u);
        r.consumed += len;
    }
    return r;
}

inline ModelResult modelUtf16To8(const uint16_t* s, uint32_t n, uint32_t capacity, bool bigEndian) {
    ModelResult r;
    auto unitAt = [&](uint32_t i) { return bigEndian ? swap16(s[i]) : s[i]; };
    while (r.consumed < n) {
        uint32_t v = unitAt(r.consumed), used = 1;
        if (v >= 0xD800 && v <= 0xDBFF && r.consumed + 1 < n) {
            const uint32_t next = unitAt(r.consumed + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) v = ((v & 0x3FF) << 10 | (next & 0x3FF)) + 0x10000, used = 2;
        }
        std::vector<uint8_t> out;
        if (v < 0x80) {
            out = {uint8_t(v)};
        } else if (v < 0x800) {
            out = {uint8_t(0xC0 | v >> 6), uint8_t(0x80 | (v & 0x3F))};
        } else if (v < 0x10000) {
            out = {uint8_t(0xE0 | v >> 12), uint8_t(0x80 | (v >> 6 & 0x3F)), uint8_t(0x80 | (v & 0x3F))};
        } else {
            out = {uint8_t(0xF0 | v >> 18), uint8_t(0x80 | (v >> 12 & 0x3F)), uint8_t(0x80 | (v >> 6 & 0x3F)),
                   uint8_t(0x80 | (v & 0x3F))};
        }
        if (r.bytes.size() + out.size() > capacity) break;
        r.bytes.insert(r.bytes.end(), out.begin(), out.end());
        r.consumed += used;
    }
    return r;
}

}  // namespace olktest
