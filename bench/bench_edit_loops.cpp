/*
 * Maps bytes one by one from a source to a destination that must not overlap it, choosing each
 * output by a conditional expression.
 */
#include "bench_edit_loops.h"

namespace loops {

void lowercase(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        const uint8_t c = src[i];
        // The unsigned difference wraps, so one compare checks both ends: '@' minus 'A' gives 255
        // and fails.
        dst[i] = static_cast<uint8_t>(c - 'A') < 26 ? static_cast<uint8_t>(c + 0x20) : c;
    }
}

void uppercase(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        const uint8_t c = src[i];
        dst[i] = static_cast<uint8_t>(c - 'a') < 26 ? static_cast<uint8_t>(c - 0x20) : c;
    }
}

void replaceByte(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t len, uint8_t oldValue,
                 uint8_t newValue) {
    for (size_t i = 0; i < len; ++i) dst[i] = src[i] == oldValue ? newValue : src[i];
}

}  // namespace loops
