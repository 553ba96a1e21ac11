// The case folding of the literal kernels: a byte in 'a'..'z' counts as the
// byte 0x20 below it; no other byte is folded.  Scalar helpers, private to
// each file that includes them (files built for different instruction sets
// must not share an inline definition).
#pragma once

#include <cstdint>

namespace olk::kernels {
namespace {

inline bool isAsciiLetter(uint8_t b) { return static_cast<uint8_t>((b | 0x20) - 'a') < 26; }

// 0x20 for a letter, whose case bit a folded comparison ignores, else 0.
inline uint8_t caseBit(uint8_t b) { return isAsciiLetter(b) ? 0x20 : 0; }

inline uint8_t foldCase(uint8_t b) {
    return static_cast<uint8_t>(b - ((static_cast<uint8_t>(b - 'a') < 26) ? 0x20 : 0));
}

inline bool equalFolded(const uint8_t* a, const uint8_t* b, int64_t len) {
    for (int64_t i = 0; i < len; ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

}  // namespace
}  // namespace olk::kernels
