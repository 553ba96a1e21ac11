#include "kernels/trim_general.h"

#include <immintrin.h>

#include <cstring>

#include "kernels/vector_io.h"

namespace olk::kernels {
namespace {

__m128i broadcast(uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); }

struct SingleByte {
    uint8_t value;
    bool contains(uint8_t byte) const { return byte == value; }
};

// Up to 16 set bytes in the lanes of one vector.  The set is loaded as its
// first and its last half-width piece, which overlap for shorter sets, so
// every lane in laneMask holds a set byte.
struct PackedLanes {
    __m128i lanes;
    unsigned laneMask;

    static PackedLanes of32(const uint8_t* set, int32_t setLen) {
        const uint32_t bytes = loadScalar<uint16_t>(set) | uint32_t{loadScalar<uint16_t>(set + setLen - 2)} << 16;
        return {_mm_cvtsi32_si128(static_cast<int>(bytes)), 0xFu};
    }
    static PackedLanes of64(const uint8_t* set, int32_t setLen) {
        const uint64_t bytes = loadScalar<uint32_t>(set) | uint64_t{loadScalar<uint32_t>(set + setLen - 4)} << 32;
        return {_mm_cvtsi64_si128(static_cast<long long>(bytes)), 0xFFu};
    }
    static PackedLanes of128(const uint8_t* set, int32_t setLen) {
        const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(set));
        const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(set + setLen - 8));
        return {_mm_unpacklo_epi64(low, high), 0xFFFFu};
    }
    bool contains(uint8_t byte) const {
        return (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(broadcast(byte), lanes))) & laneMask) != 0;
    }
};

// A set of more than 16 bytes walked in chunks of Width bytes; the last chunk
// is the one that ends at the set's last byte.
template <int Width>
struct ChunkedSet {
    const uint8_t* set;
    int32_t length;

    static __m128i chunkAt(const uint8_t* p) {
        if constexpr (Width == 8)
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        else
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static bool anyLane(__m128i equal) {
        constexpr unsigned kWidthMask = (1u << Width) - 1;
        return (static_cast<unsigned>(_mm_movemask_epi8(equal)) & kWidthMask) != 0;
    }
    bool contains(uint8_t byte) const {
        const __m128i probe = broadcast(byte);
        for (int32_t k = 0; k + Width < length; k += Width)
            if (anyLane(_mm_cmpeq_epi8(probe, chunkAt(set + k)))) return true;
        return anyLane(_mm_cmpeq_epi8(probe, chunkAt(set + length - Width)));
    }
};

template <class Scan>
int32_t withSetTest(const uint8_t* set, int32_t setLen, int32_t wideChunksFrom, Scan scan) {
    if (setLen == 1) return scan(SingleByte{set[0]});
    if (setLen <= 4) return scan(PackedLanes::of32(set, setLen));
    if (setLen <= 8) return scan(PackedLanes::of64(set, setLen));
    if (setLen <= 16) return scan(PackedLanes::of128(set, setLen));
    if (setLen < wideChunksFrom) return scan(ChunkedSet<8>{set, setLen});
    return scan(ChunkedSet<16>{set, setLen});
}

void copyBytes(const uint8_t* src, uint8_t* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i];
}

}  // namespace

int32_t keptStartGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen,
                         int32_t wideChunksFrom) {
    return withSetTest(set, setLen, wideChunksFrom, [&](const auto& members) {
        for (int32_t i = 0; i < len; ++i)
            if (!members.contains(src[i])) return i;
        return len;
    });
}

int32_t keptEndGeneral(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen,
                       int32_t wideChunksFrom) {
    return withSetTest(set, setLen, wideChunksFrom, [&](const auto& members) {
        for (int32_t end = len; end > 0; --end)
            if (!members.contains(src[end - 1])) return end;
        return int32_t{0};
    });
}

void copyKeptGeneral(const uint8_t* src, uint8_t* dst, int32_t n) {
    if (n < 16) return copyBytes(src, dst, n);
    const int32_t toBoundary = 16 - static_cast<int32_t>(reinterpret_cast<uintptr_t>(dst) & 15);
    // The aligned steps below re-read source bytes [toBoundary, 16).  When the
    // source lies less than 16 bytes after the destination in one buffer, an
    // unaligned 16-byte head store would overwrite them first, so the head is
    // copied byte by byte instead.
    const uintptr_t sourceAhead = reinterpret_cast<uintptr_t>(src) - reinterpret_cast<uintptr_t>(dst);
    if (sourceAhead != 0 && sourceAhead < 16)
        copyBytes(src, dst, toBoundary);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), load16(src));
    int32_t i = toBoundary;
    for (; n - i >= 48; i += 48) {
        const __m128i a = load16(src + i), b = load16(src + i + 16), c = load16(src + i + 32);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), a);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
        _mm_store_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
    }
    for (; n - i >= 16; i += 16) _mm_store_si128(reinterpret_cast<__m128i*>(dst + i), load16(src + i));
    copyBytes(src + i, dst + i, n - i);
}

}  // namespace olk::kernels
