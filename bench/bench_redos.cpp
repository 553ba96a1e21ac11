// Catastrophic backtracking: the time until a search of each pattern of the
// catalogue returns its status (a match, no match or the match limit), at
// the default match limit, next to PCRE2's interpreter at its default
// limits.  The label tells the status each engine returned.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/catastrophic_patterns.h"
#include "olkch.h"

#ifdef OLKCH_BENCH_PCRE2
// pcre2.h maps generic names such as pcre2_match to the functions of this code unit width, so the
// macro must come before the include.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

namespace {

using olktest::CatastrophicPattern;

// The limit is tested first, so its label does not depend on the sign of its code. Any other
// non-negative status counts as a finished search, whether or not it matched.
const char* statusLabel(OlkResult status) {
    if (status == olkResultMatchLimit) return "limit";
    return status >= 0 ? "done" : "error";
}

void runOlkch(benchmark::State& state, const CatastrophicPattern& c, int32_t n) {
    const std::string subject = c.subject(n);
    int32_t size = 0;
    olksRegExpGetSize(c.pattern, &size);
    // The state lives in this vector, which must outlive every search. The size is rounded up to
    // 8-byte words: 20 bytes give 20 / 8 + 1 = 3 words.
    std::vector<uint64_t> memory(static_cast<size_t>(size) / 8 + 1);
    auto* pattern = reinterpret_cast<OlkPatternState*>(memory.data());
    int32_t offset = 0;
    if (olksRegExpInit(c.pattern, nullptr, pattern, &offset) != olkResultOk)
        return state.SkipWithError("pattern does not compile");
    // Declared outside the loop because the label is made after it. Each iteration searches the
    // same subject, so the last status stands for the run.
    OlkResult status = olkResultOk;
    for (auto _ : state) {
        OlkMatchSpan spans[4];
        int32_t count = 4;
        status = olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(subject.data()),
                                   static_cast<int32_t>(subject.size()), pattern, spans, &count);
        benchmark::DoNotOptimize(status);
    }
    state.SetLabel(statusLabel(status));
}

#ifdef OLKCH_BENCH_PCRE2
void runPcre2(benchmark::State& state, const CatastrophicPattern& c, int32_t n) {
    const std::string subject = c.subject(n);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.pattern), PCRE2_ZERO_TERMINATED, 0, &error,
                                     &offset, nullptr);
    if (code == nullptr) return state.SkipWithError("pattern does not compile");
    // Sized from the compiled pattern, so there is room for the offsets of each of its groups.
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    int rc = 0;
    for (auto _ : state) {
        // The null match context selects the library's default limits.
        rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data, nullptr);
        benchmark::DoNotOptimize(rc);
    }
    // PCRE2 reports no match as a negative code (-1), so it is named beside rc >= 0; otherwise a
    // completed search without a match would be labelled an error.
    state.SetLabel(rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ? "limit"
                   : rc >= 0 || rc == PCRE2_ERROR_NOMATCH                      ? "done"
                                                                                : "error");
    pcre2_match_data_free(data);
    pcre2_code_free(code);
}
#endif

// The lambdas run after this function has returned: c is held by reference and must still exist
// then, while n is copied.
void registerCase(const CatastrophicPattern& c, int32_t n) {
    const std::string family = std::string("Redos") + c.name;
    const std::string length = std::to_string(n);
    benchmark::RegisterBenchmark((family + "/olkch/" + length).c_str(),
                                 [&c, n](benchmark::State& s) { runOlkch(s, c, n); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
#ifdef OLKCH_BENCH_PCRE2
    benchmark::RegisterBenchmark((family + "/pcre2/" + length).c_str(),
                                 [&c, n](benchmark::State& s) { runPcre2(s, c, n); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
#endif
}

// Initialising this constant registers the cases before main runs. The catalogue patterns are
// tried at three lengths to show how the cost grows, while the long alternation runs only at the
// length that belongs to it.
const int registered = [] {
    for (const CatastrophicPattern& c : olktest::kCatastrophicPatterns)
        for (int32_t n : {30, 100, 10000}) registerCase(c, n);
    registerCase(olktest::kLongAlternation, olktest::kLongAlternationLength);
    return 0;
}();

}  // namespace
