// The three string hashes over 8-bit and 16-bit units.
#include <cstdint>

#include "exports.h"
#include "kernels/hash.h"

namespace {

template <class Unit>
OlkResult checkHashArguments(const Unit* src, int32_t len, const uint32_t* hash) {
    if (src == nullptr || hash == nullptr) return olkResultNullPtr;
    if (len < 0) return olkResultNegativeLength;
    return olkResultOk;
}

// The step h = (h << 1) ^ c unrolls to the XOR of c(i) << (n - 1 - i).  A
// unit shifted by 32 or more leaves the result, so only the last 32 count,
// and their terms are independent of each other.
uint32_t shiftXorHashUnits(const uint16_t* src, uint32_t len) {
    const uint32_t count = len > 32 ? 32 : len;
    const uint16_t* last = src + (len - count);
    uint32_t h = 0;
    for (uint32_t i = 0; i < count; ++i) h ^= uint32_t(last[i]) << (count - 1 - i);
    return h;
}

// h = h * 31 + c, four units per round so that one multiplication by 31^4
// carries the running value and the unit terms are computed beside it.
template <class Unit>
uint32_t times31Hash(const Unit* src, uint32_t len) {
    constexpr uint32_t k31p2 = 31u * 31u, k31p3 = k31p2 * 31u, k31p4 = k31p3 * 31u;
    uint32_t h = 0;
    uint32_t i = 0;
    for (; i + 4 <= len; i += 4)
        h = h * k31p4 + src[i] * k31p3 + src[i + 1] * k31p2 + src[i + 2] * 31u + src[i + 3];
    for (; i < len; ++i) h = h * 31u + src[i];
    return h;
}

// h = (h * 33) ^ c from 5381, ending before the first zero unit.  Four
// units per round share one zero test, which stays off the serial chain.
template <class Unit>
uint32_t times33XorHash(const Unit* src, uint32_t len) {
    uint32_t h = 5381;
    uint32_t i = 0;
    for (; i + 4 <= len; i += 4) {
        const uint32_t c0 = src[i], c1 = src[i + 1], c2 = src[i + 2], c3 = src[i + 3];
        if (c0 == 0 || c1 == 0 || c2 == 0 || c3 == 0) break;
        h = (((((((h * 33u) ^ c0) * 33u) ^ c1) * 33u) ^ c2) * 33u) ^ c3;
    }
    for (; i < len && src[i] != 0; ++i) h = (h * 33u) ^ src[i];
    return h;
}

template <class Unit, uint32_t (*formula)(const Unit*, uint32_t)>
OlkResult hashEntry(const Unit* src, int32_t len, uint32_t* hash) {
    const OlkResult status = checkHashArguments(src, len, hash);
    if (status == olkResultOk) *hash = formula(src, uint32_t(len));
    return status;
}

}  // namespace

OlkResult olk::olksHash_8u32u(const uint8_t* src, int32_t len, uint32_t* hash) {
    return hashEntry<uint8_t, kernels::shiftXorHashBytes>(src, len, hash);
}

OlkResult olk::olksHash_16u32u(const uint16_t* src, int32_t len, uint32_t* hash) {
    return hashEntry<uint16_t, shiftXorHashUnits>(src, len, hash);
}

OlkResult olk::olksHashSJ2_8u32u(const uint8_t* src, int32_t len, uint32_t* hash) {
    return hashEntry<uint8_t, times31Hash<uint8_t>>(src, len, hash);
}

OlkResult olk::olksHashSJ2_16u32u(const uint16_t* src, int32_t len, uint32_t* hash) {
    return hashEntry<uint16_t, times31Hash<uint16_t>>(src, len, hash);
}

OlkResult olk::olksHashMSCS_8u32u(const uint8_t* src, int32_t len, uint32_t* hash) {
    return hashEntry<uint8_t, times33XorHash<uint8_t>>(src, len, hash);
}

OlkResult olk::olksHashMSCS_16u32u(const uint16_t* src, int32_t len, uint32_t* hash) {
    return hashEntry<uint16_t, times33XorHash<uint16_t>>(src, len, hash);
}
