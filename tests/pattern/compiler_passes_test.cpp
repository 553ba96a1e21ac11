// The structure check and the emitting pass read the pattern through one
// lexer.  These tests hold the two passes to each other over many generated
// patterns, built from the constructs where two readers part most easily,
// and hold the lexer's inline readings to its full ones.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pattern/compiler/compiler_state.h"

namespace {

using olk::CompileScratch;
using olk::CompileState;
using olk::Token;
using olk::TokenKind;

// Escapes and "\c" at the end, "\Q" without "\E", POSIX items nested and
// unclosed, extended-mode comments and switches inside groups, option
// groups with "-", "(?#" without ")", conditions and their forms.
const char* const kFragments[] = {
    "a", "bc", "]", "}", "\xC3\xA9", "\xE2\x82", " ", "\n", "#", "#x)\n", "\\", "\\c", "\\c(", "\\Q", "\\E",
    "\\Q(\\E", "\\Q[", "\\x{41}", "\\x{4", "\\p{L}", "\\p{Gre", "\\P{^", "\\1", "\\12", "\\8", "\\0", "\\(", "\\)",
    "\\[", "\\#", "\\ ", "(", ")", "(?:", "(?>", "(?=", "(?!", "(?<=", "(?<!", "(?<", "(?x)", "(?-x)", "(?x:",
    "(?i-x:", "(?-ix)", "(?x-", "(?s", "(?q", "(?#", "(?#c)", "(?#(", "(?)", "(?(1)", "(?(0)", "(?(12)",
    "(?()", "(?(a", "(?(?=a)", "(?(?#c)", "(?(?x)", "(?(", "[", "[^", "[]", "[^]", "[a-", "[\\", "[\\c",
    "[\\Q", "[:", ":]", "[.", ".]", "[=", "=]", "[[:alpha:]", "[[:^digit:]]", "[[:", "[[.a", "[[=b=]]",
    "-", "^", "$", "|", ".", "*", "+?", "{2,3}", "{", "{,}", "\\d", "\\w",
};

struct GeneratedPattern {
    std::string text;
    uint32_t options;
};

std::vector<GeneratedPattern> generatePatterns(size_t count) {
    std::mt19937 random(14);
    const size_t fragmentCount = sizeof kFragments / sizeof kFragments[0];
    const uint32_t optionSets[] = {0, olk::kOptExtended, olk::kOptExtended | olk::kOptIgnoreCase, olk::kOptDotAll};
    std::vector<GeneratedPattern> patterns;
    for (size_t i = 0; i < count; ++i) {
        GeneratedPattern pattern{"", optionSets[random() % 4]};
        for (size_t n = random() % 12 + 1; n > 0; --n) pattern.text += kFragments[random() % fragmentCount];
        patterns.push_back(pattern);
    }
    return patterns;
}

std::string describe(const GeneratedPattern& pattern, const uint8_t* at, const uint8_t* begin) {
    return "pattern '" + pattern.text + "' with options " + std::to_string(pattern.options) + ", construct at " +
           std::to_string(at - begin);
}

// One compile of a generated pattern, its passes run by the test.
class TwoPasses {
  public:
    explicit TwoPasses(const GeneratedPattern& pattern)
        : pattern_(pattern),
          length_(static_cast<int32_t>(pattern.text.size())),
          object_((OLK_PATTERN_STATE_SIZE(length_) + 7) / 8) {
        restart();
    }

    void restart() {
        auto* state = reinterpret_cast<OlkPatternState*>(object_.data());
        olk::initCompileState(s, text(), length_, state, pattern_.options,
                              reinterpret_cast<CompileScratch*>(state->captures()));
    }
    const uint8_t* text() const { return reinterpret_cast<const uint8_t*>(pattern_.text.c_str()); }
    int32_t length() const { return length_; }

    CompileState s;

  private:
    const GeneratedPattern& pattern_;
    int32_t length_;
    std::vector<uint64_t> object_;
};

// Runs the emitting pass a token at a time, as the compile does, and checks
// that it ends each construct where the structure check passes over it.
// The check reads only the tokens at its stop bytes, so no other token may
// hold one.
bool emitTokenByToken(TwoPasses& passes, const GeneratedPattern& pattern) {
    CompileState& s = passes.s;
    const uint8_t* patternEnd = passes.text() + passes.length();
    for (;;) {
        const Token t = olk::readToken(s.pos, s.options);
        if (t.kind == TokenKind::End) return true;
        const std::string where = describe(pattern, t.begin, passes.text());
        const uint8_t* end = olk::constructEnd(t, patternEnd);
        if (!olk::lexer::structureStops(s.options).contains[*t.begin]) {
            for (const uint8_t* p = t.begin; p < end; ++p)
                EXPECT_FALSE(olk::lexer::structureStops(s.options).contains[*p]) << where;
        }
        if (!olk::compileToken(s, t)) return false;
        EXPECT_EQ(s.pos, end) << where;
        if (s.pos != end) return false;
    }
}

// Where the structure check lets a pattern through, the emitting pass finds
// it balanced (no ")" without an open group, none left open) and opens the
// capturing groups the check counted.  Where the check refuses it, the
// emitting pass on its own fails too, at the place of the check's error or
// before.
void expectPassesAgree(const GeneratedPattern& pattern) {
    TwoPasses passes(pattern);
    CompileState& s = passes.s;
    const auto unbalanced = [&] { return s.status == olkResultRegExpGroup && s.errorOffset == passes.length(); };
    const auto closesNothing = [&] { return s.status == olkResultRegExpGroup && s.depth == 0 && *s.pos == ')'; };
    if (olk::checkStructure(s)) {
        const int32_t structureSlots = s.slotCount;
        if (emitTokenByToken(passes, pattern)) {
            EXPECT_EQ(s.depth, 0) << pattern.text;
            EXPECT_EQ(s.slotCounter, structureSlots) << pattern.text;
        } else {
            EXPECT_LE(s.slotCounter, structureSlots) << pattern.text;
            EXPECT_FALSE(unbalanced() || closesNothing()) << pattern.text << ": error at " << s.errorOffset;
        }
        return;
    }
    const int32_t structureError = s.errorOffset;
    passes.restart();
    s.slotCount = olk::kMaxGroups;  // no back-reference fails for want of its group
    const bool emitted = emitTokenByToken(passes, pattern) && s.depth == 0;
    EXPECT_FALSE(emitted) << pattern.text << ": refused at " << structureError;
    if (!emitted && s.status != olkResultOk) EXPECT_LE(s.errorOffset, structureError) << pattern.text;
}

TEST(CompilerPasses, AgreeOnEveryConstructOfGeneratedPatterns) {
    for (const GeneratedPattern& pattern : generatePatterns(100000)) {
        expectPassesAgree(pattern);
        if (testing::Test::HasFatalFailure()) return;
    }
}

bool sameToken(const Token& a, const Token& b) {
    return a.kind == b.kind && a.end == b.end && a.error == b.error && a.node.kind == b.node.kind &&
           a.node.value == b.node.value;
}

// readToken and readClassItem read the escapes whose letter alone decides
// them inline; the full readers give the same token for every byte.
TEST(CompilerPasses, InlineEscapesReadAsTheFullReaders) {
    for (int letter = 0; letter < 256; ++letter) {
        const uint8_t escape[] = {'\\', static_cast<uint8_t>(letter), 'a', 0};
        const uint8_t* end = escape + std::strlen(reinterpret_cast<const char*>(escape));
        SCOPED_TRACE("letter " + std::to_string(letter));
        EXPECT_TRUE(sameToken(olk::readToken(escape, 0), olk::readEscape(escape)));
        EXPECT_TRUE(sameToken(olk::readClassItem(escape, end, false), olk::readClassEscape(escape)));
    }
}

}  // namespace
