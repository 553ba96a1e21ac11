/*
 * Searches for the first or last source byte found in a set of up to 80 bytes, using the SSE4.2
 * string compare. The set is loaded into registers once, and each source block is then compared
 * with every chunk of it, the lowest or highest matching lane winning. The forward search ends
 * with a partial block at the back of the source, the reverse search with one at the front.
 */
#include "kernels/find_any_sse42.h"

#include <immintrin.h>

#include "kernels/partial_load.h"

namespace olk::kernels {
namespace {

constexpr int kFirstMember = _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY | _SIDD_LEAST_SIGNIFICANT;
constexpr int kLastMember = _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY | _SIDD_MOST_SIGNIFICANT;
constexpr int kNoLane = 16;

// The set in registers: full chunks of 16 bytes and a last one of lastLength.
template <int Chunks>
struct PackedSet {
    __m128i chunk[Chunks];
    int lastLength;

    // Expects setLen above 16 * (Chunks - 1) and at most 16 * Chunks. For 37 set bytes Chunks is 3
    // and lastLength 5.
    PackedSet(const uint8_t* set, int32_t setLen) : lastLength(setLen - 16 * (Chunks - 1)) {
        for (int c = 0; c < Chunks - 1; ++c) chunk[c] = load16(set + 16 * c);
        chunk[Chunks - 1] = loadChunk(set + 16 * (Chunks - 1), lastLength);
    }
    int lengthOf(int c) const { return c == Chunks - 1 ? lastLength : 16; }
};

// Lowest lane below blockLen holding a set member, else kNoLane.
template <int Chunks>
int firstMemberLane(const PackedSet<Chunks>& set, __m128i block, int blockLen) {
    int lane = kNoLane;
    for (int c = 0; c < Chunks; ++c) {
        // The instruction yields 16 when nothing matches, which is above every real lane, so the
        // minimum needs no special case. Explicit lengths let zero bytes count as ordinary data in
        // both operands.
        int found = _mm_cmpestri(set.chunk[c], set.lengthOf(c), block, blockLen, kFirstMember);
        lane = found < lane ? found : lane;
    }
    return lane;
}

// Highest such lane.  XOR with 16 turns "none" into 0 and lanes into 16..31,
// so the maximum over the chunks picks the highest real lane.
template <int Chunks>
int lastMemberLane(const PackedSet<Chunks>& set, __m128i block, int blockLen) {
    int flipped = 0;
    for (int c = 0; c < Chunks; ++c) {
        int found = _mm_cmpestri(set.chunk[c], set.lengthOf(c), block, blockLen, kLastMember) ^ kNoLane;
        flipped = found > flipped ? found : flipped;
    }
    // Undoes the flip: lane 5 was held as 21 and comes back as 5, while 0 becomes kNoLane.
    return flipped ^ kNoLane;
}

}  // namespace

template <int Chunks>
int32_t findAnyPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    const PackedSet<Chunks> members(set, setLen);
    const int32_t fullEnd = len & ~15;
    for (int32_t i = 0; i < fullEnd; i += 16) {
        int lane = firstMemberLane(members, load16(src + i), 16);
        if (lane != kNoLane) return i + lane;
    }
    const int tail = len & 15;
    if (tail == 0) return -1;
    // Lane 0 must hold the byte at fullEnd, since the lane is added to it below. For len 37, tail
    // is 5 and a hit in lane 2 gives 34.
    const __m128i block = len >= 16 ? loadLastBytes(src + len, tail) : loadPartial(src, tail);
    const int lane = firstMemberLane(members, block, tail);
    return lane != kNoLane ? fullEnd + lane : -1;
}

template <int Chunks>
int32_t findRevAnyPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    const PackedSet<Chunks> members(set, setLen);
    int32_t end = len;
    for (; end >= 16; end -= 16) {
        int lane = lastMemberLane(members, load16(src + end - 16), 16);
        if (lane != kNoLane) return end - 16 + lane;
    }
    if (end == 0) return -1;
    // With 16 or more source bytes a full load from the start stays in bounds. Passing end as the
    // block length hides the upper lanes, which were already searched.
    const __m128i block = len >= 16 ? load16(src) : loadPartial(src, end);
    const int lane = lastMemberLane(members, block, end);
    return lane != kNoLane ? lane : -1;
}

#define OLK_INSTANTIATE_PACKED_FIND(chunks)                                                      \
    template int32_t findAnyPacked<chunks>(const uint8_t*, int32_t, const uint8_t*, int32_t); \
    template int32_t findRevAnyPacked<chunks>(const uint8_t*, int32_t, const uint8_t*, int32_t);
// The template bodies are visible only in this source file, so each chunk count that callers use
// has to be instantiated here.
OLK_INSTANTIATE_PACKED_FIND(1)
OLK_INSTANTIATE_PACKED_FIND(2)
OLK_INSTANTIATE_PACKED_FIND(3)
OLK_INSTANTIATE_PACKED_FIND(4)
OLK_INSTANTIATE_PACKED_FIND(5)
#undef OLK_INSTANTIATE_PACKED_FIND

}  // namespace olk::kernels
