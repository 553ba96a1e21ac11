// Comparison, case mapping, byte replacement, concatenation and insertion
// against the code a user would reach for instead: memcmp, strncasecmp,
// compiler-vectorised loops and memcpy.
#include <benchmark/benchmark.h>
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_edit_loops.h"
#include "olkch.h"

namespace {

// Sizes grow by a factor of four, so 16 bytes reaches 16 MiB exactly after ten steps: eleven sizes
// per family. With a maximum that the steps do not hit, the largest size measured would fall short
// of it.
constexpr int64_t kMinSize = 16;
constexpr int64_t kMaxSize = 16 << 20;

// Mixed-case text without zero bytes (strncasecmp stops at a zero).
std::vector<uint8_t> makeText(size_t len) {
    static const char kChars[] = "The Quick Brown Fox Jumps Over The Lazy Dog, 0123456789 xx! ";
    std::vector<uint8_t> text(len);
    // Subtracting 1 from sizeof leaves out the terminating zero, which keeps zero bytes out of the
    // text. The table has 60 characters and 7 shares no factor with 60, so the walk visits each of
    // them; i / 61 shifts it by one more place after every 61 bytes, so that the text does not
    // simply repeat with period 60.
    for (size_t i = 0; i < len; ++i) text[i] = static_cast<uint8_t>(kChars[(i * 7 + i / 61) % (sizeof kChars - 1)]);
    return text;
}

// Sets the bytes of the whole run from those of one iteration. Comparisons pass both inputs
// together, mappings pass the length once, and concatenation and insertion pass the size of the
// result.
void setBytes(benchmark::State& state, int64_t perIteration) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * perIteration);
}

// Two equal strings, or two that differ only in the last byte.
struct ComparePair {
    // b copies a, which works because a is declared first and members are initialised in
    // declaration order. With lastDiffers the length must be at least 1.
    explicit ComparePair(size_t len, bool lastDiffers) : a(makeText(len)), b(a) {
        // Flipping the lowest bit of the last byte leaves the rest equal, so a comparison has to
        // get through the whole length before it can find the difference.
        if (lastDiffers) b[len - 1] ^= 1;
    }
    std::vector<uint8_t> a, b;
};

template <bool kLastDiffers>
void compareOlkch(benchmark::State& state) {
    const auto len = static_cast<int32_t>(state.range(0));
    ComparePair pair(static_cast<size_t>(len), kLastDiffers);
    int32_t result = 0;
    for (auto _ : state) {
        olksCompare_8u(pair.a.data(), pair.b.data(), len, &result);
        benchmark::DoNotOptimize(result);
    }
    // Both strings are read, so a 16-byte comparison counts as 32 bytes.
    setBytes(state, 2 * int64_t{len});
}

template <bool kLastDiffers>
void compareMemcmp(benchmark::State& state) {
    const auto len = static_cast<size_t>(state.range(0));
    ComparePair pair(len, kLastDiffers);
    for (auto _ : state) {
        // The compiler knows that memcmp has no side effects and could compute the result once for
        // the whole loop. Handing it the pointer as an opaque value in each iteration forces a
        // fresh comparison.
        benchmark::DoNotOptimize(pair.a.data());
        int result = std::memcmp(pair.a.data(), pair.b.data(), len);
        benchmark::DoNotOptimize(result);
    }
    setBytes(state, 2 * static_cast<int64_t>(len));
}

void equalOlkch(benchmark::State& state) {
    const auto len = static_cast<int32_t>(state.range(0));
    // Only equal strings are measured here, the case in which no early exit can shorten the work.
    ComparePair pair(static_cast<size_t>(len), false);
    int32_t result = 0;
    for (auto _ : state) {
        olksEqual_8u(pair.a.data(), pair.b.data(), len, &result);
        benchmark::DoNotOptimize(result);
    }
    setBytes(state, 2 * int64_t{len});
}

void equalMemcmp(benchmark::State& state) {
    const auto len = static_cast<size_t>(state.range(0));
    ComparePair pair(len, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pair.a.data());
        // Only equality is asked for, as in olksEqual_8u, so the compiler is free to use a cheaper
        // comparison that does not order the strings.
        bool result = std::memcmp(pair.a.data(), pair.b.data(), len) == 0;
        benchmark::DoNotOptimize(result);
    }
    setBytes(state, 2 * static_cast<int64_t>(len));
}

// The second string is the first with every letter's case flipped.
struct FoldedPair {
    explicit FoldedPair(size_t len, bool lastDiffers) : a(makeText(len)), b(a) {
        // Setting bit 0x20 maps both cases to the lowercase letter, so one range test covers both:
        // 'T' (0x54) becomes 0x74 and passes, while '!' (0x21) stays outside. Flipping the same
        // bit then turns 'T' into 't' and back.
        for (uint8_t& c : b)
            if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') c ^= 0x20;
        // '#' is not a letter and does not occur in the table of makeText, so it differs from the
        // last byte of a under any case folding.
        if (lastDiffers) b[len - 1] = '#';
    }
    std::vector<uint8_t> a, b;
};

template <bool kLastDiffers>
void foldedOlkch(benchmark::State& state) {
    const auto len = static_cast<int32_t>(state.range(0));
    FoldedPair pair(static_cast<size_t>(len), kLastDiffers);
    int32_t result = 0;
    for (auto _ : state) {
        olksCompareIgnoreCaseLatin_8u(pair.a.data(), pair.b.data(), len, &result);
        benchmark::DoNotOptimize(result);
    }
    setBytes(state, 2 * int64_t{len});
}

template <bool kLastDiffers>
void foldedStrncasecmp(benchmark::State& state) {
    const auto len = static_cast<size_t>(state.range(0));
    FoldedPair pair(len, kLastDiffers);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pair.a.data());
        int result = strncasecmp(reinterpret_cast<const char*>(pair.a.data()),
                                 reinterpret_cast<const char*>(pair.b.data()), len);
        benchmark::DoNotOptimize(result);
    }
    setBytes(state, 2 * static_cast<int64_t>(len));
}

// One source and one destination for the byte mappings.
struct MapBuffers {
    // The destination is a separate buffer of equal length, as the __restrict loops require. The
    // vector fills it with zeros, so its memory has been written once before timing starts.
    explicit MapBuffers(size_t len) : src(makeText(len)), dst(len) {}
    std::vector<uint8_t> src, dst;
};

// The mapping is a template argument, so each instantiation calls one fixed function and no
// pointer is loaded inside the timed loop.
template <OlkResult (*kMap)(const uint8_t*, uint8_t*, int32_t)>
void mapOlkch(benchmark::State& state) {
    const auto len = static_cast<int32_t>(state.range(0));
    MapBuffers buffers(static_cast<size_t>(len));
    for (auto _ : state) {
        kMap(buffers.src.data(), buffers.dst.data(), len);
        // Makes the compiler treat memory as read and changed here, so that the writes of one
        // iteration are not merged with those of the next.
        benchmark::ClobberMemory();
    }
    setBytes(state, len);
}

template <void (*kLoop)(const uint8_t*, uint8_t*, size_t)>
void mapLoop(benchmark::State& state) {
    const auto len = static_cast<size_t>(state.range(0));
    MapBuffers buffers(len);
    for (auto _ : state) {
        kLoop(buffers.src.data(), buffers.dst.data(), len);
        benchmark::ClobberMemory();
    }
    setBytes(state, static_cast<int64_t>(len));
}

void replaceOlkch(benchmark::State& state) {
    const auto len = static_cast<int32_t>(state.range(0));
    MapBuffers buffers(static_cast<size_t>(len));
    for (auto _ : state) {
        olksReplaceC_8u(buffers.src.data(), buffers.dst.data(), len, ' ', '_');
        benchmark::ClobberMemory();
    }
    setBytes(state, len);
}

void replaceLoop(benchmark::State& state) {
    const auto len = static_cast<size_t>(state.range(0));
    MapBuffers buffers(len);
    for (auto _ : state) {
        loops::replaceByte(buffers.src.data(), buffers.dst.data(), len, ' ', '_');
        benchmark::ClobberMemory();
    }
    setBytes(state, static_cast<int64_t>(len));
}

// Two halves joined into a destination of twice the half size.
struct JoinBuffers {
    // The halves are equal in content but lie in separate buffers, so both have to be read.
    explicit JoinBuffers(size_t half) : first(makeText(half)), second(makeText(half)), dst(2 * half) {}
    std::vector<uint8_t> first, second, dst;
};

void concatOlkch(benchmark::State& state) {
    // The benchmark's size is that of the joined result: size 16 joins two halves of 8 bytes. The
    // registered sizes are even, so halving loses nothing.
    const auto half = static_cast<int32_t>(state.range(0) / 2);
    JoinBuffers buffers(static_cast<size_t>(half));
    for (auto _ : state) {
        olksConcat_8u(buffers.first.data(), half, buffers.second.data(), half, buffers.dst.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, 2 * int64_t{half});
}

void concatMemcpy(benchmark::State& state) {
    const auto half = static_cast<size_t>(state.range(0) / 2);
    JoinBuffers buffers(half);
    for (auto _ : state) {
        std::memcpy(buffers.dst.data(), buffers.first.data(), half);
        std::memcpy(buffers.dst.data() + half, buffers.second.data(), half);
        benchmark::ClobberMemory();
    }
    setBytes(state, 2 * static_cast<int64_t>(half));
}

// A 16-byte piece inserted in the middle of a source of the given size.
constexpr size_t kInsertLength = 16;

// The destination needs room for the source and the inserted piece together, so a source of 16
// bytes gets 32.
struct InsertBuffers {
    explicit InsertBuffers(size_t len) : src(makeText(len)), insert(makeText(kInsertLength)), dst(len + kInsertLength) {}
    std::vector<uint8_t> src, insert, dst;
};

void insertOlkch(benchmark::State& state) {
    const auto len = static_cast<int32_t>(state.range(0));
    InsertBuffers buffers(static_cast<size_t>(len));
    for (auto _ : state) {
        olksInsert_8u(buffers.src.data(), len, buffers.insert.data(), kInsertLength, buffers.dst.data(), len / 2);
        benchmark::ClobberMemory();
    }
    setBytes(state, int64_t{len} + kInsertLength);
}

void insertMemcpy(benchmark::State& state) {
    const auto len = static_cast<size_t>(state.range(0));
    InsertBuffers buffers(len);
    const size_t start = len / 2;
    for (auto _ : state) {
        // The three copies are the head, the piece and the tail, each starting where the one
        // before ended. For 16 bytes they take 8, 16 and 8 bytes and fill the destination of 32
        // exactly.
        std::memcpy(buffers.dst.data(), buffers.src.data(), start);
        std::memcpy(buffers.dst.data() + start, buffers.insert.data(), kInsertLength);
        std::memcpy(buffers.dst.data() + start + kInsertLength, buffers.src.data() + start, len - start);
        benchmark::ClobberMemory();
    }
    setBytes(state, static_cast<int64_t>(len + kInsertLength));
}

using BenchFn = void (*)(benchmark::State&);

struct Pairing {
    const char* family;
    BenchFn olkch;
    const char* peerName;
    BenchFn peer;
};

// A new comparison needs only a row here, as registerPairs reads names and functions from this
// table. The peer name becomes the middle part of the benchmark name.
const Pairing kPairings[] = {
    {"CompareEqual", compareOlkch<false>, "memcmp", compareMemcmp<false>},
    {"CompareLastDiffers", compareOlkch<true>, "memcmp", compareMemcmp<true>},
    {"Equal", equalOlkch, "memcmp", equalMemcmp},
    {"CompareIgnoreCaseEqual", foldedOlkch<false>, "strncasecmp", foldedStrncasecmp<false>},
    {"CompareIgnoreCaseLastDiffers", foldedOlkch<true>, "strncasecmp", foldedStrncasecmp<true>},
    {"Lowercase", mapOlkch<olksLowercaseLatin_8u>, "loop", mapLoop<loops::lowercase>},
    {"Uppercase", mapOlkch<olksUppercaseLatin_8u>, "loop", mapLoop<loops::uppercase>},
    {"ReplaceC", replaceOlkch, "loop", replaceLoop},
    {"Concat", concatOlkch, "memcpy", concatMemcpy},
    {"Insert", insertOlkch, "memcpy", insertMemcpy},
};

// Each size of a family runs olkch and its peer back to back, so that both
// see the same machine state; names are FAMILY/IMPL/SIZE.
int registerPairs() {
    for (const Pairing& pairing : kPairings) {
        for (int64_t size = kMinSize; size <= kMaxSize; size *= 4) {
            benchmark::RegisterBenchmark((std::string(pairing.family) + "/olkch").c_str(), pairing.olkch)->Arg(size);
            benchmark::RegisterBenchmark((std::string(pairing.family) + "/" + pairing.peerName).c_str(), pairing.peer)
                ->Arg(size);
        }
    }
    return 0;
}

// Initialising this constant runs the registration before main starts. The value itself is not
// read, hence the attribute.
[[maybe_unused]] const int kRegistered = registerPairs();

}  // namespace
