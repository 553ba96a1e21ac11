// Scalar models of the literal kernels and the inputs their tests share.
#pragma once

#include <sys/mman.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace olktest {

// The folding the kernels promise: 'a'..'z' count as 'A'..'Z', nothing else.
inline uint8_t modelFold(uint8_t b) { return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b; }

inline bool modelOccursAt(const uint8_t* text, const uint8_t* literal, int64_t m, bool caseBlind) {
    for (int64_t i = 0; i < m; ++i)
        if (caseBlind ? modelFold(text[i]) != modelFold(literal[i]) : text[i] != literal[i]) return false;
    return true;
}

inline int32_t modelFindFirst(const uint8_t* text, int32_t n, const uint8_t* literal, int32_t m, bool caseBlind) {
    for (int32_t p = 0; p + int64_t{m} <= n; ++p)
        if (modelOccursAt(text + p, literal, m, caseBlind)) return p;
    return -1;
}

inline int32_t modelFindLast(const uint8_t* text, int32_t n, const uint8_t* literal, int32_t m, bool caseBlind) {
    for (int32_t p = n - m; p >= 0; --p)
        if (modelOccursAt(text + p, literal, m, caseBlind)) return p;
    return -1;
}

inline std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Flips the case of each letter of bytes[0, n) at random.
inline void flipCases(uint8_t* bytes, int64_t n, std::mt19937& rng) {
    for (int64_t i = 0; i < n; ++i)
        if (((bytes[i] | 0x20) - 'a') < 26u && rng() % 2) bytes[i] ^= 0x20;
}

// Text made of the literal's own bytes in both cases and the bytes that
// sit beside the letters ('@', '[', '`', '{'), so screens pass often and
// verification decides.
inline void fillConfusable(uint8_t* text, int64_t n, const uint8_t* literal, int64_t m, std::mt19937& rng) {
    static constexpr uint8_t kEdges[] = {'@', '[', '`', '{', 0xC1, 0xE1};
    for (int64_t i = 0; i < n; ++i) {
        const uint32_t r = rng();
        text[i] = r % 8 == 0 ? kEdges[(r >> 3) % sizeof kEdges] : literal[(r >> 3) % static_cast<uint64_t>(m)];
        if (((text[i] | 0x20) - 'a') < 26u && (r >> 20) % 2) text[i] ^= 0x20;
    }
}

// How a copy of a literal is written into a text.
enum class Plant { Copy, CaseVariant, LastByteChanged, CaseBitOfNonLetter };
constexpr int kPlantKinds = 4;

// Writes literal[0, m) at text + at in the given way: a copy; a case
// variant (a near miss when case counts); or a case variant changed into a
// near miss for both comparisons.
inline void plant(uint8_t* text, int64_t at, const uint8_t* literal, int64_t m, Plant how, std::mt19937& rng) {
    for (int64_t i = 0; i < m; ++i) text[at + i] = literal[i];
    if (how != Plant::Copy) flipCases(text + at, m, rng);
    if (how == Plant::LastByteChanged) {
        text[at + m - 1] = static_cast<uint8_t>(modelFold(literal[m - 1]) == 'Q' ? '?' : 'q');
    } else if (how == Plant::CaseBitOfNonLetter) {
        // '@' for '`', '[' for '{', 0xC1 for 0xE1 and so on: one bit apart, never equal.
        for (int64_t i = 0; i < m; ++i)
            if (((literal[i] | 0x20) - 'a') >= 26u) {
                text[at + i] = literal[i] ^ 0x20;
                break;
            }
    }
}

// A 64-byte aligned arena; at(alignment) is that far past a boundary.
class Arena {
public:
    explicit Arena(size_t capacity) : storage_(capacity + 128) {}
    uint8_t* at(size_t alignment) {
        const uintptr_t base = (reinterpret_cast<uintptr_t>(storage_.data()) + 63) & ~uintptr_t(63);
        return reinterpret_cast<uint8_t*>(base + alignment);
    }

private:
    std::vector<uint8_t> storage_;
};

// A text of INT32_MAX bytes, zero but where a test writes: only the pages
// touched take memory.
class LongestText {
public:
    static constexpr int32_t kLength = INT32_MAX;
    LongestText() {
        void* m =
            mmap(nullptr, size_t(kLength), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        data_ = m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
    }
    ~LongestText() {
        if (data_ != nullptr) munmap(data_, size_t(kLength));
    }
    LongestText(const LongestText&) = delete;
    LongestText& operator=(const LongestText&) = delete;
    uint8_t* data() { return data_; }

private:
    uint8_t* data_;
};

}  // namespace olktest
