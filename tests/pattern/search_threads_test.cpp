/*
 * Runs a fixed set of searches and replacements on eight threads at once and checks that each
 * thread gets what a single-threaded run got. Each pass compiles its own patterns, while the
 * subject and the compiled replacement format are shared by all threads. Results are flattened
 * into one string per pass, and the expected string is made before the first thread starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "olkch.h"
#include "search_support.h"

using olktest::bytesOf;
using olktest::CompiledFormat;
using olktest::CompiledPattern;

namespace {

struct Job {
    const char* pattern;
    const char* options;
};

// "x*" finds no x in the subject and so matches empty, at far more places than the 256 spans
// provided. "cat|dog" has no groups although the shared format names $1 and $2.
constexpr Job kJobs[] = {
    {"(\\w+)@(\\w+)\\.com", "g"}, {"b(an)+a", ""}, {"(?i)ERROR: (.*)", "gm"},
    {"x*", "g"},                  {"(\\d+)-(\\d+)", "g"}, {"cat|dog", ""},
};

std::string subjectText() {
    std::string s;
    for (int i = 0; i < 40; ++i)
        s += "user" + std::to_string(i) + "@host.com banana error: disk " + std::to_string(i) + "-" +
             std::to_string(i * 7) + " dog\n";
    return s;
}

// Every result of every job as text, so two runs compare as one string.
std::string runAllJobs(const std::string& subject, OlkReplaceFormat* sharedFormat) {
    std::string log;
    for (const Job& job : kJobs) {
        // Compiled anew on each call, so no two threads search with the same state; the
        // replacement below reuses the state the search has just used.
        CompiledPattern compiled(job.pattern, job.options);
        const olktest::FindResult found = olktest::findAll(compiled.state(), subject, 256);
        log += std::to_string(found.status) + ":";
        for (const olktest::Span& s : found.spans) log += std::to_string(s.offset) + "," + std::to_string(s.length) + ";";
        std::vector<uint8_t> dst(subject.size() * 4 + 64);
        std::vector<OlkMatchSpan> spans(256);
        int32_t consumed = static_cast<int32_t>(subject.size());
        int32_t written = static_cast<int32_t>(dst.size());
        int32_t count = 256;
        const OlkResult status = olksRegExpReplace_8u(bytesOf(subject), &consumed, dst.data(), &written, spans.data(),
                                                      &count, compiled.state(), sharedFormat);
        // A negative `written` is clamped to 0, since as a string length it would convert to a
        // huge size.
        log += "|" + std::to_string(status) + ":" + std::to_string(consumed) + ":" +
               std::string(reinterpret_cast<const char*>(dst.data()), written > 0 ? written : 0) + "\n";
    }
    return log;
}

TEST(SearchThreads, ConcurrentSearchesOnOwnPatternsMatchTheSingleThreadedRun) {
    const std::string subject = subjectText();
    CompiledFormat format("[$2|$1|$&]");
    ASSERT_EQ(format.status(), olkResultOk);
    const std::string expected = runAllJobs(subject, format.format());
    constexpr int kThreads = 8;
    constexpr int kRounds = 4;
    // Sized before any thread starts, so each thread assigns only its own element and no lock is
    // needed.
    std::vector<std::string> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::string got = runAllJobs(subject, format.format());
                if (got != expected) {
                    // The first differing log is kept and the thread stops, leaving the comparison
                    // to the main thread after the joins.
                    results[t] = got;
                    return;
                }
            }
            results[t] = expected;
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t], expected) << "thread " << t;
}

}  // namespace
