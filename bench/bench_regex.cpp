// Regular-expression search in three modes over a generated 4 MiB text:
// every match of the whole text (a global search; one case is a global
// replacement), one search per line, and one search per short subject of
// 16, 32 or 100 bytes.  This library against PCRE2 (interpreter and JIT),
// RE2 and Hyperscan in every mode, and std::regex and Boost.Regex over the
// whole text.  std::regex searches a 256 KiB slice as many times as it
// takes to cover as many bytes as the text, so every ratio compares time
// per byte.  Every engine must find as many matches (or matching subjects)
// as this library, or its row ends in an error.
#include <benchmark/benchmark.h>

#include <map>
#include <regex>
#include <string>
#include <utility>

#include "bench_regex_cases.h"
#include "bench_regex_engines.h"

#ifdef OLKCH_BENCH_BOOST
#include <boost/regex.hpp>
#endif

namespace {

using bench::RegexCase;
using bench::RegexMode;

constexpr size_t kStdRegexSlice = 256 << 10;

// One iteration: every subject of the mode searched once.
long runOnce(bench::RegexEngine& engine, const RegexCase& c, RegexMode mode) {
    if (mode == RegexMode::WholeText)
        return c.replacement != nullptr ? engine.replaceAll(bench::regexCorpus()) : engine.countAll(bench::regexCorpus());
    long matched = 0;
    for (std::string_view subject : bench::regexSubjects(mode).items) matched += engine.matches(subject) ? 1 : 0;
    return matched;
}

// What this library finds, which every engine must find too.
long expectedResult(const RegexCase& c, RegexMode mode) {
    static std::map<std::pair<const RegexCase*, RegexMode>, long> known;
    const auto key = std::make_pair(&c, mode);
    if (auto it = known.find(key); it != known.end()) return it->second;
    auto engine = bench::makeRegexEngine("olkch", c, mode);
    return known[key] = engine ? runOnce(*engine, c, mode) : -1;
}

void finish(benchmark::State& state, const RegexCase& c, RegexMode mode, long result) {
    const long expected = expectedResult(c, mode);
    if (result != expected)
        return state.SkipWithError(("found " + std::to_string(result) + ", this library " + std::to_string(expected))
                                       .c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bench::regexSubjects(mode).bytes));
    state.counters["matches"] = static_cast<double>(result);
}

void runEngine(benchmark::State& state, const char* name, const RegexCase& c, RegexMode mode) {
    auto engine = bench::makeRegexEngine(name, c, mode);
    if (!engine) return state.SkipWithError("pattern does not compile");
    long result = 0;
    for (auto _ : state) benchmark::DoNotOptimize(result = runOnce(*engine, c, mode));
    finish(state, c, mode, result);
}

// --- std::regex, on a slice searched as often as it takes to cover the text ---

std::string sliceAtLineEnd(size_t bytes) {
    const std::string& text = bench::regexCorpus();
    const size_t end = text.find('\n', bytes);
    return text.substr(0, end == std::string::npos ? text.size() : end + 1);
}

long stdRegexPass(const std::regex& re, const std::string& slice, const char* replacement) {
    if (replacement) return static_cast<long>(std::regex_replace(slice, re, replacement).size());
    return std::distance(std::sregex_iterator(slice.begin(), slice.end(), re), std::sregex_iterator());
}

void runStdRegex(benchmark::State& state, const RegexCase& c) {
    const auto flags = std::regex::ECMAScript | (c.ignoreCase ? std::regex::icase : std::regex::ECMAScript);
    const std::regex re(c.pattern, flags);
    const std::string slice = sliceAtLineEnd(kStdRegexSlice);
    const size_t passes = (bench::regexCorpus().size() + slice.size() - 1) / slice.size();
    long result = 0;
    for (auto _ : state) {
        result = 0;
        for (size_t pass = 0; pass < passes; ++pass) result += stdRegexPass(re, slice, c.replacement);
        benchmark::DoNotOptimize(result);
    }
    state.counters["slice_matches"] = static_cast<double>(result / static_cast<long>(passes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * passes * slice.size()));
}

// --- Boost.Regex --------------------------------------------------------------

#ifdef OLKCH_BENCH_BOOST
void runBoost(benchmark::State& state, const RegexCase& c) {
    const boost::regex re(c.pattern, c.ignoreCase ? boost::regex::perl | boost::regex::icase : boost::regex::perl);
    const std::string& text = bench::regexCorpus();
    long result = 0;
    for (auto _ : state) {
        if (c.replacement)
            result = static_cast<long>(
                boost::regex_replace(text, re, c.replacement, boost::match_default | boost::match_not_dot_newline)
                    .size());
        else
            result = std::distance(boost::sregex_iterator(text.begin(), text.end(), re, boost::match_not_dot_newline),
                                   boost::sregex_iterator());
        benchmark::DoNotOptimize(result);
    }
    finish(state, c, RegexMode::WholeText, result);
}
#endif

benchmark::TimeUnit unitOf(RegexMode mode) {
    return mode == RegexMode::WholeText || mode == RegexMode::PerLine ? benchmark::kMillisecond
                                                                      : benchmark::kMicrosecond;
}

void registerCase(const RegexCase& c) {
    for (RegexMode mode : bench::kRegexModes) {
        const std::string family = bench::regexFamily(mode);
        for (const char* name : bench::regexEngineNames()) {
            if (!bench::makeRegexEngine(name, c, mode)) continue;
            benchmark::RegisterBenchmark((family + "/" + name + "/" + c.name).c_str(),
                                         [name, &c, mode](benchmark::State& s) { runEngine(s, name, c, mode); })
                ->Unit(unitOf(mode));
        }
    }
    if (c.needsUnicode) return;
    benchmark::RegisterBenchmark((std::string("Regex/stdregex/") + c.name).c_str(),
                                 [&c](benchmark::State& s) { runStdRegex(s, c); })
        ->Unit(benchmark::kMillisecond);
#ifdef OLKCH_BENCH_BOOST
    benchmark::RegisterBenchmark((std::string("Regex/boost/") + c.name).c_str(),
                                 [&c](benchmark::State& s) { runBoost(s, c); })
        ->Unit(benchmark::kMillisecond);
#endif
}

const bool kRegistered = [] {
    for (size_t i = 0; i < bench::kRegexCaseCount; ++i) registerCase(bench::kRegexCases[i]);
    return true;
}();

}  // namespace
