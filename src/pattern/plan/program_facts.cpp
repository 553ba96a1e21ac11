#include "pattern/plan/program_facts.h"

#include "pattern/matcher/match_context.h"
#include "pattern/pattern_state.h"
#include "unicode/utf8.h"

namespace olk {
namespace {

// Nodes whose outcome can depend on text after the last occurrence of the
// required literal: a look-ahead reads it, "$" and "\Z" would succeed at an
// artificial end, and an atomic group that kept a longer piece of the full
// text can make a match that the shorter text allows fail.
bool dependsOnTextAfterTheCut(const RegexNode& node) {
    if (node.kind == NodeLookAhead || node.kind == NodeNegLookAhead || node.kind == NodeAtomic) return true;
    return node.kind == NodeAssert && (node.value == '$' || node.value == 'Z');
}

int32_t startModeOfAssertion(int32_t assertion, uint32_t options) {
    if (assertion == 'A' || assertion == 'G') return kStartAtFirstOnly;
    if (assertion == '^') return (options & kOptMultiLine) ? kStartAtLineStarts : kStartAtFirstOnly;
    return kStartEverywhere;
}

}  // namespace

bool requiredLiteralCutIsSafe(const RegexNode* nodes, int32_t nodeCount) {
    for (int32_t i = 0; i < nodeCount; ++i)
        if (dependsOnTextAfterTheCut(nodes[i])) return false;
    return true;
}

bool literalMayStartAnywhere(const RegexNode& literal, int32_t textFormat) {
    if (textFormat != kTextFormatUtf8) return true;
    const uint8_t first = firstLiteralByte(literal);
    return !utf::isContinuationByte(first);
}

Anchoring anchoringOf(const RegexNode* nodes, int32_t nodeCount, uint32_t options) {
    Anchoring anchoring{kStartEverywhere, 0};
    if (nodeCount < 1 || nodes[0].kind != NodeAssert) return anchoring;
    anchoring.firstSeparator = firstTopLevelSeparator(nodes, nodeCount);
    if (anchoring.firstSeparator == nodeCount) anchoring.startMode = startModeOfAssertion(nodes[0].value, options);
    // An assertion that may repeat zero times may be passed over, and the
    // match can then begin anywhere, a line start or not.  The fallback plan
    // reads any program here, so the test is the matcher's own: a minimum of
    // exactly 0 passes the assertion over.
    if (nodeCount > 1 && isRepeatKind(nodes[1].kind) && repeatMinimum(nodes[1]) == 0)
        anchoring.startMode = kStartEverywhere;
    return anchoring;
}

}  // namespace olk
