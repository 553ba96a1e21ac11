// Search for the first or last byte of a string that belongs to a byte set.
#include "core_services.h"
#include "exports.h"
#include "kernels/byte_set.h"
#include "kernels/find_any_general.h"
#include "kernels/find_any_sse42.h"

namespace olk {
namespace {

// Up to this source length the packed string-compare kernels beat preparing
// a shuffle table (measured with bench_set_trim).
constexpr int32_t kPackedBeatsTableUpTo = 128;

// A direct call per chunk count: an indirect call through a table cost
// more than a whole search of a short source.
template <bool kForward>
int32_t searchPacked(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    switch (kernels::packedChunksFor(setLen)) {
        case 1: return kForward ? kernels::findAnyPacked<1>(src, len, set, setLen) : kernels::findRevAnyPacked<1>(src, len, set, setLen);
        case 2: return kForward ? kernels::findAnyPacked<2>(src, len, set, setLen) : kernels::findRevAnyPacked<2>(src, len, set, setLen);
        case 3: return kForward ? kernels::findAnyPacked<3>(src, len, set, setLen) : kernels::findRevAnyPacked<3>(src, len, set, setLen);
        case 4: return kForward ? kernels::findAnyPacked<4>(src, len, set, setLen) : kernels::findRevAnyPacked<4>(src, len, set, setLen);
        default: return kForward ? kernels::findAnyPacked<5>(src, len, set, setLen) : kernels::findRevAnyPacked<5>(src, len, set, setLen);
    }
}

// With AVX2: up to three set bytes, or up to 8 in a source of up to 64
// bytes, are compared directly; other short sources go
// to the packed string-compare kernels when the core library reports them
// and the set has at most 80 bytes; everything else to the shuffle-table
// kernel.  Without AVX2: the packed kernels for sets of up to 80 bytes when
// the core library reports them, the general path for the rest.  The
// feature is asked only where a packed kernel could serve the set.
template <bool kForward>
int32_t searchSet(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen) {
    const bool packedCouldServe = setLen <= kernels::kPackedFindSetMax;
    if (kernels::activeIsa() == kernels::Isa::Avx2) {
        if (len == 0 || setLen == 0) return -1;
        if (setLen <= kernels::kFewMembersMax || (len <= kernels::kListSourceMax && setLen <= kernels::kListMax))
            return kForward ? kernels::avx2::findFirstOfBytes(src, len, set, setLen)
                            : kernels::avx2::findLastOfBytes(src, len, set, setLen);
        if (len <= kPackedBeatsTableUpTo && packedCouldServe && hasPackedStringCompare())
            return searchPacked<kForward>(src, len, set, setLen);
        kernels::ByteSetTable table;
        kernels::prepareByteSetTableFromBytes(set, setLen, &table);
        return kForward ? kernels::avx2::findFirstInByteSet(src, len, table)
                        : kernels::avx2::findLastInByteSet(src, len, table);
    }
    if (packedCouldServe && hasPackedStringCompare()) return searchPacked<kForward>(src, len, set, setLen);
    return kForward ? kernels::findAnyGeneral(src, len, set, setLen) : kernels::findRevAnyGeneral(src, len, set, setLen);
}

template <bool kForward>
OlkResult findInSet(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, int32_t* index) {
    if (src == nullptr || set == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0 || setLen < 0) return olkResultNegativeLength;
    *index = searchSet<kForward>(src, len, set, setLen);
    return olkResultOk;
}

}  // namespace

OlkResult olksFindCAny_8u(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, int32_t* index) {
    return findInSet<true>(src, len, set, setLen, index);
}

OlkResult olksFindRevCAny_8u(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen,
                             int32_t* index) {
    return findInSet<false>(src, len, set, setLen, index);
}

}  // namespace olk
