/*
 * Finds the first or last source byte that belongs to a byte set, choosing among three strategies
 * by size. Both entry points reject an empty source or set, send sources under 16 bytes to a
 * nested loop over the set, and then split on set size between a 256-entry table and vector
 * compares. The vector routines step through whole 16-byte blocks and leave the remainder to the
 * list loop, so no load passes either end of the source. Nothing is kept between calls; each table
 * or broadcast set is built for one search.
 */
#include "kernels/find_any_general.h"

#include <immintrin.h>

#include <cstring>

namespace olk::kernels {
namespace {

// The general path's design values: sources shorter than one vector are
// walked byte by byte against the set list, sets of this many bytes or more
// go through the membership table, smaller ones through one broadcast
// compare per set byte.
constexpr int32_t kShortSource = 16;
constexpr int32_t kTableSetMin = 10;
// Sizes the broadcast array from the table threshold, so the largest set that skips the table (9
// bytes) exactly fills it. Moving the threshold moves both together.
constexpr int kBroadcastMax = kTableSetMin - 1;

bool inSetList(uint8_t byte, const uint8_t* set, int32_t setLen) {
    for (int32_t k = 0; k < setLen; ++k)
        if (set[k] == byte) return true;
    return false;
}

int32_t firstInList(const uint8_t* src, int32_t from, int32_t to, const uint8_t* set, int32_t setLen) {
    for (int32_t i = from; i < to; ++i)
        if (inSetList(src[i], set, setLen)) return i;
    return -1;
}

int32_t lastInList(const uint8_t* src, int32_t from, int32_t to, const uint8_t* set, int32_t setLen) {
    for (int32_t i = to - 1; i >= from; --i)
        if (inSetList(src[i], set, setLen)) return i;
    return -1;
}

struct MembershipTable {
    uint8_t member[256];

    MembershipTable(const uint8_t* set, int32_t setLen) {
        std::memset(member, 0, sizeof member);
        // A duplicate set byte merely stores 1 again, so the set needs no prior cleaning.
        for (int32_t k = 0; k < setLen; ++k) member[set[k]] = 1;
    }
};

int32_t firstInTable(const uint8_t* src, int32_t len, const MembershipTable& table) {
    for (int32_t i = 0; i < len; ++i)
        if (table.member[src[i]]) return i;
    return -1;
}

int32_t lastInTable(const uint8_t* src, int32_t len, const MembershipTable& table) {
    for (int32_t i = len - 1; i >= 0; --i)
        if (table.member[src[i]]) return i;
    return -1;
}

// Each set byte repeated over a whole vector; a block's member lanes are the
// OR of its compares with every one of them.
struct BroadcastSet {
    __m128i value[kBroadcastMax];
    int count;

    BroadcastSet(const uint8_t* set, int32_t setLen) : value(), count(static_cast<int>(setLen)) {
        for (int k = 0; k < count; ++k) value[k] = _mm_set1_epi8(static_cast<char>(set[k]));
    }
    unsigned memberLanes(const uint8_t* p) const {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Slot 0 is read without a test, so count must be at least 1; the entry points return
        // before this for an empty set.
        __m128i hits = _mm_cmpeq_epi8(block, value[0]);
        // Stops at count because the unused slots hold zero and would otherwise report zero bytes
        // of the source as members.
        for (int k = 1; k < count; ++k) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, value[k]));
        return static_cast<unsigned>(_mm_movemask_epi8(hits));
    }
};

int32_t firstByBroadcast(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    const BroadcastSet members(set, setLen);
    // Rounds down to a multiple of 16: for len 37 the blocks cover 0 to 31 and the list loop takes
    // 32 to 36.
    const int32_t fullEnd = len & ~15;
    for (int32_t i = 0; i < fullEnd; i += 16) {
        unsigned lanes = members.memberLanes(src + i);
        if (lanes != 0) return i + __builtin_ctz(lanes);
    }
    return firstInList(src, fullEnd, len, set, setLen);
}

int32_t lastByBroadcast(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    const BroadcastSet members(set, setLen);
    int32_t end = len;
    for (; end >= 16; end -= 16) {
        unsigned lanes = members.memberLanes(src + end - 16);
        // 31 minus the leading zeros is the highest set bit. With end 40 and lanes 0x12, clz is
        // 27, the lane is 4 and the result 24 + 4 = 28.
        if (lanes != 0) return end - 16 + 31 - __builtin_clz(lanes);
    }
    // Blocks were taken from the back, so what remains is the first end bytes, fewer than 16.
    return lastInList(src, 0, end, set, setLen);
}

}  // namespace

int32_t findAnyGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    if (len == 0 || setLen == 0) return -1;
    if (len < kShortSource) return firstInList(src, 0, len, set, setLen);
    if (setLen >= kTableSetMin) return firstInTable(src, len, MembershipTable(set, setLen));
    return firstByBroadcast(src, len, set, setLen);
}

int32_t findRevAnyGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    if (len == 0 || setLen == 0) return -1;
    if (len < kShortSource) return lastInList(src, 0, len, set, setLen);
    if (setLen >= kTableSetMin) return lastInTable(src, len, MembershipTable(set, setLen));
    return lastByBroadcast(src, len, set, setLen);
}

}  // namespace olk::kernels
