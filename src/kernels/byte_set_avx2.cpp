// The set search with nibble-indexed shuffles, 32 bytes per step, or with
// plain compares for sets of up to kFewMembersMax values.
#include <immintrin.h>

#include "kernels/byte_set.h"
#include "kernels/group_scan_avx2.h"
#include "kernels/short_scan.h"
#include "kernels/vector_io.h"

namespace olk::kernels::avx2 {
namespace {

alignas(16) constexpr uint8_t kBitOfRow[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};

// Membership by the rows: the row of a byte's low nibble, from the half its
// top bit selects (a shuffle yields 0 for a control byte with the top bit
// set, so each half answers only for its own bytes), tested at the bit
// that bits 4..6 of the byte select.
struct RowTest {
    __m256i below, above, bitOfRow, lowNibbles;
    explicit RowTest(const ByteSetTable& table)
        : below(_mm256_broadcastsi128_si256(load16(table.rows))),
          above(_mm256_broadcastsi128_si256(load16(table.rows + 16))),
          bitOfRow(_mm256_broadcastsi128_si256(load16(kBitOfRow))),
          lowNibbles(_mm256_set1_epi8(0x0F)) {}
    __m256i members(__m256i bytes) const {
        const __m256i row = _mm256_or_si256(_mm256_shuffle_epi8(below, bytes),
                                            _mm256_shuffle_epi8(above, _mm256_xor_si256(bytes, _mm256_set1_epi8(-128))));
        const __m256i bit = _mm256_shuffle_epi8(bitOfRow, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowNibbles));
        return _mm256_cmpeq_epi8(_mm256_and_si256(row, bit), bit);
    }
    __m128i members(__m128i bytes) const {
        const __m128i row = _mm_or_si128(_mm_shuffle_epi8(_mm256_castsi256_si128(below), bytes),
                                         _mm_shuffle_epi8(_mm256_castsi256_si128(above),
                                                          _mm_xor_si128(bytes, _mm_set1_epi8(-128))));
        const __m128i bit = _mm_shuffle_epi8(_mm256_castsi256_si128(bitOfRow),
                                             _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F)));
        return _mm_cmpeq_epi8(_mm_and_si128(row, bit), bit);
    }
};

// Membership by compares with Count listed values.
template <int Count>
struct FewTest {
    __m256i value[Count];
    explicit FewTest(const ByteSetTable& table) : FewTest(table.few) {}
    explicit FewTest(const uint8_t* values) {
        for (int i = 0; i < Count; ++i) value[i] = _mm256_set1_epi8(static_cast<char>(values[i]));
    }
    __m256i members(__m256i bytes) const {
        __m256i hits = _mm256_cmpeq_epi8(bytes, value[0]);
        for (int i = 1; i < Count; ++i) hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(bytes, value[i]));
        return hits;
    }
    __m128i members(__m128i bytes) const {
        __m128i hits = _mm_cmpeq_epi8(bytes, _mm256_castsi256_si128(value[0]));
        for (int i = 1; i < Count; ++i) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm256_castsi256_si128(value[i])));
        return hits;
    }
};

// Membership by compares with a list of up to kListMax values, each
// broadcast where it is used: for short sources, where preparing a table
// would cost more than the search.
struct ListTest {
    const uint8_t* values;
    int count;
    __m256i members(__m256i bytes) const {
        __m256i hits = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(values[0])));
        for (int i = 1; i < count; ++i)
            hits = _mm256_or_si256(hits, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(values[i]))));
        return hits;
    }
    __m128i members(__m128i bytes) const {
        __m128i hits = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(values[0])));
        for (int i = 1; i < count; ++i)
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(values[i]))));
        return hits;
    }
};

template <class Test>
inline uint32_t mask32At(const Test& test, const uint8_t* p) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(test.members(load32(p))));
}

// Below 32 bytes: the in-range loads of short_scan.h.
template <class Test>
struct ShortProbe {
    const uint8_t* src;
    const Test& test;
    uint32_t lanes(uint32_t at, uint32_t width) const {
        return laneMask(test.members(loadWidth(src + at, width))) & widthBits(width);
    }
    uint32_t byte(uint32_t at) const { return laneMask(test.members(_mm_cvtsi32_si128(src[at]))) & 1u; }
};

// Below 32 bytes the short probes, up to 64 two vectors (the second ending
// at the end), beyond that the group scan.
template <class Test>
[[gnu::always_inline]] inline int32_t firstWith(const uint8_t* src, int32_t len, const Test& test) {
    const size_t n = static_cast<size_t>(len);
    if (n < 32) return firstIndex(shortMask(len, ShortProbe<Test>{src, test}));
    if (n <= 64) {
        const uint64_t mask = mask32At(test, src) | uint64_t{mask32At(test, src + n - 32)} << (n - 32);
        return firstIndex(mask);
    }
    return firstHit(src, n, [src, &test](size_t at) { return test.members(load32(src + at)); });
}

template <class Test>
[[gnu::always_inline]] inline int32_t lastWith(const uint8_t* src, int32_t len, const Test& test) {
    const size_t n = static_cast<size_t>(len);
    if (n < 32) return lastIndex(shortMask(len, ShortProbe<Test>{src, test}));
    if (n <= 64) {
        const uint64_t mask = mask32At(test, src) | uint64_t{mask32At(test, src + n - 32)} << (n - 32);
        return lastIndex(mask);
    }
    return lastHit(src, n, [src, &test](size_t at) { return test.members(load32(src + at)); });
}

}  // namespace

int32_t findFirstInByteSet(const uint8_t* src, int32_t len, const ByteSetTable& table) {
    switch (table.fewCount) {
        case 1: return firstWith(src, len, FewTest<1>(table));
        case 2: return firstWith(src, len, FewTest<2>(table));
        case 3: return firstWith(src, len, FewTest<3>(table));
        default: return firstWith(src, len, RowTest(table));
    }
}

int32_t findLastInByteSet(const uint8_t* src, int32_t len, const ByteSetTable& table) {
    switch (table.fewCount) {
        case 1: return lastWith(src, len, FewTest<1>(table));
        case 2: return lastWith(src, len, FewTest<2>(table));
        case 3: return lastWith(src, len, FewTest<3>(table));
        default: return lastWith(src, len, RowTest(table));
    }
}

int32_t findFirstOfBytes(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    switch (setLen) {
        case 1: return firstWith(src, len, FewTest<1>(set));
        case 2: return firstWith(src, len, FewTest<2>(set));
        case 3: return firstWith(src, len, FewTest<3>(set));
        default: return firstWith(src, len, ListTest{set, setLen});
    }
}

int32_t findLastOfBytes(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    switch (setLen) {
        case 1: return lastWith(src, len, FewTest<1>(set));
        case 2: return lastWith(src, len, FewTest<2>(set));
        case 3: return lastWith(src, len, FewTest<3>(set));
        default: return lastWith(src, len, ListTest{set, setLen});
    }
}

}  // namespace olk::kernels::avx2
