// Parenthesised groups of every form, inline options, conditions,
// alternation, anchors and numeric escapes.
#include <cstring>

#include "pattern/compiler/compiler_state.h"
#include "pattern/program_walk.h"

namespace olk {
namespace {

// Opens a group node; the body starts at bodyStart.  The opening node holds
// the depth until its ")" gives it the group number.
RegexNode* beginGroup(CompileState& s, const uint8_t* open, uint32_t kind, const uint8_t* bodyStart) {
    const int32_t groupNumber = s.groupCounter;
    // Both limits are tested before a node is appended or a counter moves, so a refused group
    // takes no number and no slot.
    if (groupNumber > kMaxGroupNumber) {
        failAt(s, olkResultRegExpGroup, open);
        return nullptr;
    }
    if (kind == NodeCapture && s.slotCounter > kMaxGroupNumber) {
        failAt(s, olkResultRegExpGroup, open);
        return nullptr;
    }
    const int32_t index = s.nodeCount;
    RegexNode* node = appendNode(s, kind);
    if (node == nullptr) return nullptr;
    ++s.groupCounter;
    // One more than the current depth is the depth inside the group, the same value
    // compileAlternation puts on the alternates of this body.
    node->value = s.depth + 1;
    if (kind == NodeCapture) node->extra = s.slotCounter++;
    s.optionStack[s.depth] = s.options;
    s.openGroups[s.depth] = OpenGroup{index, groupNumber};
    ++s.depth;
    s.pos = bodyStart;
    s.lastConstruct = -1;
    return node;
}

bool openOptionGroup(CompileState& s, const Token& t) {
    RegexNode* node = beginGroup(s, t.begin, NodeOptionGroup, t.end);
    if (node == nullptr) return false;
    node->extra = t.node.extra;
    // This has to follow beginGroup, which saves s.options for closeGroup to restore; set earlier,
    // the inner options would leak out past the ")".
    s.options = static_cast<uint32_t>(t.node.extra);
    return true;
}

// No level is opened here: the new options last until closeGroup restores those saved for the
// enclosing group. "(?x)" and "(?-x)" emit nothing and leave lastConstruct alone, so a quantifier
// after them still applies to what came before.
bool switchOptions(CompileState& s, const Token& t) {
    s.options = static_cast<uint32_t>(t.node.value);
    s.pos = t.end;
    if (!t.emitsNode) return true;
    if (!emitAtom(s, NodeSetOptions, t.node.value)) return false;
    s.lastConstruct = -1;
    return true;
}

// The condition has to become the first node of the body, where checkConditional looks for it. A
// reference is emitted here; for an assertion t.end is its own "(", so the next token opens it as
// a group.
bool openConditional(CompileState& s, const Token& t) {
    if (beginGroup(s, t.begin, NodeConditional, t.end) == nullptr) return false;
    return t.condition != ConditionForm::Reference || emitAtom(s, NodeBackRef, t.node.value);
}

// A repeat node comes after the construct it repeats, so index is the first node past that
// construct.
bool hasRepeatAt(const CompileState& s, int32_t index, int32_t end) {
    return index < end && isRepeatKind(s.nodes[index].kind);
}

// Alternates of this level still carry the depth as their value; those of inner groups got their
// group's label when it closed.
int32_t countOwnAlternates(const CompileState& s, int32_t begin, int32_t end, int32_t innerDepth) {
    int32_t count = 0;
    for (int32_t i = begin; i < end; ++i)
        if (s.nodes[i].kind == NodeAlternate && s.nodes[i].value == innerDepth) ++count;
    return count;
}

bool checkConditional(CompileState& s, int32_t begin, int32_t end, int32_t innerDepth, const uint8_t* close) {
    // An assertion form may leave no node at all, as "(?(?#c))" does, and nodes[begin] would then
    // lie outside the body.
    if (begin >= end) return failAt(s, olkResultRegExpGroup, close);
    const RegexNode& condition = s.nodes[begin];
    const bool lookAround = isLookAroundKind(condition.kind);
    if (condition.kind != NodeBackRef && !lookAround) return failAt(s, olkResultRegExpGroup, close);
    if (hasRepeatAt(s, begin + constructSpan(s.nodes, begin), end)) return failAt(s, olkResultRegExpGroup, close);
    // One alternate separates the two branches, as in "(?(1)a|b)"; a second one has no meaning
    // here.
    if (countOwnAlternates(s, begin, end, innerDepth) > 1) return failAt(s, olkResultRegExpGroup, close);
    return true;
}

bool checkLookBehind(CompileState& s, RegexNode& open, int32_t begin, int32_t end, const uint8_t* close) {
    // This walks the nodes flat, so back-references and repeats inside nested groups count too:
    // "a{3}" passes, "a{2,3}" does not.
    for (int32_t i = begin; i < end; ++i) {
        const RegexNode& n = s.nodes[i];
        if (n.kind == NodeBackRef || (isRepeatKind(n.kind) && n.value != n.extent))
            return failAt(s, olkResultRegExpGroup, close);
    }
    const int32_t length = lookBehindLength(s.nodes, begin, end);
    if (length < 0) return failAt(s, olkResultRegExpGroup, close);
    // The length is in characters, not bytes, so a two-byte UTF-8 character adds 1.
    open.extra = length;
    return true;
}

// A non-capturing group around a fixed-length body needs no group node.
bool unwrapGroup(CompileState& s, const OpenGroup& group, int32_t bodyCount) {
    // A body that has a fixed length here holds no group or alternate nodes, so no label in it
    // depends on the group number and the number can be handed out again.
    const int32_t open = group.nodeIndex;
    std::memmove(&s.nodes[open], &s.nodes[open + 1], static_cast<size_t>(bodyCount) * sizeof(RegexNode));
    --s.nodeCount;
    s.groupCounter = group.groupNumber;
    // The body moved down by one node, so an index into it must follow; in "(?:[ab])+" the repeat
    // then applies to the class itself.
    if (s.lastConstruct > open) --s.lastConstruct;
    return true;
}

void relabelAlternates(CompileState& s, int32_t begin, int32_t end, int32_t innerDepth, int32_t label) {
    for (int32_t i = begin; i < end; ++i)
        if (s.nodes[i].kind == NodeAlternate && s.nodes[i].value == innerDepth) s.nodes[i].value = label;
}

int32_t groupEndHint(const CompileState& s, uint32_t kind, int32_t begin, int32_t end) {
    if (kind != NodeCapture && kind != NodeGroup) return 0;
    // With an empty body, nodes[end - 1] would be the opening node.
    if (end <= begin || !isRepeatKind(s.nodes[end - 1].kind)) return 0;
    // "([ab]+)" has one class and an uncounted greedy repeat, so the length is 1 and the hint is
    // set; with two classes it stays 0.
    return closeTimeFixedLength(s.nodes, begin, end) == 1 ? 1 : 0;
}

}  // namespace

bool openGroup(CompileState& s, const Token& t) {
    if (!flushRun(s)) return false;
    // The depth indexes optionStack and openGroups, so it is checked before anything is opened.
    // Comments and option switches are held to the same limit, as in the structure check.
    if (s.depth >= kMaxDepth) return failAt(s, olkResultRegExpGroup, t.begin);
    if (t.failed()) return failAt(s, t.error, t.errorAt);
    switch (t.kind) {
        case TokenKind::Conditional: return openConditional(s, t);
        case TokenKind::OptionSwitch: return switchOptions(s, t);
        case TokenKind::EmptyGroup: s.pos = t.end; return true;
        default: break;
    }
    if (t.node.kind == NodeOptionGroup) return openOptionGroup(s, t);
    return beginGroup(s, t.begin, t.node.kind, t.end) != nullptr;
}

bool closeGroup(CompileState& s) {
    if (!flushRun(s)) return false;
    const uint8_t* close = s.pos;
    if (s.depth == 0) return failAt(s, olkResultRegExpGroup, close);
    // innerDepth keeps the depth inside the group, while the lowered s.depth is the index under
    // which beginGroup saved its entries.
    const int32_t innerDepth = s.depth--;
    const OpenGroup group = s.openGroups[s.depth];
    s.options = s.optionStack[s.depth];
    s.pos = close + 1;

    const int32_t openIndex = group.nodeIndex;
    const int32_t begin = openIndex + 1;
    const int32_t end = s.nodeCount;
    const int32_t bodyCount = end - begin;
    RegexNode& open = s.nodes[openIndex];
    const uint32_t kind = open.kind;

    if (kind == NodeLookBehind || kind == NodeNegLookBehind) {
        if (!checkLookBehind(s, open, begin, end, close)) return false;
    } else if (kind == NodeConditional) {
        if (!checkConditional(s, begin, end, innerDepth, close)) return false;
    } else if (kind == NodeGroup) {
        const int32_t length = closeTimeFixedLength(s.nodes, begin, end);
        if (bodyCount == 1 && length == 1) return unwrapGroup(s, group, bodyCount);
        // A quantifier after the ")" must repeat the whole body: without its group, "(?:ab)+"
        // would repeat only the "b". The look ahead needs s.pos past the ")" and the outer
        // options, both set above.
        if (length >= 2 && !isQuantifierAt(nextConstructAt(s.pos, s.options)))
            return unwrapGroup(s, group, bodyCount);
    }

    const int32_t label = isSubProgramKind(kind) ? -group.groupNumber : group.groupNumber;
    open.value = label;
    open.extent = bodyCount;
    // From here on the alternates are tied to their group by its label, and an enclosing group at
    // its own close no longer finds them by depth.
    relabelAlternates(s, begin, end, innerDepth, label);
    const int32_t hint = groupEndHint(s, kind, begin, end);
    RegexNode* groupEnd = appendNode(s, NodeGroupEnd);
    if (groupEnd == nullptr) return false;
    groupEnd->value = label;
    groupEnd->extent = static_cast<int32_t>(s.options);
    groupEnd->extra = hint;
    // A quantifier that follows applies to the group as a whole, from its opening node.
    s.lastConstruct = openIndex;
    return true;
}

bool compileAlternation(CompileState& s) {
    if (!flushRun(s)) return false;
    // With a top-level alternative no literal has to occur in every match: "ab|cd" can match
    // without either one.
    if (s.depth == 0) s.requiredLiteral = kRequiredLiteralImpossible;
    RegexNode* node = appendNode(s, NodeAlternate);
    if (node == nullptr) return false;
    node->value = s.depth;
    node->extent = static_cast<int32_t>(s.options);
    ++s.pos;
    s.lastConstruct = -1;
    return true;
}

bool compileAnchor(CompileState& s) {
    if (!flushRun(s)) return false;
    // The argument is evaluated before the call, so s.pos is already past the anchor when emitAtom
    // runs.
    return emitAtom(s, NodeAssert, *s.pos++);
}

// A number below the capture-slot count is a back-reference (the structure
// check counted the groups, so it may come before its group).  Otherwise
// several digits are an octal byte of their leading octal digits, and the
// digits after those begin a literal run; a single digit is an error.
bool compileNumericEscape(CompileState& s, const Token& t) {
    const int32_t number = t.node.value;
    const uint8_t* digits = t.begin + 1;
    // slotCount starts at 1 before any group is counted, so with two capturing groups it is 3 and
    // "\2" is the highest reference.
    if (number < s.slotCount) {
        s.pos = t.end;
        return emitAtom(s, NodeBackRef, number);
    }
    if (t.end == digits + 1) return failAt(s, olkResultBadGroupRef, digits);
    s.pos = t.textEnd;
    const int32_t value = t.node.extent;
    // Octal 377 is 255 and still a byte; octal 400 is 256 and needs a code point node.
    if (!(value <= 0xFF ? emitEscapedByte(s, value) : emitAtom(s, NodeCodePoint, value))) return false;
    s.pos = t.end;
    // With no groups, "\18" emits byte 1 and leaves the "8" as a pending run of one byte that ends
    // at s.pos, so literals after it can join.
    s.pendingRun = static_cast<int32_t>(t.end - t.textEnd);
    return true;
}

}  // namespace olk
