// Run skipping over long texts: a pattern that begins with a repeated class
// and a literal, searched over words and gaps where the literal is far
// away, with non-ASCII bytes and long runs in between, finds what the
// search without prefilters finds, at every match limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_support.h"

namespace {

using olktest::CompiledPattern;

const char* const kPatterns[] = {"\\w+://\\S+", "[a-z]+ing", "[\\w.+-]+@[\\w.-]+\\.\\w+", "[a-z]+\\d"};

// Words and gaps; `far` bytes of them between occurrences of the literals,
// and a run of `run` class bytes, a non-ASCII character or a bad byte
// placed among them.
std::string textWith(size_t far, size_t run, const std::string& odd) {
    static const char* const words[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog"};
    std::string s;
    for (int round = 0; round < 4; ++round) {
        size_t i = static_cast<size_t>(round);
        const size_t start = s.size();
        while (s.size() - start < far) {
            s += words[i++ % 9];
            s += i % 7 == 0 ? ", " : " ";
            if (i == 20) s += odd;
            if (i == 30) s += std::string(run, 'x');
        }
        s += round % 2 == 0 ? "see http://example.org/x, " : "singing 9 mail me@example.org, ";
    }
    return s;
}

TEST(RunSkipping, FindsWhatTheUnfilteredSearchFinds) {
    const std::string odds[] = {"", "\xC3\xA9", "caf\xC3\xA9s", "\xFF", "\xE2\x80\x94"};
    for (const char* pattern : kPatterns) {
        CompiledPattern program(pattern, "g");
        ASSERT_EQ(program.status(), olkResultOk);
        for (const int32_t limit : {300, 600, 1000, 10000}) {
            olksRegExpSetMatchLimit(limit, program.state());
            for (const size_t far : {100u, 255u, 256u, 257u, 600u, 3000u}) {
                for (const size_t run : {0u, 5u, 37u, 38u, 127u, 128u, 129u, 255u, 256u, 300u}) {
                    for (const std::string& odd : odds) {
                        const std::string text = textWith(far, run, odd);
                        EXPECT_EQ(olktest::findWith(program.state(), text, 64, olk::PlanSource::Stored),
                                  olktest::findWith(program.state(), text, 64, olk::PlanSource::NoPrefilters))
                            << pattern << " limit " << limit << " far " << far << " run " << run;
                    }
                }
            }
        }
    }
}

}  // namespace
