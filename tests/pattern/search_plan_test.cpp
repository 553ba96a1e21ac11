// The search plan the compiler stores: what it holds for each kind of
// program, where it lives, and that searches give the same results with
// it, with a plan made at search time, and without prefilters, whatever
// room the program leaves for it and whatever settings change later.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pattern/inspect/dump.h"
#include "pattern/matcher/match_context.h"
#include "pattern/matcher/budget.h"
#include "pattern/plan/search_plan.h"
#include "pattern/search/literals.h"
#include "pattern/search/start_filter.h"
#include "search_support.h"

using olktest::CompiledPattern;
using olktest::FindResult;

namespace {

// The plan lines of `olks dump`, after the program's own lines.
std::string planOf(const char* pattern, const char* options) {
    CompiledPattern compiled(pattern, options);
    EXPECT_EQ(compiled.status(), olkResultOk) << pattern;
    return olk::dumpPlan(*compiled.state());
}

TEST(SearchPlan, WhatTheCompilerPlansForEachKindOfProgram) {
    const struct {
        const char* pattern;
        const char* options;
        const char* plan;
    } cases[] = {
        // One literal: the cut and the jump share one scan; the filter looks for it.
        {"Sherlock", "",
         "plan everywhere separator=0 cut-safe lead-in-utf8 alternatives-in-utf8 cut-and-jump-share "
         "literal-program body-slot=1\n"
         "lead node=0\n"
         "tail node=0\n"
         "filter on in-utf8 lead-literal\n"},
        {"sherlock", "i",
         "plan everywhere separator=0 cut-safe lead-in-utf8 alternatives-in-utf8 cut-and-jump-share "
         "literal-program body-slot=1\n"
         "lead node=0 caseless\n"
         "tail node=0 caseless\n"
         "filter on in-utf8 lead-literal\n"},
        // Run skipping; the '.' and the 'x' never occur inside a run of digits.
        {"[a-z]+ing", "",
         "plan everywhere separator=0 cut-safe alternatives-in-utf8 body-slot=1\n"
         "tail node=3\n"
         "filter on in-utf8 runs needle [a-z] literal=3 needle=3 at 1.. reach=203 units=4+1/byte\n"},
        {"\\d+x", "",
         "plan everywhere separator=0 cut-safe alternatives-in-utf8 body-slot=1\n"
         "tail node=2\n"
         "filter on in-utf8 runs run-literal-outside needle [0-9] literal=2 needle=2 at 1.. reach=203 "
         "units=4+1/byte\n"},
        {"\\bfoo\\d", "",
         "plan everywhere separator=3 cut-safe alternatives-in-utf8 body-slot=1\n"
         "filter on in-utf8 word-starts [f]\n"},
        // A required byte at a bounded offset, unless trying the ways to
        // reach it could take more than an attempt's free steps.
        {"(a|b)c", "",
         "plan everywhere separator=0 cut-safe alternatives-in-utf8 body-slot=2\n"
         "tail node=5\n"
         "filter on in-utf8 required-byte [ab] 'c' at 1..1 units=9\n"},
        {"[0-9]{1,6}[0-9]{1,6}X.", "",
         "plan everywhere separator=0 cut-safe alternatives-in-utf8 body-slot=1\n"
         "filter on in-utf8 required-byte [0-9] 'X' at 2..12 units=18\n"},
        {"[0-9]{1,60}[0-9]{1,60}X.", "",
         "plan everywhere separator=0 cut-safe alternatives-in-utf8 body-slot=1\n"
         "filter on in-utf8 [0-9]\n"},
        // A needle after a repeat without bound: no match starts past its
        // last place, where the attempts left are cheap; two such repeats
        // before it would make them dear.
        {"[\\w.]+@\\w", "",
         "plan everywhere separator=0 cut-safe alternatives-in-utf8 body-slot=1\n"
         "filter on in-utf8 runs run-literal-outside needle [.0-9A-Z_a-z] literal=4 needle=4 at 1.. reach=203 "
         "units=4+1/byte\n"},
        {"\\w+\\d+x", "",
         "plan everywhere separator=0 cut-safe alternatives-in-utf8 body-slot=1\n"
         "tail node=4\n"
         "filter on in-utf8 [0-9A-Z_a-z]\n"},
        // Line starts, and lines that hold the literal after ".*".
        {".*", "",
         "plan everywhere separator=3 cut-safe alternatives-in-utf8 body-slot=1\n"
         "filter on in-utf8 line-starts\n"},
        {".*error", "i",
         "plan everywhere separator=4 cut-safe alternatives-in-utf8 body-slot=1\n"
         "tail node=3 caseless\n"
         "filter on in-utf8 line-starts line-literal literal=3 caseless\n"},
        // Anchoring: only the first position, line starts, or the first
        // separator as the scan's start.
        {"^abc", "",
         "plan first-only separator=2 cut-safe alternatives-in-utf8 body-slot=1\n"
         "tail node=1\n"
         "filter\n"},
        {"^abc", "m",
         "plan line-starts separator=2 cut-safe alternatives-in-utf8 body-slot=1\n"
         "tail node=1\n"
         "filter\n"},
        {"\\Aa|b", "",
         "plan everywhere separator=2 cut-safe alternatives-in-utf8 body-slot=1\n"
         "filter on in-utf8 [ab]\n"},
        // "$" could succeed at the cut's artificial end.
        {"a$", "",
         "plan everywhere separator=0 lead-in-utf8 alternatives-in-utf8 body-slot=1\n"
         "lead node=0\n"
         "filter on in-utf8 lead-literal\n"},
        // Continuation bytes: a literal that may begin inside a character in
        // UTF-8 text, and a filter that only format 0 may use.
        {"\xC3\xA9|\xA9", "",
         "plan everywhere separator=0 cut-safe lead-in-utf8 body-slot=1\n"
         "filter on lead-literals\n"
         "screen whole-alternatives nodes=0,2\n"},
        {"\xA9x", "",
         "plan everywhere separator=0 cut-safe cut-and-jump-share literal-program body-slot=1\n"
         "lead node=0\n"
         "tail node=0\n"
         "filter on lead-literal\n"},
        // The literals the alternatives begin with, screened together; whole
        // alternatives answer the search themselves.
        {"Sherlock|Holmes|Watson", "",
         "plan everywhere separator=0 cut-safe lead-in-utf8 alternatives-in-utf8 body-slot=1\n"
         "filter on in-utf8 lead-literals\n"
         "screen whole-alternatives nodes=0,2,4\n"},
        {"Sher\\w+|Hol\\d", "i",
         "plan everywhere separator=0 cut-safe lead-in-utf8 alternatives-in-utf8 body-slot=1\n"
         "filter on in-utf8 lead-literals\n"
         "screen nodes=0,4\n"},
        {"ab|cd|(e)", "",
         "plan everywhere separator=0 cut-safe lead-in-utf8 alternatives-in-utf8 body-slot=2\n"
         "filter on in-utf8 [ace]\n"},
        // A construct the first-byte analysis does not follow.
        {"(?i)ab|x", "",
         "plan everywhere separator=0 cut-safe alternatives-in-utf8 body-slot=1\n"
         "filter\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(planOf(c.pattern, c.options), c.plan) << c.pattern << " /" << c.options;
}

// An attempt at a position outside the first bytes tries every top-level
// alternative; with enough of them that costs more than its free steps.
TEST(SearchPlan, NoFirstByteFilterWhenASkippedAttemptWouldBeDear) {
    std::string few, many;
    for (int i = 0; i < 400; ++i) (i < 20 ? few : many) += (i % 20 == 0 && i < 20 ? "" : "|") + std::string("x") +
                                                          static_cast<char>('a' + i % 26) + std::to_string(i);
    many = few + many;
    EXPECT_NE(planOf(few.c_str(), "g").find("filter on"), std::string::npos);
    EXPECT_NE(planOf(many.c_str(), "g").find("filter\n"), std::string::npos);
}

std::string groups(int count) {
    std::string pattern;
    for (int i = 0; i < count; ++i) pattern += i % 3 == 0 ? "(a)" : i % 3 == 1 ? "(b?)" : "(c*)";
    return pattern + "x";
}

// The body lives in the capture slots the program does not use; a program
// with close to 999 capturing groups leaves too few, and its searches run
// without prefilters, with the same results.
TEST(SearchPlan, AProgramWithoutRoomForTheBodyGivesTheSameResults) {
    const int32_t slotsForBody =
        static_cast<int32_t>((sizeof(olk::PlanBody) + sizeof(olk::CaptureSlot) - 1) / sizeof(olk::CaptureSlot));
    const int32_t mostGroupsWithBody = olk::kMaxGroups - 1 - slotsForBody;
    for (int count : {1, mostGroupsWithBody, mostGroupsWithBody + 1, 999}) {
        const std::string pattern = groups(count);
        CompiledPattern compiled(pattern.c_str(), "g");
        ASSERT_EQ(compiled.status(), olkResultOk) << count;
        olksRegExpSetMatchLimit(100000, compiled.state());
        const bool hasBody = olk::dumpPlan(*compiled.state()).find("body=none") == std::string::npos;
        EXPECT_EQ(hasBody, count <= mostGroupsWithBody) << count << " groups";
        std::string subject = "zz";
        for (int i = 0; i < count; ++i) subject += i % 3 == 0 ? "a" : i % 3 == 1 ? "b" : "cc";
        subject += "x yy " + subject.substr(2) + "x";
        const FindResult plain = olktest::findWith(compiled.state(), subject, 4000, olk::PlanSource::NoPrefilters);
        EXPECT_EQ(plain.spans.size(), static_cast<size_t>(2 * count)) << count << " groups, " << plain;
        for (olk::PlanSource source : olktest::kPlanSources)
            EXPECT_EQ(olktest::findWith(compiled.state(), subject, 4000, source), plain)
                << count << " groups, " << olktest::planSourceName(source);
    }
}

// The core and the body it names.
std::vector<uint8_t> planBytes(OlkPatternState* state) {
    const auto* base = reinterpret_cast<const uint8_t*>(state);
    const auto* core = reinterpret_cast<const olk::PlanCore*>(base + olk::kGroupTableOffset);
    std::vector<uint8_t> bytes(base + olk::kGroupTableOffset, base + olk::kGroupTableOffset + sizeof(olk::PlanCore));
    const uint8_t* body = base + olk::kCaptureArrayOffset + core->bodySlot * sizeof(olk::CaptureSlot);
    bytes.insert(bytes.end(), body, body + core->bodyBytes);
    return bytes;
}

// Searches, global searches and replacements write the group table and the
// capture slots the program uses, never the plan's bytes.
TEST(SearchPlan, SearchesAndReplacementsLeaveThePlanAlone) {
    for (const char* pattern : {"(a)|(b)(c)?", "((a)(?:b|c)+)+x", "\\b(\\w+) \\1", "(?:(a)|b)*c", "(x*)"}) {
        CompiledPattern compiled(pattern, "g");
        const std::vector<uint8_t> before = planBytes(compiled.state());
        ASSERT_EQ(before.size(), sizeof(olk::PlanCore) + sizeof(olk::PlanBody)) << pattern;
        const std::string subject = "abcbc abx aab ab ab bbc xx bc";
        olktest::findWith(compiled.state(), subject, 64, olk::PlanSource::Stored);
        olktest::CompiledFormat format("<$1$2>");
        std::vector<uint8_t> out(512);
        std::vector<OlkMatchSpan> spans(64);
        int32_t consumed = static_cast<int32_t>(subject.size()), written = 512, count = 64;
        olksRegExpReplace_8u(olktest::bytesOf(subject), &consumed, out.data(), &written, spans.data(), &count,
                             compiled.state(), format.format());
        EXPECT_EQ(planBytes(compiled.state()), before) << pattern;
    }
}

// Changing the match limit or the text format after compilation keeps the
// stored plan valid: the results are those of a fresh compile with the
// settings made before its first search.
TEST(SearchPlan, SettingsChangedAfterCompilationGiveAFreshCompilesResults) {
    const std::string run(400, '1');
    const std::vector<std::string> subjects = {"\xC3\xA9x \xA9x \xC3\xA9" "b ab1x", run + "x", "a\nbc\n" + run + "\n",
                                               "Sherlock sHERLOCK abing"};
    for (const char* pattern : {"\xA9x", "\xC3\xA9|\xA9", "\\d+x", "[a-z]+ing", ".*x", "(a|b)c", "sherlock", "\\w+"})
        for (const char* options : {"", "gi"})
            for (int32_t format : {0, 1})
                for (int32_t limit : {0, 252, 300, 10000}) {
                    CompiledPattern used(pattern, options), fresh(pattern, options);
                    for (const std::string& subject : subjects) olktest::findAll(used.state(), subject, 8);
                    olksRegExpSetFormat(format, used.state());
                    olksRegExpSetMatchLimit(limit, used.state());
                    olksRegExpSetFormat(format, fresh.state());
                    olksRegExpSetMatchLimit(limit, fresh.state());
                    for (const std::string& subject : subjects)
                        EXPECT_EQ(olktest::findAll(used.state(), subject, 8),
                                  olktest::findWith(fresh.state(), subject, 8, olk::PlanSource::NoPrefilters))
                            << pattern << " /" << options << " format " << format << " limit " << limit;
                }
}

// A plan whose core or body was overwritten is never followed outside the
// program: the search makes the core again, or drops the body.
TEST(SearchPlan, AnOverwrittenPlanIsCheckedBeforeItIsFollowed) {
    const std::string subject = "xx abing sing 12x Sherlock sHERLOCK 3 a@x";
    const struct {
        size_t offset;  // from the start of the core
        uint32_t value;
    } damage[] = {
        {offsetof(olk::PlanCore, tag), 0},          {offsetof(olk::PlanCore, nodeCount), 7},
        {offsetof(olk::PlanCore, startMode), 9},    {offsetof(olk::PlanCore, firstSeparator), 0x7FFFFFFF},
        {offsetof(olk::PlanCore, bodySlot), 999},   {offsetof(olk::PlanCore, bodySlot), 0x80000000u},
        {offsetof(olk::PlanCore, bodyBytes), 4},
    };
    // Node indexes, the lengths and offsets of prepared literal screens, and
    // the screen's count, literal lengths and nodes.
    const size_t screenAt = sizeof(olk::PlanBody);
    const size_t bodyFields[] = {
        offsetof(olk::PlanBody, lead.node),
        offsetof(olk::PlanBody, tail.node),
        offsetof(olk::PlanBody, filter.runLiteralNode),
        offsetof(olk::PlanBody, filter.line.node),
        offsetof(olk::PlanBody, filter.needleNode),
        offsetof(olk::PlanBody, lead.exact.length),
        offsetof(olk::PlanBody, lead.exact.offset) + 4,
        offsetof(olk::PlanBody, lead.caseBlind.offset),
        offsetof(olk::PlanBody, tail.caseBlind.length),
        offsetof(olk::PlanBody, filter.line.exact.offset),
        screenAt + offsetof(olk::ScreenPlan, count),
        screenAt + offsetof(olk::ScreenPlan, nodes) + 4,
        screenAt + offsetof(olk::ScreenPlan, screen.count),
        screenAt + offsetof(olk::ScreenPlan, screen.length),
    };
    for (const char* pattern : {"[a-z]+ing", "Sherlock", "sherlock|\\d+", ".*ing", "\\d+x", "sing|ab", "[\\w.]+@x"}) {
        CompiledPattern reference(pattern, "g");
        const FindResult expected = olktest::findWith(reference.state(), subject, 16, olk::PlanSource::NoPrefilters);
        auto* base = reinterpret_cast<uint8_t*>(reference.state());
        for (const auto& d : damage) {
            CompiledPattern compiled(pattern, "g");
            std::memcpy(reinterpret_cast<uint8_t*>(compiled.state()) + olk::kGroupTableOffset + d.offset, &d.value, 4);
            EXPECT_EQ(olktest::findAll(compiled.state(), subject, 16), expected) << pattern << " core +" << d.offset;
        }
        const int32_t slot = reinterpret_cast<const olk::PlanCore*>(base + olk::kGroupTableOffset)->bodySlot;
        const int32_t bodyBytes = reinterpret_cast<const olk::PlanCore*>(base + olk::kGroupTableOffset)->bodyBytes;
        for (size_t field : bodyFields)
            for (int32_t node : {-5, 1000, 1}) {
                if (field + 4 > static_cast<size_t>(bodyBytes)) continue;
                CompiledPattern compiled(pattern, "g");
                uint8_t* body = reinterpret_cast<uint8_t*>(compiled.state()) + olk::kCaptureArrayOffset +
                                slot * sizeof(olk::CaptureSlot);
                std::memcpy(body + field, &node, 4);
                EXPECT_EQ(olktest::findAll(compiled.state(), subject, 16), expected)
                    << pattern << " body +" << field << " = " << node;
            }
    }
}

}  // namespace

namespace {

// The positions the start filter of a search over `text` lets the matcher
// try.
std::vector<bool> attemptedPositions(OlkPatternState* state, const std::string& text, olk::PlanView* plan) {
    olk::PlanCore local;
    olk::readStoredPlan(state, &local, plan);
    const uint8_t* bytes = olktest::bytesOf(text);
    const uint8_t* end = bytes + text.size();
    olk::StartFilter filter;
    olk::startFilterFor(*state, *plan, bytes, bytes, &filter);
    std::vector<bool> attempted(text.size() + 1, !filter.active());
    if (!filter.active()) return attempted;
    for (const uint8_t* p = olk::nextAttempt(filter, bytes, end); p != nullptr; p = olk::nextAttempt(filter, p + 1, end))
        attempted[static_cast<size_t>(p - bytes)] = true;
    return attempted;
}

// Every position the filter passes over is one where the attempt loop's own
// attempt, made there alone, fails without running out of budget and within
// the steps an attempt takes free of charge, so skipping it costs the work
// account nothing.  Long runs and lines, and many alternatives, press on
// those bounds.
TEST(SearchPlan, EveryPositionTheFilterSkipsFailsOnItsOwn) {
    const std::string run(300, 'a');
    const std::vector<std::string> subjects = {
        "xab ab_ab abing ING cab x sing 12.3 1.2.3.4 a@b.c x://y",
        "ab" + run + "x " + run.substr(0, 250) + ":x",
        "a\nab\n\nxb\nc ax\n" + run + "\nerror x\n",
        "\xC3\xA9x \xA9x \xC3\xA9\xC3\xA9" "b \xCE\xBB\xCE\xBBx 99x",
        std::string(150, '1') + "x" + std::string(20, '2'),
        std::string(255, 'a') + ":" + std::string(256, 'a') + ":x" + std::string(1000, 'b') + "\nx",
        std::string(200, 'a') + "@z " + std::string(199, '1') + "x",
    };
    const char* const patterns[] = {
        "\\bab",   "[a-c]+x", "\\d+x",     "[\\w.]+@\\w", "\\w+://\\w", ".*x",       ".*error", "(a|b)c",
        "[0-9]{1,6}[0-9]{1,6}x", "ab|x|ING", "sing|ab\\b", "\\d{1,3}\\.\\d", "[a-z]+ing", "\\p{Greek}+x", "AB",
        "[a-c]+(?:x|y)?z", "(?:ab|cd)+e", "[a-c]+:x", "[\\w.]+@y", ".*x", "(?:a?){6}b", "(?:(?:a?b?)*c?)*d",
    };
    std::string alternatives;
    for (int i = 0; i < 300; ++i) alternatives += (i ? "|" : "") + std::string("q") + std::to_string(i);
    std::vector<std::string> allPatterns(std::begin(patterns), std::end(patterns));
    allPatterns.push_back(alternatives);
    for (const std::string& patternText : allPatterns)
        for (const char* options : {"", "i", "m"})
            for (int32_t format : {0, 1})
                for (int32_t limit : {256, 300, 1000, 10000}) {
                    const char* pattern = patternText.c_str();
                    CompiledPattern compiled(pattern, options);
                    olksRegExpSetFormat(format, compiled.state());
                    olksRegExpSetMatchLimit(limit, compiled.state());
                    for (const std::string& subject : subjects) {
                        olk::PlanView plan;
                        const std::vector<bool> attempted = attemptedPositions(compiled.state(), subject, &plan);
                        const uint8_t* bytes = olktest::bytesOf(subject);
                        for (size_t at = 0; at <= subject.size(); ++at) {
                            if (attempted[at]) continue;
                            olk::MatchContext ctx;
                            olk::initMatchContext(&ctx, compiled.state(), bytes);
                            const olk::MatchOutcome outcome =
                                olk::matchAttempt(bytes + at, static_cast<int32_t>(subject.size() - at), &ctx,
                                                  olk::kStartAtFirstOnly, plan.core->firstSeparator);
                            ASSERT_EQ(outcome, olk::NoMatch) << pattern << " /" << options << " format " << format
                                                             << " limit " << limit << " at " << at << " of " << subject;
                            ASSERT_TRUE(ctx.depthGuard >= 0 && ctx.budgetRanOut == 0)
                                << pattern << " /" << options << " limit " << limit << " at " << at;
                            ASSERT_LE(olk::searchSteps(&ctx), olk::kFreeStepsPerAttempt)
                                << pattern << " /" << options << " limit " << limit << " at " << at;
                        }
                    }
                }
}

}  // namespace

namespace {

// The two-byte screens the plan prepares pass the search's own checks, so
// the kernels, not the plain loops, find the plan's literals.
TEST(SearchPlan, ThePreparedLiteralScreensAreFollowed) {
    for (const char* options : {"", "i"})
        for (const char* pattern : {"Sherlock", "x[a-z]+yz", "\xC3\xA9t\xC3\xA9", "a@Z\\[b"}) {
            CompiledPattern compiled(pattern, options);
            olk::PlanCore local;
            olk::PlanView plan;
            olk::readStoredPlan(compiled.state(), &local, &plan);
            ASSERT_EQ(compiled.status(), olkResultOk) << pattern;
            ASSERT_NE(plan.body, nullptr) << pattern;
            const bool ignoreCase = *options == 'i';
            for (const olk::LiteralRole* role : {&plan.body->lead, &plan.body->tail}) {
                if (role->node == olk::kNoNode) continue;
                const olk::LiteralScan scan = olk::scanOf(compiled.state()->nodes(), *role);
                EXPECT_EQ(scan.caseBlind != nullptr, ignoreCase) << pattern << " /" << options;
                EXPECT_EQ(scan.exact != nullptr, !ignoreCase) << pattern << " /" << options;
            }
        }
}

}  // namespace
