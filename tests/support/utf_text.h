// Random UTF-8 and UTF-16 texts for the conversion tests: runs of one kind,
// so the vector windows see long stretches of one script as well as every
// border between kinds.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace olktest {

enum class Malformed { Often, Rarely, Never };

// n bytes of well-formed sequences of every length (encoded surrogates
// included) mixed with malformed ones: stray continuations, 0xFE/0xFF, C0,
// overlong and cut sequences, values above U+10FFFF, leads F5..FD and the
// 5- and 6-byte forms.  The text may end inside a sequence.
inline std::vector<uint8_t> randomUtf8(std::mt19937& rng, size_t n, Malformed malformed = Malformed::Often) {
    using Bytes = std::vector<uint8_t>;
    static const Bytes kWellFormed[] = {
        {'a'}, {' '}, {0xC3, 0xA9}, {0xD0, 0x96}, {0xE4, 0xB8, 0xAD}, {0xE2, 0x82, 0xAC}, {0xED, 0xA0, 0x80},
        {0xF0, 0x9F, 0x98, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}, {0xE0, 0xA0, 0x80}, {0xEF, 0xBF, 0xBF}, {0x7F}};
    static const Bytes kMalformed[] = {
        {0xF4, 0x90, 0x80, 0x80}, {0x80}, {0xBF}, {0xFF}, {0xFE}, {0xC0, 0x80}, {0xE0, 0x9F, 0xBF},
        {0xF0, 0x8F, 0x80, 0x80}, {0xE2, 0x82}, {0xF0, 0x9F, 0x98}, {0xC3}, {0xF8, 0x88, 0x80, 0x80, 0x80},
        {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0xF8, 0x80, 0x80, 0x80, 0x80}, {0xF4, 0xBF, 0xBF, 0xBF},
        {0xF5, 0x80, 0x80, 0x80}, {0xF7, 0xBF, 0xBF, 0xBF}, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}};
    constexpr size_t kWellFormedCount = sizeof kWellFormed / sizeof kWellFormed[0];
    constexpr size_t kMalformedCount = sizeof kMalformed / sizeof kMalformed[0];
    const uint32_t malformedIn = malformed == Malformed::Often ? 3 : malformed == Malformed::Rarely ? 60 : 0;
    Bytes s;
    while (s.size() < n) {
        const bool bad = malformedIn != 0 && rng() % malformedIn == 0;
        const Bytes& piece = bad ? kMalformed[rng() % kMalformedCount] : kWellFormed[rng() % kWellFormedCount];
        const size_t repeat = rng() % 4 == 0 ? 1 + rng() % 40 : 1;
        for (size_t r = 0; r < repeat && s.size() < n; ++r) s.insert(s.end(), piece.begin(), piece.end());
    }
    s.resize(n);
    return s;
}

// n units: ASCII, 2- and 3-byte values, pairs and unpaired high and low
// surrogates; withSurrogates false leaves out every surrogate.
inline std::vector<uint16_t> randomUtf16(std::mt19937& rng, size_t n, bool withSurrogates = true) {
    std::vector<uint16_t> s;
    while (s.size() < n) {
        const size_t repeat = rng() % 4 == 0 ? 1 + rng() % 30 : 1;
        const uint32_t kind = rng() % (withSurrogates ? 7 : 4);
        for (size_t r = 0; r < repeat && s.size() < n; ++r) {
            switch (kind) {
                case 0: s.push_back(uint16_t(rng() % 0x80)); break;
                case 1: s.push_back(uint16_t(0x80 + rng() % 0x780)); break;
                case 2: s.push_back(uint16_t(0x800 + rng() % 0xD000)); break;
                case 3: s.push_back(uint16_t(0xE000 + rng() % 0x2000)); break;
                case 4: s.push_back(uint16_t(0xD800 + rng() % 0x400)), s.push_back(uint16_t(0xDC00 + rng() % 0x400)); break;
                case 5: s.push_back(uint16_t(0xD800 + rng() % 0x400)); break;
                default: s.push_back(uint16_t(0xDC00 + rng() % 0x400)); break;
            }
        }
    }
    s.resize(n);
    return s;
}

}  // namespace olktest
