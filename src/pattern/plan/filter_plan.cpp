/*
 * Works out from a compiled program which start positions a search may pass over, and records that
 * in a FilterPlan. planStartFilter clears the plan, then either plans for line starts or stores
 * the set of bytes a match can begin with and lets the other planners add refinements as flags.
 * Some of these read the byte set or flags stored before them, so their order matters. The leading
 * literal is prepared separately and passed in. A program that fits no plan leaves the flags at 0.
 */
#include "pattern/plan/filter_plan.h"

#include <cstring>

#include "pattern/matcher/char_tests.h"
#include "pattern/plan/program_facts.h"
#include "pattern/plan/required_byte.h"
#include "pattern/plan/skip_bounds.h"

namespace olk {
namespace {

// A set of this many byte values holds most bytes of ordinary text (the
// letters of one case are 26).
inline constexpr int kDenseSet = 26;
inline constexpr int32_t kDenseProbe = 16;
inline constexpr int32_t kSparseProbe = 2;

bool hasTopLevelSeparator(const OlkPatternState& state) {
    return hasTopLevelAlternatives(state.nodes(), state.header.nodeCount);
}

// 0x80 to 0xBF are the bytes that continue a UTF-8 character. A set without them can only hit
// where a character of well-formed UTF-8 begins.
bool hasContinuationBytes(const ByteBitmap& set) {
    for (int b = 0x80; b < 0xC0; ++b)
        if (set.has(static_cast<uint8_t>(b))) return true;
    return false;
}

bool allWordBytes(const ByteBitmap& set) {
    for (int b = 0; b < 256; ++b)
        if (set.has(static_cast<uint8_t>(b)) && !isWordByte(static_cast<uint8_t>(b))) return false;
    return true;
}

// A byte below 0x80 is one character, so the bitmap tells exactly whether
// the class takes it; a run holds only such bytes.
bool mayOccurInsideRun(const ByteBitmap& set, uint8_t b) { return b < 0x80 && set.has(b); }

// Plans for a class or shorthand at node 0 under a greedy repeat, directly followed by a literal
// that must occur, such as [a-z]+ before 1. As 1 is not in the set, kFilterRunLiteralOutside is
// set too; before x it would not be. Needs filter->bytes filled in.
void planRunSkipping(const OlkPatternState& state, FilterPlan* filter) {
    const RegexNode* nodes = state.nodes();
    const int32_t nodeCount = state.header.nodeCount;
    if (state.header.options & kOptIgnoreCase) return;
    if (nodes[0].kind != NodeClass && nodes[0].kind != NodeShorthand) return;
    if (hasTopLevelSeparator(state)) return;
    const RegexNode* repeat = repeatOf(nodes, 0, nodeCount);
    // With a minimum of 0 a match could begin at the literal itself, with no run before it.
    if (repeat == nullptr || repeat->kind != NodeGreedyRepeat || mayRepeatZeroTimes(*repeat)) return;
    const int32_t next = stepOverConstruct(nodes, 0, nodeCount);
    if (next >= nodeCount || !isLiteralNode(nodes[next]) || mayBeSkipped(nodes, next, nodeCount)) return;
    filter->runLiteralNode = next;
    filter->flags |= kFilterRuns;
    if (!mayOccurInsideRun(filter->bytes, firstLiteralByte(nodes[next]))) filter->flags |= kFilterRunLiteralOutside;
}

void planWordStarts(const OlkPatternState& state, FilterPlan* filter) {
    const RegexNode* nodes = state.nodes();
    const int32_t nodeCount = state.header.nodeCount;
    if (nodes[0].kind != NodeAssert || nodes[0].value != 'b' || (nodeCount > 1 && isRepeatKind(nodes[1].kind)))
        return;
    if (hasTopLevelSeparator(state)) return;
    // If every first byte is a word byte, the boundary in front of it can only be the start of a
    // word, not its end.
    if (allWordBytes(filter->bytes)) filter->flags |= kFilterWordStarts;
}

// Only worth a look when matching cannot begin at the literal itself.  The
// budget the attempt holds on its way is compared with the search's budget
// at search time; the steps it takes must be free.
void planRequiredByte(const OlkPatternState& state, FilterPlan* filter) {
    RequiredByte required;
    if (!findRequiredByte(state.nodes(), state.header.nodeCount, static_cast<uint32_t>(state.header.options),
                          &required))
        return;
    if (required.maxOffset < 1 || required.failSteps.fixed > kFreeStepsPerAttempt ||
        required.pathCost.fixed > INT32_MAX)
        return;
    filter->flags |= kFilterRequiredByte;
    filter->requiredByte = required.byte;
    filter->requiredMinOffset = required.minOffset;
    filter->requiredMaxOffset = required.maxOffset;
    filter->requiredPathCost = static_cast<int32_t>(required.pathCost.fixed);
}

// A needle after a repeat without bound: worth it where the text is short,
// since an attempt within `needleReach` of the end fails cheaply without it.
void planNeedle(const OlkPatternState& state, FilterPlan* filter) {
    RequiredByte needle;
    if (!findNeedle(state.nodes(), state.header.nodeCount, static_cast<uint32_t>(state.header.options), &needle) ||
        needle.node == 0 || needle.failSteps.fixed > kFreeStepsPerAttempt || needle.failSteps.perByte < 1 ||
        needle.pathCost.fixed > INT32_MAX || needle.pathCost.perByte > INT32_MAX)
        return;
    filter->flags |= kFilterNeedle;
    filter->needleNode = needle.node;
    filter->needleMinOffset = needle.minOffset;
    // Solves fixed + perByte x reach <= kFreeStepsPerAttempt, rounding down: with 100 free steps,
    // 10 fixed and 4 per byte, the reach is 22, costing 98. The tests above keep the dividend from
    // going negative and the divisor at 1 or more.
    filter->needleReach =
        static_cast<int32_t>((kFreeStepsPerAttempt - needle.failSteps.fixed) / needle.failSteps.perByte);
    filter->needleUnits = static_cast<int32_t>(needle.pathCost.fixed);
    filter->needleUnitsPerByte = static_cast<int32_t>(needle.pathCost.perByte);
}

// Node 0 is the marker, node 1 "." (not matching a newline) under a repeat
// of minimum 0, node 3 a literal: every match holds that literal on the line
// it starts on.
void planLineStarts(const OlkPatternState& state, FilterPlan* filter) {
    const RegexNode* nodes = state.nodes();
    const int32_t nodeCount = state.header.nodeCount;
    if (hasTopLevelSeparator(state)) return;
    filter->flags |= kFilterOn | kFilterInUtf8 | kFilterLineStarts;
    const uint32_t options = static_cast<uint32_t>(state.header.options);
    // The line start flags set above hold without the literal, which is added only past these
    // tests. The node count goes first because nodes 1 to 3 are read after it. Under dot-all the
    // dot could cross a newline and put the literal on a later line.
    if (nodeCount < 4 || (options & kOptDotAll) || nodes[1].kind != NodeShorthand || nodes[1].value != '.' ||
        !isRepeatKind(nodes[2].kind) || !isLiteralNode(nodes[3]) || mayBeSkipped(nodes, 3, nodeCount))
        return;
    filter->line = literalRole(nodes, 3, (options & kOptIgnoreCase) != 0);
    filter->flags |= kFilterLineLiteral;
}

}  // namespace

LiteralRole literalRole(const RegexNode* nodes, int32_t node, bool ignoreCase) {
    LiteralRole role{};
    role.node = node;
    role.ignoreCase = ignoreCase ? 1 : 0;
    if (node == kNoNode) return role;
    LiteralBytes literal;
    literalBytes(nodes[node], &literal);
    if (ignoreCase)
        kernels::prepareCaseBlindLiteral(literal.bytes, literal.length, &role.caseBlind);
    else
        kernels::prepareExactLiteral(literal.bytes, literal.length, &role.exact);
    return role;
}

LiteralRole leadingLiteralRole(const OlkPatternState& state) {
    const RegexNode* nodes = state.nodes();
    const int32_t nodeCount = state.header.nodeCount;
    const bool ignoreCase = (state.header.options & kOptIgnoreCase) != 0;
    // A separator would let another alternative begin the match, and a literal that may be skipped
    // need not be there at all.
    const bool leads = nodeCount >= 1 && isLiteralNode(nodes[0]) && !hasTopLevelSeparator(state) &&
                       !mayBeSkipped(nodes, 0, nodeCount);
    return literalRole(nodes, leads ? 0 : kNoNode, ignoreCase);
}

void planStartFilter(const OlkPatternState& state, int32_t startMode, const LiteralRole& lead, FilterPlan* filter) {
    // Flags at 0 is the state the early returns below leave behind. The node fields are set apart
    // because 0 is a valid node index.
    std::memset(filter, 0, sizeof *filter);
    filter->runLiteralNode = kNoNode;
    filter->line.node = kNoNode;
    filter->needleNode = kNoNode;
    const RegexNode* nodes = state.nodes();
    const int32_t nodeCount = state.header.nodeCount;
    if (startMode != kStartEverywhere || nodeCount < 1) return;
    if (nodes[0].kind == NodeAssert && nodes[0].value == kAssertLeadingWildcard) return planLineStarts(state, filter);
    FirstBytes first;
    if (!findFirstBytes(nodes, nodeCount, static_cast<uint32_t>(state.header.options), &first)) return;
    if (first.failSteps > kFreeStepsPerAttempt) return;
    filter->bytes = first.set;
    int members = 0;
    for (uint64_t word : first.set.words) members += __builtin_popcountll(word);
    // The 26 letters a to z get the dense value, the ten digits the sparse one.
    filter->scalarProbe = members >= kDenseSet ? kDenseProbe : kSparseProbe;
    kernels::ByteSetTable table;
    kernels::prepareByteSetTable(first.set.words, &table);
    // The size copied is that of the kernel's table, so filter->table must be at least that large.
    std::memcpy(filter->table, &table, sizeof table);
    filter->flags |= kFilterOn;
    if (!hasContinuationBytes(first.set)) filter->flags |= kFilterInUtf8;
    if (lead.node != kNoNode) filter->flags |= kFilterLeadLiteral;
    planRunSkipping(state, filter);
    planWordStarts(state, filter);
    // planRunSkipping must have run by now, since its flag rules out the required byte. The needle
    // in turn depends on the outcome of this line, but a run plan alone does not bar it.
    if (!(filter->flags & (kFilterLeadLiteral | kFilterRuns))) planRequiredByte(state, filter);
    if (!(filter->flags & (kFilterLeadLiteral | kFilterRequiredByte))) planNeedle(state, filter);
}

}  // namespace olk
