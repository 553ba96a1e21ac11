#include "pattern/search/shortcuts.h"

#include "pattern/plan/program_facts.h"
#include "pattern/plan/screen_plan.h"
#include "pattern/plan/skip_bounds.h"
#include "pattern/search/literals.h"

namespace olk {
namespace {

bool ignoresCase(int32_t options) { return (options & kOptIgnoreCase) != 0; }

// A role of the plan's body, when it names the node the search expects.
const LiteralRole* planRole(const LiteralRole* role, int32_t node) { return role->node == node ? role : nullptr; }

// The literal every match ends with, and node 0 for the leading-literal
// jump, as the plan prepared them (or plainly, without a plan body).
LiteralScan requiredLiteralScan(const ShortcutScope& scope) {
    const int32_t required = scope.state->header.requiredLiteral;
    const RegexNode* nodes = scope.state->nodes();
    if (scope.plan.body != nullptr)
        if (const LiteralRole* role = planRole(&scope.plan.body->tail, required)) return scanOf(nodes, *role);
    return plainScanOf(nodes[required], ignoresCase(nodes[required].extra));
}

LiteralScan leadingLiteralScan(const ShortcutScope& scope) {
    const RegexNode* nodes = scope.state->nodes();
    if (scope.plan.body != nullptr)
        if (const LiteralRole* role = planRole(&scope.plan.body->lead, 0)) return scanOf(nodes, *role);
    return plainScanOf(nodes[0], ignoresCase(scope.state->header.options));
}

bool cutsAfterRequiredLiteral(const ShortcutScope& scope) {
    return scope.state->header.requiredLiteral >= 0 && (scope.plan.core->flags & kPlanCutIsSafe);
}

bool jumpsToLeadingLiteral(const ShortcutScope& scope) {
    if (scope.state->header.searchShortcut != kShortcutLeadingLiteral) return false;
    return scope.textFormat != kTextFormatUtf8 || (scope.plan.core->flags & kPlanLeadStartsAnywhereInUtf8);
}

// The cut and the jump of a program whose leading literal is its required
// literal: the first occurrence, then the last one at or after it.  The
// same working text as the cut followed by the jump, in one pass.
void cutAndJumpAtOnce(const ShortcutScope& scope, WorkingText* text) {
    const LiteralScan scan = leadingLiteralScan(scope);
    const int32_t first = findFirstLiteral(text->start, text->length, scan);
    if (first < 0) {
        text->length = 0;
        return;
    }
    const int32_t last = findLastLiteral(text->start + first, text->length - first, scan);
    text->start += first;
    text->length = last + scan.literal.length;
}

}  // namespace

void narrowByLiterals(const ShortcutScope& scope, WorkingText* text) {
    const bool cut = cutsAfterRequiredLiteral(scope);
    const bool jump = jumpsToLeadingLiteral(scope);
    if (cut && jump && (scope.plan.core->flags & kPlanCutAndJumpShareLiteral)) return cutAndJumpAtOnce(scope, text);
    if (cut) {
        const LiteralScan scan = requiredLiteralScan(scope);
        const int32_t last = findLastLiteral(text->start, text->length, scan);
        text->length = last < 0 ? 0 : last + scan.literal.length;
    }
    if (jump) {
        const int32_t first = findFirstLiteral(text->start, text->length, leadingLiteralScan(scope));
        if (first < 0) return;
        text->start += first;
        text->length -= first;
    }
}

namespace {

// The screen of a plain alternation of literals, with views of its
// literals; null when the plan has none or its nodes do not check out.
const kernels::LiteralScreen* alternativesScreen(const ShortcutScope& scope, kernels::LiteralView* views) {
    const ScreenPlan* screen = scope.plan.screen;
    if (screen == nullptr || !(screen->flags & kScreenWholeAlternatives) || !screenViews(*scope.state, *screen, views))
        return nullptr;
    return &screen->screen;
}

bool alternativesStartAnywhere(const ShortcutScope& scope) {
    return scope.textFormat != kTextFormatUtf8 || (scope.plan.core->flags & kPlanAlternativesStartAnywhereInUtf8);
}

// Each literal's first occurrence by its own scan; the lowest position wins,
// on equal positions the earlier alternative.
void firstOfEachAlternative(const ShortcutScope& scope, const WorkingText& text, int32_t* bestPosition,
                            int32_t* bestLength) {
    const RegexNode* nodes = scope.state->nodes();
    const int32_t nodeCount = scope.state->header.nodeCount;
    const bool ignoreCase = ignoresCase(scope.state->header.options);
    for (int32_t i = 0; i < nodeCount; i += 2) {
        if (!isLiteralNode(nodes[i])) continue;
        const LiteralScan scan = plainScanOf(nodes[i], ignoreCase);
        // Only an occurrence before the best one can win; in 64 bits, since
        // that bound passes INT32_MAX for a long literal near the text's end.
        const int64_t reach = int64_t{*bestPosition} + scan.literal.length - 1;
        const int32_t searchLength =
            *bestPosition < 0 || reach > text.length ? text.length : static_cast<int32_t>(reach);
        const int32_t position = findFirstLiteral(text.start, searchLength, scan);
        if (position >= 0 && (*bestPosition < 0 || position < *bestPosition)) {
            *bestPosition = position;
            *bestLength = scan.literal.length;
        }
    }
}

// The matcher would try the literals at every start position in turn and
// match at the first place one occurs, holding a few budget units and
// steps; a global search would go on from the end of each match.
bool literalsAnswerTheMatcher(const ShortcutScope& scope) {
    return scope.plan.body != nullptr && recursionBudgetFor(scope.state->header.matchLimit) >= kBudgetMargin;
}

// Where the next match starts (-1 for none), and its length.
struct Occurrence {
    int32_t position;
    int32_t length;
};

// The matches from the start of the text on, up to `capacity`, each found
// by findNext(offset) at or after the end of the one before.
template <class FindNext>
void collectMatches(const WorkingText& text, int32_t capacity, OlkMatchSpan* spans, int32_t* numSpans,
                    FindNext findNext) {
    int32_t written = 0;
    for (int32_t from = 0; written < capacity;) {
        const Occurrence found = findNext(from);
        if (found.position < 0) break;
        spans[written++] = OlkMatchSpan{text.start + found.position, found.length};
        from = found.position + found.length;
    }
    *numSpans = written;
}

}  // namespace

bool answerLiteralAlternatives(const ShortcutScope& scope, const WorkingText& text, OlkMatchSpan* spans,
                               int32_t* numSpans) {
    if (!alternativesStartAnywhere(scope)) return false;
    int32_t bestPosition = -1;
    int32_t bestLength = 0;
    kernels::LiteralView views[kernels::kScreenMaxLiterals];
    if (const kernels::LiteralScreen* screen = alternativesScreen(scope, views)) {
        const kernels::LiteralMatch found = kernels::findLeftmostLiteral(text.start, text.length, 0, *screen, views);
        bestPosition = found.position;
        if (found.position >= 0) bestLength = views[found.literal].length;
    } else {
        firstOfEachAlternative(scope, text, &bestPosition, &bestLength);
    }
    *numSpans = bestPosition < 0 ? 0 : 1;
    if (bestPosition >= 0) spans[0] = OlkMatchSpan{text.start + bestPosition, bestLength};
    return true;
}

bool answerByLiterals(const ShortcutScope& scope, const WorkingText& text, bool global, OlkMatchSpan* spans,
                      int32_t* numSpans) {
    const uint32_t flags = scope.plan.core->flags;
    const bool alternatives = global && scope.state->header.searchShortcut == kShortcutLiteralAlternatives;
    if ((!(flags & kPlanLiteralProgram) && !alternatives) || !literalsAnswerTheMatcher(scope)) return false;
    const int32_t capacity = global ? *numSpans : 1;
    if ((flags & kPlanLiteralProgram) && jumpsToLeadingLiteral(scope)) {
        const LiteralRole* role = planRole(&scope.plan.body->lead, 0);
        if (role == nullptr) return false;
        const LiteralScan scan = scanOf(scope.state->nodes(), *role);
        collectMatches(text, capacity, spans, numSpans, [&](int32_t from) {
            const int32_t at = findFirstLiteral(text.start + from, text.length - from, scan);
            return Occurrence{at < 0 ? -1 : from + at, scan.literal.length};
        });
        return true;
    }
    kernels::LiteralView views[kernels::kScreenMaxLiterals];
    const kernels::LiteralScreen* screen = nullptr;
    if (!alternatives || !alternativesStartAnywhere(scope) || (screen = alternativesScreen(scope, views)) == nullptr)
        return false;
    collectMatches(text, capacity, spans, numSpans, [&](int32_t from) {
        const kernels::LiteralMatch found = kernels::findLeftmostLiteral(text.start, text.length, from, *screen, views);
        return Occurrence{found.position, found.position < 0 ? 0 : views[found.literal].length};
    });
    return true;
}

}  // namespace olk
