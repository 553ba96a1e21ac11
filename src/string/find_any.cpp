// Search for the first or last byte of a string that belongs to a byte set.
#include "core_services.h"
#include "exports.h"
#include "kernels/find_any_general.h"
#include "kernels/find_any_sse42.h"

namespace olk {
namespace {

using SetSearch = int32_t (*)(const uint8_t*, int32_t, const uint8_t*, int32_t);

constexpr SetSearch kPackedForward[] = {
    kernels::findAnyPacked<1>, kernels::findAnyPacked<2>, kernels::findAnyPacked<3>,
    kernels::findAnyPacked<4>, kernels::findAnyPacked<5>};
constexpr SetSearch kPackedBackward[] = {
    kernels::findRevAnyPacked<1>, kernels::findRevAnyPacked<2>, kernels::findRevAnyPacked<3>,
    kernels::findRevAnyPacked<4>, kernels::findRevAnyPacked<5>};

OlkResult findInSet(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, int32_t* index,
                    const SetSearch (&packed)[5], SetSearch general) {
    if (src == nullptr || set == nullptr || index == nullptr) return olkResultNullPtr;
    if (len < 0 || setLen < 0) return olkResultNegativeLength;
    // The feature is asked only where a packed kernel could serve the set.
    const bool usePacked = setLen <= kernels::kPackedFindSetMax && hasPackedStringCompare();
    const SetSearch search = usePacked ? packed[kernels::packedChunksFor(setLen) - 1] : general;
    *index = search(src, len, set, setLen);
    return olkResultOk;
}

}  // namespace

OlkResult olksFindCAny_8u(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen, int32_t* index) {
    return findInSet(src, len, set, setLen, index, kPackedForward, kernels::findAnyGeneral);
}

OlkResult olksFindRevCAny_8u(const uint8_t* src, int32_t len, const uint8_t* set, int32_t setLen,
                             int32_t* index) {
    return findInSet(src, len, set, setLen, index, kPackedBackward, kernels::findRevAnyGeneral);
}

}  // namespace olk
