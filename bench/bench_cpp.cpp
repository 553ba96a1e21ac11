// The C++ layer against the C interface it wraps and against std::regex,
// the peer a C++ user would pick instead: every match of a text (the lazy
// range, the eager vector, one C global search, std::sregex_iterator), one
// search of a short subject, and one const Regex shared by eight threads
// against a Regex per thread.
#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

#include "olkch.hpp"

namespace {

std::string words(size_t bytes) {
    static const char* const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "again"};
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += kWords[(i * 7) % 9];
        text += (i % 11 == 10) ? '\n' : ' ';
    }
    return text;
}

const std::string& text() {
    static const std::string t = words(1 << 20);
    return t;
}

struct Case {
    const char* name;
    const char* pattern;
    const char* letters;
    std::regex::flag_type stdFlags;
};

const Case kCases[] = {
    {"Words", "\\w+", "", std::regex::ECMAScript},
    {"WholeWordFox", "\\bfox\\b", "", std::regex::ECMAScript},
    {"LineStarts", "^\\w+", "m", std::regex::ECMAScript | std::regex::multiline},
};

void lazyRange(benchmark::State& state, const Case& c) {
    const olk::Regex re(c.pattern, std::string_view(c.letters));
    for (auto _ : state) {
        size_t n = 0;
        for (const olk::Match& m : re.matchesIn(text())) n += m.length();
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

void eagerVector(benchmark::State& state, const Case& c) {
    const olk::Regex re(c.pattern, std::string_view(c.letters));
    for (auto _ : state) {
        size_t n = 0;
        for (const olk::Match& m : re.matches(text())) n += m.length();
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

// One global search of the C interface into a span array that holds every
// match: what the C++ layer wraps.
void cGlobalSearch(benchmark::State& state, const Case& c) {
    std::vector<unsigned char> memory(OLK_PATTERN_STATE_SIZE(std::string(c.pattern).size()));
    auto* re = reinterpret_cast<OlkPatternState*>(memory.data());
    int32_t offset = -1;
    olksRegExpInit(c.pattern, (std::string(c.letters) + "g").c_str(), re, &offset);
    std::vector<OlkMatchSpan> spans(text().size());
    for (auto _ : state) {
        int32_t count = static_cast<int32_t>(spans.size());
        olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(text().data()), static_cast<int32_t>(text().size()), re,
                          spans.data(), &count);
        size_t n = 0;
        for (int32_t i = 0; i < count; ++i) n += static_cast<size_t>(spans[static_cast<size_t>(i)].len);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

void stdRegexIterator(benchmark::State& state, const Case& c) {
    const std::regex re(c.pattern, c.stdFlags);
    for (auto _ : state) {
        size_t n = 0;
        for (std::sregex_iterator it(text().begin(), text().end(), re), end; it != end; ++it) n += size_t(it->length());
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

const std::string kShort = "mail bob@example.com right now";
const char* const kShortPattern = "[a-z]+@[a-z]+\\.com";

void shortFind(benchmark::State& state) {
    const olk::Regex re(kShortPattern);
    for (auto _ : state) benchmark::DoNotOptimize(re.find(kShort));
}

void shortFindC(benchmark::State& state) {
    std::vector<unsigned char> memory(OLK_PATTERN_STATE_SIZE(std::string(kShortPattern).size()));
    auto* re = reinterpret_cast<OlkPatternState*>(memory.data());
    int32_t offset = -1;
    olksRegExpInit(kShortPattern, "", re, &offset);
    for (auto _ : state) {
        OlkMatchSpan span;
        int32_t count = 1;
        olksRegExpFind_8u(reinterpret_cast<const uint8_t*>(kShort.data()), static_cast<int32_t>(kShort.size()), re,
                          &span, &count);
        benchmark::DoNotOptimize(span);
    }
}

void shortFindStd(benchmark::State& state) {
    const std::regex re(kShortPattern);
    for (auto _ : state) {
        std::smatch m;
        benchmark::DoNotOptimize(std::regex_search(kShort, m, re));
    }
}

// Eight threads: one const Regex for all of them, or one each.
const olk::Regex& sharedRegex() {
    static const olk::Regex re(kShortPattern);
    return re;
}

void sharedAcrossThreads(benchmark::State& state) {
    const olk::Regex& re = sharedRegex();
    for (auto _ : state) benchmark::DoNotOptimize(re.find(kShort));
}

void onePerThread(benchmark::State& state) {
    const olk::Regex re(kShortPattern);
    for (auto _ : state) benchmark::DoNotOptimize(re.find(kShort));
}

// The implementations of one case run back to back, so that a change in the
// machine's load touches both sides of a ratio alike.
int registerAll() {
    for (const Case& c : kCases) {
        const std::string family = std::string("AllMatches") + c.name;
        benchmark::RegisterBenchmark((family + "/olkch_lazy").c_str(), [&c](benchmark::State& s) { lazyRange(s, c); });
        benchmark::RegisterBenchmark((family + "/olkch_eager").c_str(), [&c](benchmark::State& s) { eagerVector(s, c); });
        benchmark::RegisterBenchmark((family + "/c_global").c_str(), [&c](benchmark::State& s) { cGlobalSearch(s, c); });
        benchmark::RegisterBenchmark((family + "/std_regex").c_str(), [&c](benchmark::State& s) { stdRegexIterator(s, c); });
    }
    benchmark::RegisterBenchmark("ShortFind/olkch", shortFind);
    benchmark::RegisterBenchmark("ShortFind/c", shortFindC);
    benchmark::RegisterBenchmark("ShortFind/std_regex", shortFindStd);
    benchmark::RegisterBenchmark("EightThreads/shared_regex", sharedAcrossThreads)->Threads(8)->UseRealTime();
    benchmark::RegisterBenchmark("EightThreads/regex_each", onePerThread)->Threads(8)->UseRealTime();
    return 0;
}

const int kRegistered = registerAll();

}  // namespace
