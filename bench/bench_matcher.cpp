// The backtracking interpreter on patterns whose cost is in the matcher
// itself (repetition, lazy steps, group iterations, back-references,
// alternatives), against std::regex on the same subjects.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "olkch.h"

namespace {

struct MatcherCase {
    const char* family;
    const char* pattern;
    std::string (*subject)(int n);
};

// Whole units are appended only while unit and tail still fit, so the result never exceeds n bytes
// unless the tail alone does. For "ab", n = 64 and tail "c" the loop stops at 31 units, giving 63
// bytes. The unit must not be empty, or the loop would not advance.
std::string repeatTo(const std::string& unit, int n, const std::string& tail) {
    std::string s;
    while (static_cast<int>(s.size() + unit.size() + tail.size()) <= n) s += unit;
    return s + tail;
}

std::string classRun(int n) { return repeatTo("q", n, "5"); }
std::string lazyRun(int n) { return repeatTo("a", n, "b"); }
std::string pairs(int n) { return repeatTo("ab", n, "c"); }
std::string words(int n) { return repeatTo("foobarbaz", n, "x"); }
// The greedy group takes the whole first half, and $ holds only if the back-reference then covers
// the whole second half. An even n gives n + 1 bytes: 64 becomes 32 + 1 + 32 = 65.
std::string halves(int n) { return std::string(n / 2, 'a') + "b" + std::string(n / 2, 'a'); }
// \w also accepts the final digit, so the group first runs to the end and must give one character
// back before \d can match.
std::string giveBack(int n) { return repeatTo("w", n, "1"); }

const MatcherCase kCases[] = {
    {"MatchClassRun", "[a-z]+[0-9]", classRun},
    {"MatchLazyAtom", "a*?b", lazyRun},
    {"MatchGroupIterations", "(?:ab)+c", pairs},
    {"MatchAlternatives", "(?:foo|bar|baz)+x", words},
    {"MatchBackRef", "(a+)b\\1$", halves},
    {"MatchGiveBack", "(\\w+)\\d", giveBack},
};

class OlkchPattern {
public:
    explicit OlkchPattern(const char* pattern) {
        int32_t size = 0;
        olksRegExpGetSize(pattern, &size);
        // Rounds the byte size up to whole 8-byte words, which also align the state: 100 bytes
        // need 100 / 8 + 1 = 13 words, or 104 bytes.
        storage_.assign(static_cast<size_t>(size) / 8 + 1, 0);
        int32_t offset = 0;
        olksRegExpInit(pattern, nullptr, state(), &offset);
        // The limit is stored in the pattern state, so it is set after the init call.
        olksRegExpSetMatchLimit(1 << 30, state());
    }
    OlkPatternState* state() { return reinterpret_cast<OlkPatternState*>(storage_.data()); }

private:
    std::vector<uint64_t> storage_;
};

void runOlkch(benchmark::State& state, const MatcherCase& c) {
    const std::string subject = c.subject(static_cast<int>(state.range(0)));
    OlkchPattern pattern(c.pattern);
    const auto* text = reinterpret_cast<const uint8_t*>(subject.data());
    const auto length = static_cast<int32_t>(subject.size());
    OlkMatchSpan spans[4];
    for (auto _ : state) {
        // Goes in as the capacity of spans and comes back as the number filled, so it is set again
        // before each search.
        int32_t count = 4;
        const OlkResult status = olksRegExpFind_8u(text, length, pattern.state(), spans, &count);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(spans[0].len);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(subject.size()));
}

void runStdRegex(benchmark::State& state, const MatcherCase& c) {
    const std::string subject = c.subject(static_cast<int>(state.range(0)));
    const std::regex pattern(c.pattern);
    std::smatch match;
    for (auto _ : state) {
        const bool found = std::regex_search(subject, match, pattern);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(match.length(0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(subject.size()));
}

const int registered = [] {
    for (const MatcherCase& c : kCases) {
        const std::string family = c.family;
        // The lambda runs long after this loop, so it holds a reference to the table element,
        // which has static storage.
        benchmark::RegisterBenchmark((family + "/olkch").c_str(), [&c](benchmark::State& s) { runOlkch(s, c); })
            ->Arg(64)
            ->Arg(1024);
        benchmark::RegisterBenchmark((family + "/std_regex").c_str(), [&c](benchmark::State& s) { runStdRegex(s, c); })
            ->Arg(64)
            ->Arg(1024);
    }
    return 0;
}();

}  // namespace
