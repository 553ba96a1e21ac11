// Running the match-attempt loop directly on a compiled or hand-built
// program, with the subject placed right against an inaccessible page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "exports.h"
#include "pattern/matcher/match_context.h"
#include "pattern/matcher/budget.h"
#include "pattern/pattern_state.h"
#include "support/guarded_buffer.h"

namespace olktest {

// A capture slot as an offset into the subject; {-1, -1} when unset.
struct Slot {
    int32_t offset;
    int32_t length;
    bool operator==(const Slot&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Slot& s) {
    return os << "{" << s.offset << "," << s.length << "}";
}

inline constexpr Slot kUnset{-1, -1};

class MatcherProgram {
public:
    // Compiled from a pattern text; status() tells whether it compiled.
    explicit MatcherProgram(const std::string& pattern, const char* options = nullptr) {
        int32_t size = 0;
        olk::olksRegExpGetSize(pattern.c_str(), &size);
        storage_.assign(static_cast<size_t>(size) / 8 + 1, 0);
        int32_t errorOffset = 0;
        status_ = olk::olksRegExpInit(pattern.c_str(), options, state(), &errorOffset);
    }

    // A hand-built node program in an otherwise zeroed object.
    MatcherProgram(const std::vector<olk::RegexNode>& nodes, int32_t captureSlotCount, uint32_t options = 0) {
        const int32_t size = OLK_PATTERN_STATE_SIZE(static_cast<int32_t>(nodes.size()));
        storage_.assign(static_cast<size_t>(size) / 8 + 1, 0);
        olk::PatternHeader& h = state()->header;
        h.marker = olk::kPatternMarker;
        h.options = static_cast<int32_t>(options);
        h.nodeCount = static_cast<int32_t>(nodes.size());
        h.captureSlotCount = captureSlotCount;
        h.requiredLiteral = olk::kNoRequiredLiteral;
        h.matchLimit = olk::kDefaultMatchLimit;
        h.textFormat = olk::kTextFormatUtf8;
        if (!nodes.empty()) std::memcpy(state()->nodes(), nodes.data(), nodes.size() * sizeof(olk::RegexNode));
    }

    OlkPatternState* state() { return reinterpret_cast<OlkPatternState*>(storage_.data()); }
    OlkResult status() const { return status_; }
    void setMatchLimit(int32_t limit) { state()->header.matchLimit = limit; }
    void setTextFormat(int32_t format) { state()->header.textFormat = format; }

private:
    std::vector<uint64_t> storage_;
    OlkResult status_ = olkResultOk;
};

struct AttemptResult {
    olk::MatchOutcome outcome;
    std::vector<Slot> slots;  // every capture slot, slot 0 first; filled on Matched
    int32_t budgetRanOut;
    int32_t depthGuard;
    int32_t budgetAfter;
    int64_t steps;  // matcher steps the attempt took (budget.h)
};

struct AttemptOptions {
    int32_t startMode = olk::kStartEverywhere;
    int32_t firstSeparator = 0;
    int32_t requireNonEmpty = 0;
    int32_t startOffset = 0;  // where the attempt begins; the subject start stays at 0
    int32_t depthGuard = -1;  // replaces the context's depth guard when not negative
    // Which end of the subject lies against the inaccessible page.
    GuardedBuffer::Placement guard = GuardedBuffer::Placement::AgainstEnd;
};

inline AttemptResult runAttempt(MatcherProgram& program, const std::string& subject,
                                const AttemptOptions& how = AttemptOptions{}) {
    GuardedBuffer text(subject.data(), subject.size(), how.guard);
    olk::MatchContext ctx;
    olk::initMatchContext(&ctx, program.state(), text.data());
    ctx.requireNonEmpty = how.requireNonEmpty;
    if (how.depthGuard >= 0) ctx.depthGuard = how.depthGuard;
    const auto length = static_cast<int32_t>(subject.size());
    AttemptResult r{};
    r.outcome = olk::matchAttempt(text.data() + how.startOffset, length - how.startOffset, &ctx, how.startMode,
                                  how.firstSeparator);
    r.budgetRanOut = ctx.budgetRanOut;
    r.depthGuard = ctx.depthGuard;
    r.budgetAfter = ctx.recursionBudget;
    r.steps = olk::searchSteps(&ctx);
    if (r.outcome == olk::Matched) {
        const olk::CaptureSlot* captures = program.state()->captures();
        for (int32_t i = 0; i < ctx.captureSlotCount; ++i) {
            const olk::CaptureSlot& c = captures[i];
            r.slots.push_back(c.start == nullptr ? Slot{-1, c.length}
                                                 : Slot{static_cast<int32_t>(c.start - text.data()), c.length});
        }
    }
    return r;
}

// Compiles `pattern`, runs the attempt loop over `subject` and checks that
// it matches with `slots` (slot 0 first) within the budget, or not at all.
inline void expectAttempt(const char* pattern, const char* options, const std::string& subject, bool matches,
                          const std::vector<Slot>& slots) {
    MatcherProgram program(pattern, options);
    ASSERT_EQ(program.status(), olkResultOk);
    const AttemptResult r = runAttempt(program, subject);
    if (!matches) {
        EXPECT_EQ(r.outcome, olk::NoMatch);
        return;
    }
    ASSERT_EQ(r.outcome, olk::Matched);
    EXPECT_EQ(r.slots, slots);
    EXPECT_EQ(r.budgetRanOut, 0);
}

inline olk::RegexNode node(uint32_t kind, int32_t value = 0, int32_t extent = 0, int32_t extra = 0) {
    return olk::RegexNode{kind, value, extent, extra, nullptr};
}

}  // namespace olktest
