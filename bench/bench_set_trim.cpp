// Set search and trimming against what a user would reach for instead:
// strcspn/strpbrk on a zero-terminated copy, and plain trimming loops.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "olkch.h"

namespace {

// Sets of 1 to 64 bytes; the text is made of lower-case letters, none of
// which is in any set.
const std::string& setOfSize(int size) {
    // Holds the 64 consecutive characters from '!' to '`', which ends just below 'a'. It must be
    // defined before the sets, which take substrings of it.
    static const std::string kAll = "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`";
    static const std::string sets[] = {"#", "#$", "#$%", "#$%&", "#$%&'()*", kAll.substr(0, 16), kAll.substr(0, 32), kAll};
    // A size without its own case gets the 64-byte set, so a new size needs a new case here or its
    // row would time the wrong set.
    switch (size) {
        case 1: return sets[0];
        case 2: return sets[1];
        case 3: return sets[2];
        case 4: return sets[3];
        case 8: return sets[4];
        case 16: return sets[5];
        case 32: return sets[6];
        default: return sets[7];
    }
}

// n letters and a terminating zero; the one set member sits near the end.
std::vector<uint8_t> textWithMemberNearEnd(int64_t n, const std::string& set) {
    // The extra zero byte terminates the text for strcspn and strpbrk, which take no length.
    std::vector<uint8_t> text(n + 1, 0);
    for (int64_t i = 0; i < n; ++i) text[i] = uint8_t('a' + i % 26);
    // The offset is 15 for n = 16, 62 for n = 64 and 4031 for n = 4096; n must be at least 1. The
    // last member of the set is planted, so code that compares members in order has to try them
    // all before it hits.
    text[n - 1 - n / 64] = uint8_t(set.back());
    return text;
}

void findAnyOlkch(benchmark::State& state, int setSize) {
    const std::string& set = setOfSize(setSize);
    const auto text = textWithMemberNearEnd(state.range(0), set);
    for (auto _ : state) {
        int32_t index;
        olksFindCAny_8u(text.data(), int32_t(state.range(0)), reinterpret_cast<const uint8_t*>(set.data()),
                        int32_t(set.size()), &index);
        benchmark::DoNotOptimize(index);
    }
    // Counts all n bytes although the hit lies about n/64 before the end; the three search
    // functions count alike, so their ratios are unaffected.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void findAnyStrcspn(benchmark::State& state, int setSize) {
    const std::string& set = setOfSize(setSize);
    const auto text = textWithMemberNearEnd(state.range(0), set);
    for (auto _ : state) {
        // The set is handed over anew on each call, so any preparation the routine does for it is
        // part of the time.
        size_t index = std::strcspn(reinterpret_cast<const char*>(text.data()), set.c_str());
        benchmark::DoNotOptimize(index);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void findAnyStrpbrk(benchmark::State& state, int setSize) {
    const std::string& set = setOfSize(setSize);
    const auto text = textWithMemberNearEnd(state.range(0), set);
    for (auto _ : state) {
        const char* hit = std::strpbrk(reinterpret_cast<const char*>(text.data()), set.c_str());
        benchmark::DoNotOptimize(hit);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// n bytes: an eighth of blanks at either end around letters.
std::vector<uint8_t> paddedText(int64_t n, const char* blanks) {
    std::vector<uint8_t> text(n);
    const size_t kinds = std::strlen(blanks);
    // n = 16 gives 2 blanks, 12 letters and 2 blanks. The blanks cycle through the given
    // characters, so a run mixes all kinds once it is long enough; the string must not be empty,
    // because its length is the divisor.
    for (int64_t i = 0; i < n; ++i)
        text[i] = (i < n / 8 || i >= n - n / 8) ? uint8_t(blanks[i % kinds]) : uint8_t('a' + i % 26);
    return text;
}

// The library call below passes the length 4 by hand while the loop version stops at the
// terminator, so a change here must be made there too.
constexpr char kWhitespace[] = " \t\r\n";

void trimCAnyOlkch(benchmark::State& state) {
    const auto text = paddedText(state.range(0), kWhitespace);
    // A trimmed text is never longer than its source, so this size is enough.
    std::vector<uint8_t> dst(text.size());
    for (auto _ : state) {
        int32_t len;
        olksTrimCAny_8u(text.data(), int32_t(text.size()), reinterpret_cast<const uint8_t*>(kWhitespace), 4,
                        dst.data(), &len);
        benchmark::DoNotOptimize(len);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void trimCAnyLoop(benchmark::State& state) {
    const auto text = paddedText(state.range(0), kWhitespace);
    std::vector<uint8_t> dst(text.size());
    for (auto _ : state) {
        // The table is built inside the timed loop because the library call also receives the
        // plain set each time; building it once outside would favour the loop.
        std::array<bool, 256> member{};
        // The cast keeps a byte above 127 from becoming a negative index where char is signed.
        for (const char* c = kWhitespace; *c; ++c) member[uint8_t(*c)] = true;
        // The kept part is the half-open range from start to end: 2 to 14 for n = 16, so len is
        // 12. With nothing but blanks, start reaches end, the second loop does not run and zero
        // bytes are copied.
        size_t start = 0, end = text.size();
        while (start < end && member[text[start]]) ++start;
        while (end > start && member[text[end - 1]]) --end;
        std::memmove(dst.data(), text.data() + start, end - start);
        size_t len = end - start;
        benchmark::DoNotOptimize(len);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void trimCOlkch(benchmark::State& state) {
    const auto text = paddedText(state.range(0), " ");
    std::vector<uint8_t> dst(text.size());
    for (auto _ : state) {
        int32_t len;
        olksTrimC_8u(text.data(), int32_t(text.size()), ' ', dst.data(), &len);
        benchmark::DoNotOptimize(len);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void trimCLoop(benchmark::State& state) {
    const auto text = paddedText(state.range(0), " ");
    std::vector<uint8_t> dst(text.size());
    for (auto _ : state) {
        size_t start = 0, end = text.size();
        while (start < end && text[start] == ' ') ++start;
        while (end > start && text[end - 1] == ' ') --end;
        std::memcpy(dst.data(), text.data() + start, end - start);
        size_t len = end - start;
        benchmark::DoNotOptimize(len);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Multiplying by 4 from 16 up to 16 MiB gives 11 sizes; each reaches the functions as
// state.range(0).
void sizes(benchmark::internal::Benchmark* b) { b->RangeMultiplier(4)->Range(16, 16 << 20); }

// The size is pasted into the identifier and the row name as well as passed as the argument, so it
// must be a plain number: 8 gives "FindCAny8/olkch" and setOfSize(8). The semicolons are part of
// the macro.
#define OLK_SET_BENCH(size)                                                                    \
    BENCHMARK_CAPTURE(findAnyOlkch, set##size, size)->Name("FindCAny" #size "/olkch")->Apply(sizes);     \
    BENCHMARK_CAPTURE(findAnyStrcspn, set##size, size)->Name("FindCAny" #size "/strcspn")->Apply(sizes); \
    BENCHMARK_CAPTURE(findAnyStrpbrk, set##size, size)->Name("FindCAny" #size "/strpbrk")->Apply(sizes);
OLK_SET_BENCH(1)
OLK_SET_BENCH(2)
OLK_SET_BENCH(3)
OLK_SET_BENCH(4)
OLK_SET_BENCH(8)
OLK_SET_BENCH(16)
OLK_SET_BENCH(32)
OLK_SET_BENCH(64)

BENCHMARK(trimCAnyOlkch)->Name("TrimCAny/olkch")->Apply(sizes);
BENCHMARK(trimCAnyLoop)->Name("TrimCAny/loop")->Apply(sizes);
BENCHMARK(trimCOlkch)->Name("TrimC/olkch")->Apply(sizes);
BENCHMARK(trimCLoop)->Name("TrimC/loop")->Apply(sizes);

}  // namespace
