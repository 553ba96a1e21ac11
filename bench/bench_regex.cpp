// Global regular-expression search (count every match) and a global
// replacement over a generated 4 MiB text, against PCRE2 (interpreter and
// JIT), RE2, std::regex and Boost.Regex.  std::regex searches a 256 KiB
// slice as many times as it takes to cover as many bytes as the text, so
// every ratio compares time per byte.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "bench_regex_corpus.h"
#include "olkch.h"

#ifdef OLKCH_BENCH_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif
#ifdef OLKCH_BENCH_RE2
#include <re2/re2.h>
#endif
#ifdef OLKCH_BENCH_BOOST
#include <boost/regex.hpp>
#endif

namespace {

constexpr size_t kCorpusBytes = 4 << 20;
constexpr size_t kStdRegexSlice = 256 << 10;

struct Case {
    const char* name;
    const char* pattern;
    bool ignoreCase;
    bool needsUnicode;  // \p{...}: std::regex and Boost cannot run it
    bool backReference; // RE2 cannot run it
    const char* replacement;  // non-null: a global replacement with "$&"
};

const Case kCases[] = {
    {"email", "[\\w\\.+-]+@[\\w\\.-]+\\.[\\w\\.-]+", false, false, false, nullptr},
    {"uri", "[\\w]+://[^/\\s?#]+[^\\s?#]+(?:\\?[^\\s#]*)?(?:#[^\\s]*)?", false, false, false, nullptr},
    {"ipv4",
     "(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)", false, false,
     false, nullptr},
    {"literal", "Sherlock", false, false, false, nullptr},
    {"literal_i", "sherlock", true, false, false, nullptr},
    {"alternation", "Sherlock|Holmes|Watson|letter", false, false, false, nullptr},
    {"suffix", "[a-z]+ing", false, false, false, nullptr},
    {"error_line", ".*error.*", false, false, false, nullptr},
    {"backref", "\\b(\\w+) \\1\\b", false, false, true, nullptr},
    {"greek", "\\p{Greek}+", false, true, false, nullptr},
    {"replace", "[\\w\\.+-]+@[\\w\\.-]+\\.[\\w\\.-]+", false, false, false, "<$&>"},
};

const std::string& corpus() {
    static const std::string text = bench::makeRegexCorpus(kCorpusBytes);
    return text;
}

void finish(benchmark::State& state, size_t bytes, size_t matches) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["matches"] = static_cast<double>(matches);
}

// --- olkch ------------------------------------------------------------------

struct OlkchEngine {
    std::vector<uint64_t> patternMemory, formatMemory;
    std::vector<OlkMatchSpan> spans;
    std::vector<uint8_t> destination;
    int32_t perMatch = 1;

    bool compile(const Case& c) {
        int32_t size = 0;
        olksRegExpGetSize(c.pattern, &size);
        patternMemory.assign(static_cast<size_t>(size) / 8 + 1, 0);
        int32_t errorOffset = 0;
        if (olksRegExpInit(c.pattern, c.ignoreCase ? "gi" : "g", pattern(), &errorOffset) != olkResultOk) return false;
        spans.resize(1 << 20);
        if (c.replacement) {
            olksRegExpReplaceGetSize(c.replacement, &size);
            formatMemory.assign(static_cast<size_t>(size) / 8 + 1, 0);
            olksRegExpReplaceInit(c.replacement, format());
            destination.resize(corpus().size() * 2);
        }
        return true;
    }
    OlkPatternState* pattern() { return reinterpret_cast<OlkPatternState*>(patternMemory.data()); }
    OlkReplaceFormat* format() { return reinterpret_cast<OlkReplaceFormat*>(formatMemory.data()); }

    long count(const std::string& text) {
        int32_t n = static_cast<int32_t>(spans.size());
        const OlkResult status = olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(text.data()),
                                                   static_cast<int32_t>(text.size()), pattern(), spans.data(), &n);
        return status < 0 ? -1 : n / perMatch;
    }
    long replace(const std::string& text) {
        int32_t consumed = static_cast<int32_t>(text.size());
        int32_t written = static_cast<int32_t>(destination.size());
        int32_t n = static_cast<int32_t>(spans.size());
        const OlkResult status = olksRegExpReplace_8u(reinterpret_cast<const uint8_t*>(text.data()), &consumed,
                                                      destination.data(), &written, spans.data(), &n, pattern(),
                                                      format());
        return status < 0 ? -1 : written;
    }
};

void runOlkch(benchmark::State& state, const Case& c) {
    OlkchEngine engine;
    if (!engine.compile(c)) return state.SkipWithError("pattern does not compile");
    long result = 0;
    for (auto _ : state) benchmark::DoNotOptimize(result = c.replacement ? engine.replace(corpus()) : engine.count(corpus()));
    if (result < 0) return state.SkipWithError("search failed");
    finish(state, corpus().size(), static_cast<size_t>(result));
}

// --- PCRE2 ------------------------------------------------------------------

#ifdef OLKCH_BENCH_PCRE2
struct Pcre2Engine {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    bool jit = false;

    bool compile(const Case& c, bool useJit) {
        int error;
        PCRE2_SIZE offset;
        uint32_t options = (c.ignoreCase ? PCRE2_CASELESS : 0) | (c.needsUnicode ? PCRE2_UTF : 0);
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(c.pattern), PCRE2_ZERO_TERMINATED, options, &error, &offset,
                             nullptr);
        if (code == nullptr) return false;
        data = pcre2_match_data_create_from_pattern(code, nullptr);
        jit = useJit && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
        return !useJit || jit;
    }
    ~Pcre2Engine() {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    int match(const std::string& text, size_t start) {
        auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
        // The text is checked for valid UTF-8 once, as a caller looping over matches does.
        const uint32_t options = start > 0 ? PCRE2_NO_UTF_CHECK : 0;
        return jit ? pcre2_jit_match(code, subject, text.size(), start, options, data, nullptr)
                   : pcre2_match(code, subject, text.size(), start, options, data, nullptr);
    }
    long count(const std::string& text) {
        long n = 0;
        size_t start = 0;
        while (start <= text.size() && match(text, start) > 0) {
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data);
            ++n;
            start = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
        }
        return n;
    }
    long replace(const std::string& text, const char* replacement, std::vector<uint8_t>& out) {
        PCRE2_SIZE length = out.size();
        const int rc = pcre2_substitute(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                        PCRE2_SUBSTITUTE_GLOBAL, data, nullptr,
                                        reinterpret_cast<PCRE2_SPTR>(replacement), PCRE2_ZERO_TERMINATED,
                                        out.data(), &length);
        return rc < 0 ? -1 : static_cast<long>(length);
    }
};

void runPcre2(benchmark::State& state, const Case& c, bool jit) {
    Pcre2Engine engine;
    if (!engine.compile(c, jit)) return state.SkipWithError("pattern does not compile");
    std::vector<uint8_t> out(corpus().size() * 2);
    long result = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = c.replacement ? engine.replace(corpus(), "<$0>", out) : engine.count(corpus()));
    finish(state, corpus().size(), static_cast<size_t>(result));
}
#endif

// --- RE2 --------------------------------------------------------------------

#ifdef OLKCH_BENCH_RE2
void runRe2(benchmark::State& state, const Case& c) {
    RE2::Options options;
    options.set_case_sensitive(!c.ignoreCase);
    options.set_log_errors(false);
    RE2 re(c.pattern, options);
    if (!re.ok()) return state.SkipWithError("pattern does not compile");
    long result = 0;
    for (auto _ : state) {
        if (c.replacement) {
            std::string copy = corpus();
            RE2::GlobalReplace(&copy, re, "<\\0>");
            result = static_cast<long>(copy.size());
            continue;
        }
        long n = 0;
        re2::StringPiece text(corpus());
        re2::StringPiece match;
        size_t start = 0;
        while (start <= text.size() && re.Match(text, start, text.size(), RE2::UNANCHORED, &match, 1)) {
            ++n;
            const size_t end = static_cast<size_t>(match.data() - text.data()) + match.size();
            start = match.empty() ? end + 1 : end;
        }
        benchmark::DoNotOptimize(result = n);
    }
    finish(state, corpus().size(), static_cast<size_t>(result));
}
#endif

// --- std::regex, on a slice searched as often as it takes to cover the text ---

std::string sliceAtLineEnd(size_t bytes) {
    const std::string& text = corpus();
    const size_t end = text.find('\n', bytes);
    return text.substr(0, end == std::string::npos ? text.size() : end + 1);
}

long stdRegexPass(const std::regex& re, const std::string& slice, const char* replacement) {
    if (replacement) return static_cast<long>(std::regex_replace(slice, re, replacement).size());
    return std::distance(std::sregex_iterator(slice.begin(), slice.end(), re), std::sregex_iterator());
}

void runStdRegex(benchmark::State& state, const Case& c) {
    const auto flags = std::regex::ECMAScript | (c.ignoreCase ? std::regex::icase : std::regex::ECMAScript);
    const std::regex re(c.pattern, flags);
    const std::string slice = sliceAtLineEnd(kStdRegexSlice);
    const size_t passes = (corpus().size() + slice.size() - 1) / slice.size();
    long result = 0;
    for (auto _ : state) {
        result = 0;
        for (size_t pass = 0; pass < passes; ++pass) result += stdRegexPass(re, slice, c.replacement);
        benchmark::DoNotOptimize(result);
    }
    state.counters["slice_matches"] = static_cast<double>(result / static_cast<long>(passes));
    finish(state, passes * slice.size(), static_cast<size_t>(result));
}

// --- Boost.Regex --------------------------------------------------------------

#ifdef OLKCH_BENCH_BOOST
void runBoost(benchmark::State& state, const Case& c) {
    const boost::regex re(c.pattern, c.ignoreCase ? boost::regex::perl | boost::regex::icase : boost::regex::perl);
    long result = 0;
    for (auto _ : state) {
        if (c.replacement)
            result = static_cast<long>(
                boost::regex_replace(corpus(), re, c.replacement, boost::match_default | boost::match_not_dot_newline)
                    .size());
        else
            result = std::distance(
                boost::sregex_iterator(corpus().begin(), corpus().end(), re, boost::match_not_dot_newline),
                boost::sregex_iterator());
        benchmark::DoNotOptimize(result);
    }
    finish(state, corpus().size(), static_cast<size_t>(result));
}
#endif

void registerCase(const Case& c) {
    const std::string suffix = std::string("/") + c.name;
    benchmark::RegisterBenchmark(("Regex/olkch" + suffix).c_str(), [&c](benchmark::State& s) { runOlkch(s, c); })
        ->Unit(benchmark::kMillisecond);
#ifdef OLKCH_BENCH_PCRE2
    benchmark::RegisterBenchmark(("Regex/pcre2" + suffix).c_str(), [&c](benchmark::State& s) { runPcre2(s, c, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Regex/pcre2jit" + suffix).c_str(),
                                 [&c](benchmark::State& s) { runPcre2(s, c, true); })
        ->Unit(benchmark::kMillisecond);
#endif
#ifdef OLKCH_BENCH_RE2
    if (!c.backReference)
        benchmark::RegisterBenchmark(("Regex/re2" + suffix).c_str(), [&c](benchmark::State& s) { runRe2(s, c); })
            ->Unit(benchmark::kMillisecond);
#endif
    if (!c.needsUnicode)
        benchmark::RegisterBenchmark(("Regex/stdregex" + suffix).c_str(),
                                     [&c](benchmark::State& s) { runStdRegex(s, c); })
            ->Unit(benchmark::kMillisecond);
#ifdef OLKCH_BENCH_BOOST
    if (!c.needsUnicode)
        benchmark::RegisterBenchmark(("Regex/boost" + suffix).c_str(), [&c](benchmark::State& s) { runBoost(s, c); })
            ->Unit(benchmark::kMillisecond);
#endif
}

const bool kRegistered = [] {
    for (const Case& c : kCases) registerCase(c);
    return true;
}();

}  // namespace
