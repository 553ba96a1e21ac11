// One const Regex and one Format searched from eight threads at once: each
// search works on a compiled object of its own, so every thread gets the
// answers a lone thread gets (run under ThreadSanitizer in CI).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "olkch.hpp"

namespace {

struct Answers {
    std::vector<std::string> words;
    size_t firstFrom = 0;
    bool whole = false;
    std::string replaced;
    std::string replacedByCall;
    size_t groups = 0;

    bool operator==(const Answers&) const = default;
};

Answers ask(const olk::Regex& re, const olk::Format& format, const std::string& subject) {
    Answers a;
    for (const olk::Match& m : re.matchesIn(subject)) a.words.emplace_back(m.str());
    if (re.matches(subject).size() != a.words.size()) a.words.clear();
    const auto from = re.find(subject, subject.size() / 2);
    a.firstFrom = from ? from->position() : std::string::npos;
    a.whole = re.fullMatch(subject).has_value();
    a.replaced = re.replaceAll(subject, format);
    a.replacedByCall = re.replaceAll(subject, [](const olk::Match& m) { return std::string(m[1]); });
    a.groups = re.groupCount();
    return a;
}

TEST(CppThreads, OneConstRegexServesEightThreadsAtOnce) {
    const olk::Regex re("\\b(\\w)\\w*");
    const olk::Format format("<$1>");
    std::vector<std::string> subjects;
    for (int t = 0; t < 8; ++t) {
        std::string s;
        for (int w = 0; w < 3000; ++w) {
            s += static_cast<char>('a' + (t + w) % 26);
            s.append("xy").append(std::to_string(w)).append(" ");
        }
        subjects.push_back(s);
    }
    std::vector<Answers> alone;
    for (const std::string& s : subjects) alone.push_back(ask(re, format, s));

    std::vector<Answers> together(subjects.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < subjects.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) together[t] = ask(re, format, subjects[t]);
        });
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < subjects.size(); ++t) {
        EXPECT_EQ(together[t], alone[t]) << "thread " << t;
        EXPECT_EQ(alone[t].words.size(), 3000u);
    }
}

// Each thread keeps the objects it used last, for a few patterns: more
// patterns than that push objects back to their Regex, and a thread never
// gets an object of a Regex that is gone, even one whose memory a new Regex
// took over.
std::string key(size_t i) { return std::string(1, 'k').append(std::to_string(i % 16)); }

TEST(CppThreads, ObjectsKeptByThreadsBelongToTheirOwnRegex) {
    const std::string subject = "k0 k1 k2 k3 k4 k5 k6 k7 k8 k9 k10 k11 k12 k13 k14 k15";
    for (int generation = 0; generation < 3; ++generation) {
        std::vector<olk::Regex> patterns;
        for (size_t i = 0; i < 16; ++i)
            patterns.emplace_back(std::string("\\b").append(key(i + static_cast<size_t>(generation))).append("\\b"));
        std::vector<std::thread> threads;
        std::vector<int> wrong(4, 0);
        for (size_t t = 0; t < wrong.size(); ++t)
            threads.emplace_back([&, t] {
                for (int round = 0; round < 20; ++round)
                    for (size_t i = 0; i < patterns.size(); ++i) {
                        const auto m = patterns[i].find(subject);
                        if (!m || m->str() != key(i + static_cast<size_t>(generation))) ++wrong[t];
                        if (patterns[i].matches(subject).size() != 1) ++wrong[t];
                    }
            });
        for (std::thread& thread : threads) thread.join();
        for (int w : wrong) EXPECT_EQ(w, 0) << "generation " << generation;
    }
}

}  // namespace
