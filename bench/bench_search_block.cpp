// Byte and substring searches and the block engine against the C library
// routines a user would otherwise call, in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "block/block.h"
#include "olkch.h"

namespace {

// Times byte searches, substring searches and block operations over a range of sizes, each next to
// the C or C++ library routine for the same job. The register functions run while statics are
// initialised: they allocate and fill the buffers and hand the benchmark library lambdas that hold
// copies of the raw pointers. The timed bodies run later and reuse those buffers, which are
// therefore not freed. Each pair of rows shares its data and reports bytes per second over the
// full size, so the two rates compare directly.
const size_t kSizes[] = {16, 64, 256, 4096, 65536, 1 << 20, 16 << 20};

// A 64-byte aligned buffer that lives for the whole run.
uint8_t* alignedBuffer(size_t len) {
    // aligned_alloc wants a size that is a multiple of the alignment. This rounds up and leaves at
    // least 64 bytes past len: 16 becomes 128, and 64 also becomes 128.
    void* p = std::aligned_alloc(64, (len + 63 + 64) & ~size_t(63));
    if (p == nullptr) std::abort();
    // Only the first len bytes are set; the spare bytes behind them stay uninitialised. Writing
    // here also keeps first-touch page faults out of the timed loops.
    std::memset(p, 0, len);
    return static_cast<uint8_t*>(p);
}

// English-like text: common words with spaces and a little punctuation.
std::vector<uint8_t> englishLikeText(size_t len) {
    static const char* const kWords[] = {
        "the",   "of",    "and",  "to",   "in",     "is",    "you",   "that",  "it",   "he",    "was",   "for",
        "on",    "are",   "as",   "with", "his",    "they",  "at",    "be",    "this", "have",  "from",  "or",
        "one",   "had",   "by",   "word", "but",    "not",   "what",  "all",   "were", "we",    "when",  "your",
        "can",   "said",  "there", "use", "an",     "each",  "which", "she",   "do",   "how",   "their", "if",
        "will",  "up",    "other", "about", "out",  "many",  "then",  "them",  "these", "so",   "some",  "her",
        "would", "make",  "like", "him",  "into",   "time",  "has",   "look",  "two",  "more",  "write", "go",
        "see",   "number", "no",  "way",  "could",  "people", "my",   "than",  "first", "water", "been", "call",
        "who",   "oil",   "its",  "now",  "find",   "long",  "down",  "day",   "did",  "get",   "come",  "made",
        "may",   "part"};
    // The fixed seed makes each call repeat the same word sequence, so a shorter text is a prefix
    // of a longer one.
    std::mt19937 rng(42);
    std::vector<uint8_t> text;
    // The last word starts below len and adds at most 6 letters and 2 separators, so the 16 spare
    // bytes rule out a reallocation.
    text.reserve(len + 16);
    while (text.size() < len) {
        // Earlier words are more frequent, roughly as in real text.
        const size_t count = std::size(kWords);
        // The smaller of two draws favours low indices: with 100 words the first would come up in
        // 1.99% of picks, the last in 0.01%.
        const size_t pick = std::min(rng() % count, rng() % count);
        const char* word = kWords[pick];
        text.insert(text.end(), word, word + std::strlen(word));
        const uint32_t r = rng() % 16;
        text.push_back(r == 0 ? ',' : r == 1 ? '.' : ' ');
        // Punctuation, after 2 words in 16 on average, is followed by a space, so words never
        // touch.
        if (r <= 1) text.push_back(' ');
    }
    // Cuts the overshoot to exactly len, possibly in the middle of a word.
    text.resize(len);
    return text;
}

// Substring patterns that never occur in the generated text; each is planted
// once close to one end so that the whole text is scanned.
const char* const kPatterns[] = {"ew", "ting", "nowhere.", "water, gone by. "};

// The text holds only letters, commas, full stops and spaces, so '#' is never found and each
// search has to cover all n bytes.
void registerFindC() {
    for (size_t n : kSizes) {
        uint8_t* text = alignedBuffer(n);
        const auto words = englishLikeText(n);
        std::memcpy(text, words.data(), n);
        const std::string arg = std::to_string(n);
        // The product is 64-bit because 16 MiB times 256 iterations already reaches 2^32.
        auto bytesProcessed = [n](benchmark::State& s) { s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(n)); };
        // Captures by value because the lambda runs long after this loop iteration and its locals
        // are gone; a reference would dangle.
        benchmark::RegisterBenchmark(("FindC/olkch/" + arg).c_str(), [=](benchmark::State& s) {
            int32_t index = 0;
            for (auto _ : s) {
                olksFindC_8u(text, int32_t(n), '#', &index);
                benchmark::DoNotOptimize(index);
            }
            bytesProcessed(s);
        });
        benchmark::RegisterBenchmark(("FindC/memchr/" + arg).c_str(), [=](benchmark::State& s) {
            // Without DoNotOptimize the compiler could drop a memchr whose result is unused.
            for (auto _ : s) benchmark::DoNotOptimize(std::memchr(text, '#', n));
            bytesProcessed(s);
        });
        benchmark::RegisterBenchmark(("FindRevC/olkch/" + arg).c_str(), [=](benchmark::State& s) {
            int32_t index = 0;
            for (auto _ : s) {
                olksFindRevC_8u(text, int32_t(n), '#', &index);
                benchmark::DoNotOptimize(index);
            }
            bytesProcessed(s);
        });
        benchmark::RegisterBenchmark(("FindRevC/memrchr/" + arg).c_str(), [=](benchmark::State& s) {
            for (auto _ : s) benchmark::DoNotOptimize(memrchr(text, '#', n));
            bytesProcessed(s);
        });
        // Zero-terminated: the terminator sits at the end of the text.
        uint8_t* zText = alignedBuffer(n + 1);
        std::memcpy(zText, words.data(), n);
        zText[n] = 0;
        benchmark::RegisterBenchmark(("FindCZ/olkch/" + arg).c_str(), [=](benchmark::State& s) {
            int32_t index = 0;
            for (auto _ : s) {
                // No length is passed: with no '#' in the text, the zero at offset n is what ends
                // the search.
                olksFindC_Z_8u(zText, '#', &index);
                benchmark::DoNotOptimize(index);
            }
            bytesProcessed(s);
        });
        benchmark::RegisterBenchmark(("FindCZ/strchr/" + arg).c_str(), [=](benchmark::State& s) {
            for (auto _ : s) benchmark::DoNotOptimize(std::strchr(reinterpret_cast<const char*>(zText), '#'));
            bytesProcessed(s);
        });
    }
}

void registerFind() {
    for (const char* pattern : kPatterns) {
        const size_t m = std::strlen(pattern);
        // The pattern is a string literal, so the pointer copied into the lambdas stays valid for
        // the whole run.
        const auto* p = reinterpret_cast<const uint8_t*>(pattern);
        for (size_t n : kSizes) {
            // Leaves out sizes too small for the pattern: n = 16 runs with lengths 2 and 4 but not
            // with 8 and 16. It also keeps both planting offsets below inside the buffer.
            if (n < 4 * m) continue;
            const auto words = englishLikeText(n);
            // A natural occurrence would end a search early and the row would time a shorter scan,
            // so a change to the word list that creates one stops the program at startup.
            if (memmem(words.data(), n, pattern, m) != nullptr) {
                std::fprintf(stderr, "pattern '%s' occurs in the text\n", pattern);
                std::abort();
            }
            // One text with the pattern near its end (forward), one near its start (backward).
            uint8_t* forward = alignedBuffer(n);
            uint8_t* backward = alignedBuffer(n);
            std::memcpy(forward, words.data(), n);
            std::memcpy(backward, words.data(), n);
            // For n = 64 and m = 4 the pattern covers bytes 57 to 60, with three bytes of text
            // after it.
            std::memcpy(forward + n - m - 3, pattern, m);
            std::memcpy(backward + 3, pattern, m);
            const std::string arg = "m" + std::to_string(m) + "/" + std::to_string(n);
            auto bytesProcessed = [n](benchmark::State& s) {
                s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(n));
            };
            benchmark::RegisterBenchmark(("Find/olkch/" + arg).c_str(), [=](benchmark::State& s) {
                int32_t index = 0;
                for (auto _ : s) {
                    olksFind_8u(forward, int32_t(n), p, int32_t(m), &index);
                    benchmark::DoNotOptimize(index);
                }
                bytesProcessed(s);
            });
            benchmark::RegisterBenchmark(("Find/memmem/" + arg).c_str(), [=](benchmark::State& s) {
                for (auto _ : s) benchmark::DoNotOptimize(memmem(forward, n, p, m));
                bytesProcessed(s);
            });
            benchmark::RegisterBenchmark(("FindRev/olkch/" + arg).c_str(), [=](benchmark::State& s) {
                int32_t index = 0;
                for (auto _ : s) {
                    olksFindRev_8u(backward, int32_t(n), p, int32_t(m), &index);
                    benchmark::DoNotOptimize(index);
                }
                bytesProcessed(s);
            });
            benchmark::RegisterBenchmark(("FindRev/rfind/" + arg).c_str(), [=](benchmark::State& s) {
                const std::string_view text(reinterpret_cast<const char*>(backward), n);
                // The overload with a count takes the pattern length as given, so no strlen is
                // timed; npos starts the search at the last possible position.
                for (auto _ : s) benchmark::DoNotOptimize(text.rfind(pattern, std::string_view::npos, m));
                bytesProcessed(s);
            });
        }
    }
}

void registerBlock() {
    for (size_t n : kSizes) {
        uint8_t* src = alignedBuffer(n);
        uint8_t* dst = alignedBuffer(n);
        // The move reads n bytes from offset 64, so the area has to hold n + 64.
        uint8_t* area = alignedBuffer(n + 64);
        std::memset(src, 'x', n);
        const std::string arg = std::to_string(n);
        auto bytesProcessed = [n](benchmark::State& s) { s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(n)); };
        // The operation is taken and captured by value, since it must outlive this call.
        auto timeBlock = [=](const char* name, auto op) {
            benchmark::RegisterBenchmark(name, [=](benchmark::State& s) {
                for (auto _ : s) {
                    op();
                    // Makes the compiler treat the written memory as read, so repeated identical
                    // copies and fills are not removed.
                    benchmark::ClobberMemory();
                }
                bytesProcessed(s);
            });
        };
        const int32_t len = int32_t(n);
        // Moves shift a block down by 64 bytes inside one area, as removing a piece does.
        timeBlock(("Copy/olkch/" + arg).c_str(), [=] { olk::ownBlockCopy(src, dst, len); });
        timeBlock(("Copy/memcpy/" + arg).c_str(), [=] { std::memcpy(dst, src, n); });
        // Source comes first here, the reverse of memmove. At 16 and 64 bytes the two ranges do
        // not overlap; from 256 up they do.
        timeBlock(("Move/olkch/" + arg).c_str(), [=] { olk::ownBlockMove(area + 64, area, len); });
        timeBlock(("Move/memmove/" + arg).c_str(), [=] { std::memmove(area, area + 64, n); });
        timeBlock(("Fill/olkch/" + arg).c_str(), [=] { olk::ownBlockFill(0x2A, dst, len); });
        timeBlock(("Fill/memset/" + arg).c_str(), [=] { std::memset(dst, 0x2A, n); });
    }
}

// The value itself does not matter; initialising it is what performs the registration before main
// hands control to the benchmark library.
const bool kRegistered = [] {
    registerFindC();
    registerFind();
    registerBlock();
    return true;
}();

}  // namespace
