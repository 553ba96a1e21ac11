// Pattern compilation from 10 bytes to 100 KiB: literals, classes, nested
// groups and alternations.  The per_byte counter is the time per pattern
// byte; it should stay flat as patterns grow.  The peer is the standard
// library's regular-expression constructor, measured up to 10 KB (its
// parser recurses once per term and would overflow the stack beyond).
#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

#include "olkch.h"

namespace {

constexpr int kPeerMaxLength = 10000;

// Appends the units in turn, each whole, while the pattern stays within
// `length` bytes (at least one unit).
std::string cycleTo(const std::vector<std::string>& units, const std::string& separator, int length) {
    std::string out;
    for (size_t i = 0;; ++i) {
        const std::string& unit = units[i % units.size()];
        const size_t grown = out.size() + (out.empty() ? 0 : separator.size()) + unit.size();
        if (!out.empty() && grown > static_cast<size_t>(length)) return out;
        if (!out.empty()) out += separator;
        out += unit;
    }
}

std::string literalPattern(int length) { return cycleTo({"quick", "\\.", "brown", " fox-"}, "", length); }
std::string classPattern(int length) { return cycleTo({"[a-z0-9_]", "[^\\s,;]", "[[:alpha:]\\d-]"}, "", length); }
// Non-capturing groups around fixed-length bodies give their group number
// back, so any length stays inside the group limit.
std::string groupPattern(int length) { return cycleTo({"(?:(?:ab))", "(?:a(?:bc)d(?:e[fg]))"}, "", length); }
std::string alternationPattern(int length) { return cycleTo({"cat", "dog", "bird", "fish"}, "|", length); }

using PatternMaker = std::string (*)(int);

void compileWithOlkch(benchmark::State& state, PatternMaker make) {
    const std::string pattern = make(static_cast<int>(state.range(0)));
    int32_t size = 0;
    olksRegExpGetSize(pattern.c_str(), &size);
    std::vector<uint64_t> object((static_cast<size_t>(size) + 7) / 8);
    auto* compiled = reinterpret_cast<OlkPatternState*>(object.data());
    int32_t errorOffset = 0;
    for (auto _ : state) {
        OlkResult status = olksRegExpInit(pattern.c_str(), nullptr, compiled, &errorOffset);
        benchmark::DoNotOptimize(status);
        if (status != olkResultOk) {
            state.SkipWithError("pattern does not compile");
            break;
        }
        benchmark::ClobberMemory();
    }
    const double bytes = static_cast<double>(pattern.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pattern.size()));
    state.counters["per_byte"] =
        benchmark::Counter(bytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void compileWithStdRegex(benchmark::State& state, PatternMaker make) {
    const std::string pattern = make(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::regex re(pattern, std::regex::ECMAScript);
        benchmark::DoNotOptimize(re);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pattern.size()));
    state.counters["per_byte"] = benchmark::Counter(static_cast<double>(pattern.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void registerFamily(const char* family, PatternMaker make) {
    for (int length : {10, 100, 1000, 10000, 102400}) {
        benchmark::RegisterBenchmark((std::string(family) + "/olkch").c_str(), compileWithOlkch, make)->Arg(length);
        if (length <= kPeerMaxLength)
            benchmark::RegisterBenchmark((std::string(family) + "/std_regex").c_str(), compileWithStdRegex, make)
                ->Arg(length);
    }
}

const int kRegistered = [] {
    registerFamily("CompileLiteral", literalPattern);
    registerFamily("CompileClass", classPattern);
    registerFamily("CompileGroups", groupPattern);
    registerFamily("CompileAlternation", alternationPattern);
    return 0;
}();

}  // namespace
