// The ASCII bitmaps of bracket classes: a search that tests class bytes by
// their bitmap (and scans long runs with the byte-set kernel) finds what
// the item walk finds, with the same status, at every run length around
// the scalar probe and the budget, in both text formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pattern/plan/class_bitmap.h"
#include "matcher_support.h"
#include "search_support.h"

namespace {

using olktest::CompiledPattern;
using olktest::FindResult;
using olktest::GuardedBuffer;

// A compiled pattern, and the same object with every class bitmap removed.
struct WithAndWithout {
    CompiledPattern with;
    std::vector<uint8_t> without;

    WithAndWithout(const char* pattern, const char* options) : with(pattern, options) {
        int32_t size = 0;
        olksRegExpGetSize(pattern, &size);
        without.assign(reinterpret_cast<uint8_t*>(with.state()), reinterpret_cast<uint8_t*>(with.state()) + size);
        OlkPatternState* copy = reinterpret_cast<OlkPatternState*>(without.data());
        for (int32_t i = 0; i < copy->header.nodeCount; ++i)
            if (copy->nodes()[i].kind == olk::NodeClass) copy->nodes()[i].extra = 0;
    }
    OlkPatternState* bare() { return reinterpret_cast<OlkPatternState*>(without.data()); }
};

int32_t bitmapsIn(OlkPatternState* state) {
    int32_t count = 0;
    for (int32_t i = 0; i < state->header.nodeCount; ++i)
        count += state->nodes()[i].kind == olk::NodeClass && state->nodes()[i].extra != 0;
    return count;
}

// Every match of a global search, the subject against a guard page on
// either side.
FindResult findGuarded(OlkPatternState* state, const std::string& subject, GuardedBuffer::Placement placement) {
    GuardedBuffer text(subject.data(), subject.size(), placement);
    std::vector<OlkMatchSpan> spans(64);
    int32_t count = static_cast<int32_t>(spans.size());
    const OlkResult status = olksRegExpFind_8u(text.data(), static_cast<int32_t>(subject.size()), state, spans.data(), &count);
    if (status < 0) return FindResult{status, {}};
    return FindResult{status, olktest::spansAsOffsets(text.data(), spans.data(), count)};
}

struct BitmapCase {
    const char* pattern;
    const char* options;
    bool hasBitmap;  // whether the fast test is taken at all
};

const BitmapCase kCases[] = {
    {"[a-z]+", "g", true},
    {"[a-z]{3}", "g", true},
    {"[A-Z][a-z]+ [A-Z][a-z]+", "g", true},
    {"[a-z]+", "gi", true},
    {"[^a-z]+", "gi", true},
    {"[\\w.+-]+@[\\w.-]+\\.[\\w.-]+", "g", true},
    {"[^\\s?#]+x", "g", true},
    {"[^\\W\\d]+", "g", true},
    {"[a-zé]+", "g", true},
    {"[^é]+", "g", true},
    {"[À-ÿ]+", "gi", true},
    {"[\\p{Lu}0-9]+", "g", true},
    {"[\\x{100}-\\x{17F}k]+", "gi", true},
    {"[a-z]*?q", "g", true},
    {"[a-z]{2,5}?b", "g", true},
    {"(?i)x[a-f]+|[G-K]+", "g", true},
    {"([ab]+)\\1", "g", true},
    {"[.a-z]+", "gs", true},  // a literal dot in a class
    {"[\\X]+", "g", false},   // a cluster takes the marks after it
};

// Subjects with runs of every length around the scalar probe and around
// the budget of the default limit, ending in an ASCII byte outside the
// class, a character from 0x80 on that it may take, a bad byte, or the end.
std::vector<std::string> subjects() {
    std::vector<std::string> out = {"", "a", "Az", "abc def GHI", "Hello World and Foo Bar", "x@y.z a.b+c@d-e.fg",
                                    "ab\xCC\x81" "c", "k\xE2\x84\xAA" "K", "\xC3\xA9\xC3\xA9\xC3\x89", "ab\xFF" "ab"};
    const std::string ends[] = {"", "!", "\xC3\xA9", "\xC3\x89", "\x80", "q", "b"};
    for (const int length : {15, 16, 17, 31, 32, 33, 64, 255, 256, 257, 2496, 2497, 2498, 2499}) {
        for (const std::string& end : ends) {
            out.push_back(std::string(static_cast<size_t>(length), 'a') + end);
            out.push_back("Zz" + std::string(static_cast<size_t>(length), 'b') + end + "ab");
        }
    }
    return out;
}

TEST(ClassBitmap, TakenWhereTheClassHasOne) {
    for (const BitmapCase& c : kCases) {
        WithAndWithout program(c.pattern, c.options);
        ASSERT_EQ(program.with.status(), olkResultOk) << c.pattern;
        EXPECT_EQ(bitmapsIn(program.with.state()) > 0, c.hasBitmap) << c.pattern;
    }
}

TEST(ClassBitmap, SearchesFindWhatTheItemWalkFinds) {
    const std::vector<std::string> texts = subjects();
    for (const BitmapCase& c : kCases) {
        WithAndWithout program(c.pattern, c.options);
        for (const int32_t format : {olk::kTextFormatBytes, olk::kTextFormatUtf8}) {
            program.with.state()->header.textFormat = format;
            program.bare()->header.textFormat = format;
            for (const std::string& text : texts) {
                for (const auto placement : {GuardedBuffer::Placement::AgainstEnd, GuardedBuffer::Placement::AgainstStart}) {
                    EXPECT_EQ(findGuarded(program.with.state(), text, placement),
                              findGuarded(program.bare(), text, placement))
                        << c.pattern << " format " << format << " on " << text.size() << " bytes";
                }
            }
        }
    }
}

// \d, \s and \w repeated greedily measure their runs the same way; a
// class of the same set, walked item by item, takes the same
// characters (with a limit high enough for the class's units per
// character).
TEST(ClassBitmap, ShorthandRunsTakeWhatTheirClassesTake) {
    const char* const pairs[][2] = {
        {"\\w+", "[\\w_]+"}, {"\\d{2,40}a", "[\\d0]{2,40}a"}, {"\\s+\\w", "[\\s ]+\\w"},
        {"\\w*b", "[\\w_]*b"}, {"\\w{3,}!", "[\\w_]{3,}!"}, {"(\\w+)\\1", "([\\w_]+)\\1"},
    };
    std::vector<std::string> texts = subjects();
    for (const size_t length : {15u, 16u, 17u, 40u, 300u})
        texts.push_back("  " + std::string(length, '7') + "a " + std::string(length, ' ') + "x\t\n");
    for (const auto& pair : pairs) {
        CompiledPattern shorthand(pair[0], "g");
        WithAndWithout walked(pair[1], "g");
        ASSERT_EQ(shorthand.status(), olkResultOk) << pair[0];
        olksRegExpSetMatchLimit(1000000, shorthand.state());
        olksRegExpSetMatchLimit(1000000, walked.bare());
        for (const std::string& text : texts)
            EXPECT_EQ(findGuarded(shorthand.state(), text, GuardedBuffer::Placement::AgainstEnd),
                      findGuarded(walked.bare(), text, GuardedBuffer::Placement::AgainstEnd))
                << pair[0] << " on " << text.size() << " bytes";
    }
}

// A program whose capture slots leave no room behind the plan keeps the
// item walk, and finds the same.
TEST(ClassBitmap, NoRoomLeavesTheWalk) {
    std::string pattern;
    for (int i = 0; i < 998; ++i) pattern += "()";
    pattern += "[a-z]+";
    CompiledPattern program(pattern.c_str(), nullptr);
    ASSERT_EQ(program.status(), olkResultOk);
    EXPECT_EQ(bitmapsIn(program.state()), 0);
    program.state()->header.matchLimit = 1000000;  // the empty groups take budget at every start
    const FindResult found = olktest::findAll(program.state(), "12 abc", 1000);
    ASSERT_EQ(found.status, olkResultOk);
    EXPECT_EQ(found.spans[0], (olktest::Span{3, 3}));
}

}  // namespace

namespace {

// A class without a repeat node takes its short step; with {1} it takes the
// greedy step.  Both hold the same budget, count the same steps and reach
// the same outcome, down to the smallest limits where the class's own
// character runs the budget out.
TEST(ClassBitmap, TheShortClassStepChargesWhatTheGreedyStepCharges) {
    const char* const pairs[][2] = {
        {"[a-z]x", "[a-z]{1}x"}, {"[^a-z]+[0-9]", "[^a-z]+[0-9]{1}"}, {"(?:[ab][cd])*e", "(?:[ab]{1}[cd]{1})*e"},
        {"[\\X\\d]a", "[\\X\\d]{1}a"}, {"[éa]b", "[éa]{1}b"}, {"(?i)[kq]", "(?i)[kq]{1}"},
    };
    const std::string subjects[] = {"", "ax", "Zx", "zzzy", "12a5", "acbdacbde", "acbdacbd", "e\xCC\x81" "a",
                                    "\xC3\xA9" "b", "\xE2\x84\xAA"};
    for (const auto& pair : pairs) {
        for (const int32_t limit : {1, 2, 4, 5, 8, 12, 10000}) {
            olktest::MatcherProgram once(pair[0]);
            olktest::MatcherProgram greedy(pair[1]);
            ASSERT_EQ(once.status(), olkResultOk) << pair[0];
            once.setMatchLimit(limit);
            greedy.setMatchLimit(limit);
            for (const std::string& subject : subjects) {
                const olktest::AttemptResult a = olktest::runAttempt(once, subject);
                const olktest::AttemptResult b = olktest::runAttempt(greedy, subject);
                const auto where = std::string(pair[0]) + " limit " + std::to_string(limit) + " on " + subject;
                EXPECT_EQ(a.outcome, b.outcome) << where;
                EXPECT_EQ(a.slots, b.slots) << where;
                EXPECT_EQ(a.budgetRanOut, b.budgetRanOut) << where;
                EXPECT_EQ(a.depthGuard, b.depthGuard) << where;
                EXPECT_EQ(a.budgetAfter, b.budgetAfter) << where;
                EXPECT_EQ(a.steps, b.steps) << where;
            }
        }
    }
}

}  // namespace
