// Golden programs for every construct of the pattern language, and the
// layout rules checked over each of them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "compiler_cases.h"
#include "compiler_support.h"
#include "pattern/inspect/dump.h"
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
            EXPECT_EQ(olk::checkProgramLayout(*compiled.state(), compiled.size), "");
        }
    }
}

// The checker itself must notice a broken program.
TEST(CompilerSyntax, LayoutCheckRejectsBrokenPrograms) {
    struct Breakage {
        const char* pattern;
        void (*breakIt)(olk::RegexNode* nodes);
    };
    const Breakage breakages[] = {
        {"(a)", [](olk::RegexNode* n) { n[2].value = 7; }},                        // end carries another group
        {"[ab]", [](olk::RegexNode* n) { n[0].extent = 3; }},                      // items run past the end
        {"a*", [](olk::RegexNode* n) { n[0].kind = olk::NodeGreedyRepeat; }},      // repeat stands alone
        {"ab", [](olk::RegexNode* n) { n[0].value = 1; }},                         // unused field set
        {"[a]b", [](olk::RegexNode* n) { n[0].kind = olk::NodeRange; }},           // range outside a class
        {"(a)(b)", [](olk::RegexNode* n) { olk::linkNode(n[0], 5); }},             // linked to another group's end
        {"(?:a|b)", [](olk::RegexNode* n) { n[4].data = nullptr; }},               // one end unlinked
        {"(?:a|b|c)", [](olk::RegexNode* n) { n[2].extra = 6; }},                  // separator chained past the next
        {"a|b", [](olk::RegexNode* n) { n[1].extra = 2; }},                        // top-level separator chained
    };
    for (const Breakage& b : breakages) {
        SCOPED_TRACE(b.pattern);
        auto compiled = compilePattern(b.pattern);
        ASSERT_EQ(compiled.status, olkResultOk);
        b.breakIt(compiled.state()->nodes());
        EXPECT_NE(olk::checkProgramLayout(*compiled.state(), compiled.size), "");
    }
}

// Every field the table of kinds calls unused, set on any node of any
// golden program, is reported: the checker reads its field rules from the
// table, and must hold every kind to them.
TEST(CompilerSyntax, LayoutCheckHoldsEveryNodeToItsUnusedFields) {
    for (const auto* table : {&olktest::kAtomPrograms, &olktest::kClassPrograms, &olktest::kStructurePrograms}) {
        for (const GoldenProgram& c : *table) {
            auto compiled = compilePattern(c.pattern, c.options);
            ASSERT_EQ(compiled.status, olkResultOk);
            olk::RegexNode* nodes = compiled.state()->nodes();
            int32_t itemsLeft = 0;
            for (int32_t i = 0; i < compiled.state()->header.nodeCount; ++i) {
                const bool asItem = itemsLeft > 0;
                itemsLeft = asItem ? itemsLeft - 1 : nodes[i].kind == olk::NodeClass ? nodes[i].extent : 0;
                const olk::NodeKindInfo& kind = *olk::nodeKindInfo(nodes[i].kind);
                const olk::RegexNode kept = nodes[i];
                const struct {
                    olk::NodeField use;
                    void (*set)(olk::RegexNode&);
                } fields[] = {{kind.value, [](olk::RegexNode& n) { n.value = 1; }},
                              {kind.extent, [](olk::RegexNode& n) { n.extent = 1; }},
                              {kind.extra, [](olk::RegexNode& n) { n.extra = 1; }},
                              {kind.data, [](olk::RegexNode& n) { n.data = reinterpret_cast<const uint8_t*>(&n); }}};
                for (const auto& field : fields) {
                    const bool unused = field.use == olk::NodeField::Unused ||
                                        (field.use == olk::NodeField::ItemMaskInClass && !asItem);
                    if (!unused) continue;
                    field.set(nodes[i]);
                    EXPECT_NE(olk::checkProgramLayout(*compiled.state(), compiled.size), "")
                        << c.pattern << " node " << i << " " << olk::dumpNode(nodes[i]);
                    nodes[i] = kept;
                }
            }
        }
    }
}

// Every kind of the table has a listing name of its own; a code outside
// the table has none.
TEST(CompilerSyntax, EveryNodeKindHasItsOwnListingName) {
    std::set<std::string> names;
    for (uint32_t kind = olk::kFirstNodeKind; kind <= olk::kLastNodeKind; ++kind) {
        const std::string name = olk::nodeKindName(kind);
        EXPECT_NE(name, "?") << std::hex << kind;
        EXPECT_TRUE(names.insert(name).second) << name << " names two kinds";
    }
    EXPECT_STREQ(olk::nodeKindName(olk::kFirstNodeKind - 1), "?");
    EXPECT_STREQ(olk::nodeKindName(olk::kLastNodeKind + 1), "?");
}

}  // namespace
