/*
 * Derives the search plan from a compiled program and stores it inside the object. storeSearchPlan
 * puts the core in group-table entry 0 and has the capture slots behind the program's own filled
 * with the body and, if one can be made, the screen; class bitmaps are offered the slots after
 * that. makeFallbackPlan goes through the same makeSearchPlan with prefilters off, so its core is
 * derived the same way but names no body.
 */
#include "pattern/plan/search_plan.h"

#include <cstring>

#include "pattern/matcher/match_context.h"
#include "pattern/plan/class_bitmap.h"
#include "pattern/plan/filter_plan.h"
#include "pattern/plan/program_facts.h"
#include "pattern/plan/screen_plan.h"

namespace olk {
namespace {

bool ignoresCase(int32_t options) { return (options & kOptIgnoreCase) != 0; }

// In a program of bare literals between separators the literals stand at even indexes: a|b|c has
// them at 0, 2 and 4. For another shape the odd nodes go unseen, so true says nothing about
// literals there.
bool alternativesStartAnywhereInUtf8(const RegexNode* nodes, int32_t nodeCount) {
    for (int32_t i = 0; i < nodeCount; i += 2)
        if (isLiteralNode(nodes[i]) && !literalMayStartAnywhere(nodes[i], kTextFormatUtf8)) return false;
    return true;
}

// The cut looks for the required literal with its own case option, the
// jump for node 0 with the pattern's.
bool cutAndJumpShareLiteral(const OlkPatternState& state) {
    const PatternHeader& header = state.header;
    return header.searchShortcut == kShortcutLeadingLiteral && header.requiredLiteral == 0 &&
           ignoresCase(state.nodes()[0].extra) == ignoresCase(header.options);
}

// Whether some node carries the group number kStackFloorEntry (opening,
// separator or end), so the matcher may use that entry.
bool usesStackFloorEntry(const RegexNode* nodes, int32_t nodeCount) {
    for (int32_t i = 0; i < nodeCount; ++i) {
        const RegexNode& n = nodes[i];
        const bool carriesGroup = isGroupOpenKind(n.kind) || n.kind == NodeGroupEnd || n.kind == NodeAlternate;
        // Sub-program groups carry the negated number, so both signs count as a use of the entry.
        if (carriesGroup && (n.value == kStackFloorEntry || n.value == -kStackFloorEntry)) return true;
    }
    return false;
}

uint32_t coreFlags(const OlkPatternState& state) {
    const RegexNode* nodes = state.nodes();
    const int32_t nodeCount = state.header.nodeCount;
    uint32_t flags = 0;
    const bool cutIsSafe = requiredLiteralCutIsSafe(nodes, nodeCount);
    if (cutIsSafe) flags |= kPlanCutIsSafe;
    if (nodeCount >= 1 && isLiteralNode(nodes[0]) && literalMayStartAnywhere(nodes[0], kTextFormatUtf8))
        flags |= kPlanLeadStartsAnywhereInUtf8;
    if (alternativesStartAnywhereInUtf8(nodes, nodeCount)) flags |= kPlanAlternativesStartAnywhereInUtf8;
    if (cutIsSafe && cutAndJumpShareLiteral(state)) flags |= kPlanCutAndJumpShareLiteral;
    // A slot count of 1 leaves only slot 0, and a capturing group's slot is at least 1.
    if (nodeCount == 1 && isLiteralNode(nodes[0]) && state.header.captureSlotCount == 1 &&
        state.header.searchShortcut == kShortcutLeadingLiteral)
        flags |= kPlanLiteralProgram;
    if (!usesStackFloorEntry(nodes, nodeCount)) flags |= kPlanStackFloorEntryFree;
    return flags;
}

// The body, and the screen behind it when the program has one and there is
// room; returns the bytes written.
int32_t makeBody(const OlkPatternState& state, int32_t startMode, void* room, int32_t roomBytes) {
    auto* body = static_cast<PlanBody*>(room);
    std::memset(body, 0, sizeof *body);
    const int32_t required = state.header.requiredLiteral;
    body->lead = leadingLiteralRole(state);
    body->tail = required >= 0 ? literalRole(state.nodes(), required, ignoresCase(state.nodes()[required].extra))
                               : literalRole(state.nodes(), kNoNode, false);
    planStartFilter(state, startMode, body->lead, &body->filter);
    // The screen is built in place right behind the body. When planScreen gives up it may already
    // have written there, but the size returned then covers the body alone, and readBody tells
    // from that size whether a screen is present.
    if (roomBytes < static_cast<int32_t>(sizeof(PlanBody) + sizeof(ScreenPlan)) ||
        !planScreen(state, reinterpret_cast<ScreenPlan*>(body + 1)))
        return sizeof(PlanBody);
    if (body->filter.flags & kFilterOn) body->filter.flags |= kFilterLeadLiterals;
    return sizeof(PlanBody) + sizeof(ScreenPlan);
}

}  // namespace

void makeSearchPlan(const OlkPatternState& state, bool prefilters, PlanCore* core, void* room, int32_t roomBytes) {
    const Anchoring anchoring =
        anchoringOf(state.nodes(), state.header.nodeCount, static_cast<uint32_t>(state.header.options));
    *core = PlanCore{};
    core->tag = kPlanTag;
    core->nodeCount = state.header.nodeCount;
    core->startMode = anchoring.startMode;
    core->firstSeparator = anchoring.firstSeparator;
    core->flags = coreFlags(state);
    // bodyBytes is still 0 from the reset above, which tells storeSearchPlan that there is no
    // body.
    if (!prefilters || roomBytes < static_cast<int32_t>(sizeof(PlanBody))) return;
    core->bodyBytes = makeBody(state, anchoring.startMode, room, roomBytes);
}

void storeSearchPlan(OlkPatternState* state) {
    const int32_t slot = state->header.captureSlotCount;
    auto* core = reinterpret_cast<PlanCore*>(state->groups());
    const int32_t roomBytes = (kMaxGroups - slot) * static_cast<int32_t>(sizeof(CaptureSlot));
    makeSearchPlan(*state, true, core, state->captures() + slot, roomBytes);
    if (core->bodyBytes > 0) core->bodySlot = slot;
    // Rounds up to whole slots: if a slot had 8 bytes, a 20-byte body would take (20 + 7) / 8 = 3
    // of them. Without a body the result is 0.
    const int32_t bodySlots = (core->bodyBytes + static_cast<int32_t>(sizeof(CaptureSlot)) - 1) /
                              static_cast<int32_t>(sizeof(CaptureSlot));
    storeClassBitmaps(state, slot + bodySlots);
}

// The plan points at `fallback`, so the caller must keep it alive for as long as the plan is used.
void makeFallbackPlan(const OlkPatternState& state, PlanCore* fallback, PlanView* plan) {
    makeSearchPlan(state, false, fallback, nullptr, 0);
    plan->core = fallback;
    plan->body = nullptr;
    plan->screen = nullptr;
}

}  // namespace olk
