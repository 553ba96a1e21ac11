// Splits the input at a delimiter into slots of chosen capacities and joins
// the fields again.  When the split reports neither exhausted slots nor a
// truncated field, the join must give back the source (less a delimiter in
// the last byte, which ends the last field without starting another).
//
// Input layout: delimiter byte, slot-count byte, one capacity byte per
// slot, then the source text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "olkch.h"

namespace {

constexpr size_t kMaxSlots = 32;

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t delim = data[0];
    const size_t slotCount = 1 + data[1] % kMaxSlots;
    if (size < 2 + slotCount) return 0;
    const uint8_t* src = data + 2 + slotCount;
    const auto srcLen = static_cast<int32_t>(size - 2 - slotCount);

    // Slots of exactly their capacity (new[] of 0 bytes still gives a
    // distinct pointer), so a write past a slot shows under the sanitizer.
    std::vector<std::unique_ptr<uint8_t[]>> storage(slotCount);
    std::vector<uint8_t*> slots(slotCount);
    std::vector<int32_t> lens(slotCount), capacities(slotCount);
    for (size_t i = 0; i < slotCount; ++i) {
        capacities[i] = lens[i] = data[2 + i];
        storage[i] = std::make_unique<uint8_t[]>(static_cast<size_t>(capacities[i]));
        slots[i] = storage[i].get();
    }
    auto count = static_cast<int32_t>(slotCount);
    const OlkResult status = olksSplitC_8u_D2L(src, srcLen, delim, slots.data(), lens.data(), &count);
    check(status == olkResultOk || status == olkResultSlotsExhausted || status == olkResultFieldTruncated);
    check(count >= 0 && count <= static_cast<int32_t>(slotCount));

    // Every stored field is the start of the source's field at that place.
    const uint8_t* p = src;
    const uint8_t* end = src + srcLen;
    bool truncated = false;
    for (int32_t i = 0; i < count; ++i) {
        check(p < end);
        const void* hit = std::memchr(p, delim, static_cast<size_t>(end - p));
        const uint8_t* fieldEnd = hit != nullptr ? static_cast<const uint8_t*>(hit) : end;
        const auto fieldLen = static_cast<int32_t>(fieldEnd - p);
        check(lens[i] == (fieldLen < capacities[i] ? fieldLen : capacities[i]));
        check(lens[i] == 0 || std::memcmp(slots[i], p, static_cast<size_t>(lens[i])) == 0);
        truncated |= fieldLen > capacities[i];
        p = fieldEnd == end ? end : fieldEnd + 1;
    }
    const bool exhausted = p < end;
    check(exhausted == (status == olkResultSlotsExhausted));
    if (!exhausted) check(truncated == (status == olkResultFieldTruncated));
    if (status != olkResultOk) return 0;

    if (count == 0) {
        check(srcLen == 0);
        return 0;
    }
    std::vector<const uint8_t*> fields(slots.begin(), slots.begin() + count);
    const bool trailingDelimiter = src[srcLen - 1] == delim;
    const size_t expectedLen = static_cast<size_t>(srcLen) - (trailingDelimiter ? 1 : 0);
    size_t joinedLen = static_cast<size_t>(count) - 1;
    for (int32_t i = 0; i < count; ++i) joinedLen += static_cast<size_t>(lens[i]);
    check(joinedLen == expectedLen);
    // The join gets exactly the room the fields and delimiters need.
    const auto joined = std::make_unique<uint8_t[]>(expectedLen);
    check(olksConcatC_8u_D2L(fields.data(), lens.data(), count, delim, joined.get()) == olkResultOk);
    check(expectedLen == 0 || std::memcmp(joined.get(), src, expectedLen) == 0);
    return 0;
}
