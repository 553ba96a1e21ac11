// Golden programs for every construct of the pattern language, and the
// layout rules checked over each of them.
#include <gtest/gtest.h>

#include "compiler_cases.h"
#include "compiler_support.h"
#include "pattern/inspect/program_check.h"

namespace {

using olktest::compilePattern;
using olktest::GoldenProgram;

void expectPrograms(const std::vector<GoldenProgram>& cases) {
    for (const GoldenProgram& c : cases) {
        SCOPED_TRACE(std::string("pattern '") + c.pattern + "' options '" + (c.options ? c.options : "") + "'");
        auto compiled = compilePattern(c.pattern, c.options);
        ASSERT_EQ(compiled.status, olkResultOk);
        EXPECT_EQ(compiled.program(), c.program);
    }
}

TEST(CompilerSyntax, AtomsAndEscapes) { expectPrograms(olktest::kAtomPrograms); }
TEST(CompilerSyntax, BracketClasses) { expectPrograms(olktest::kClassPrograms); }
TEST(CompilerSyntax, GroupsQuantifiersAndAlternation) { expectPrograms(olktest::kStructurePrograms); }

TEST(CompilerSyntax, EveryGoldenProgramKeepsTheLayoutRules) {
    for (const auto* table : {&olktest::kAtomPrograms, &olktest::kClassPrograms, &olktest::kStructurePrograms}) {
        for (const GoldenProgram& c : *table) {
            SCOPED_TRACE(c.pattern);
            auto compiled = compilePattern(c.pattern, c.options);
            ASSERT_EQ(compiled.status, olkResultOk);
            EXPECT_EQ(olktest::checkProgramLayout(*compiled.state(), compiled.size), "");
        }
    }
}

// The checker itself must notice a broken program.
TEST(CompilerSyntax, LayoutCheckRejectsBrokenPrograms) {
    struct Breakage {
        const char* pattern;
        void (*breakIt)(olk::OlkRegexNode* nodes);
    };
    const Breakage breakages[] = {
        {"(a)", [](olk::OlkRegexNode* n) { n[2].value = 7; }},                        // end carries another group
        {"[ab]", [](olk::OlkRegexNode* n) { n[0].extent = 3; }},                      // items run past the end
        {"a*", [](olk::OlkRegexNode* n) { n[0].kind = olk::NodeGreedyRepeat; }},      // repeat stands alone
        {"ab", [](olk::OlkRegexNode* n) { n[0].value = 1; }},                         // unused field set
        {"[a]b", [](olk::OlkRegexNode* n) { n[0].kind = olk::NodeRange; }},           // range outside a class
    };
    for (const Breakage& b : breakages) {
        SCOPED_TRACE(b.pattern);
        auto compiled = compilePattern(b.pattern);
        ASSERT_EQ(compiled.status, olkResultOk);
        b.breakIt(compiled.state()->nodes());
        EXPECT_NE(olktest::checkProgramLayout(*compiled.state(), compiled.size), "");
    }
}

}  // namespace
