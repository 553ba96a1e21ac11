// Byte sets for the set-search and set-trim tests: sizes around every chunk
// and path boundary of their kernels, and sets drawn from a shuffle of all
// byte values with the values left outside them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace olktest {

inline constexpr int32_t kSetSizesAroundKernelBoundaries[] = {0,  1,  2,  4,  5,  8,  9,  10,  16,  17,  32, 33,
                                                              48, 49, 56, 57, 64, 65, 80, 81, 131, 132, 256};
inline constexpr int32_t kLargestSetSize = 256;

// A set of the given size: the first 128 bytes of a fixed shuffle (by seed)
// of all byte values, high bytes included, repeated when the set is larger,
// so that 128 values always remain outside it.
struct ByteSetFixture {
    std::vector<uint8_t> members;
    std::vector<uint8_t> outsiders;

    ByteSetFixture(int32_t size, uint32_t seed) {
        std::vector<uint8_t> order(256);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        // The zero byte leads: vector lanes past a short piece read as zero.
        std::iter_swap(order.begin(), std::find(order.begin(), order.end(), 0));
        std::array<bool, 256> member{};
        for (int32_t k = 0; k < size; ++k) {
            members.push_back(order[k % 128]);
            member[order[k % 128]] = true;
        }
        for (int v = 0; v < 256; ++v)
            if (!member[v]) outsiders.push_back(uint8_t(v));
    }
};

}  // namespace olktest
