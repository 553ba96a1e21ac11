// The option letters that a fuzz input's option byte stands for: bit k is
// the letter whose option bit is 1 << k (s, m, i, x, g), so the seed
// corpora of the search and replacement targets read alike.
#pragma once

#include <cstdint>

namespace olkfuzz {

// Writes the letters and a terminator into out (room for 6 bytes).
inline const char* optionLetters(uint8_t bits, char* out) {
    const char letters[] = "smixg";
    int n = 0;
    for (int i = 0; i < 5; ++i)
        if (bits & (1u << i)) out[n++] = letters[i];
    out[n] = 0;
    return out;
}

}  // namespace olkfuzz
