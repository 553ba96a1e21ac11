// Parenthesised groups of every form, inline options, conditions,
// alternation, anchors and numeric escapes.
#include <cstring>

#include "pattern/compiler/compiler_state.h"
#include "pattern/program_walk.h"

namespace olk {
namespace {

int32_t optionBit(uint8_t letter) {
    switch (letter) {
        case 'i': return kOptIgnoreCase;
        case 'm': return kOptMultiLine;
        case 's': return kOptDotAll;
        case 'x': return kOptExtended;
        default: return 0;
    }
}

// Opens a group node; the body starts at bodyStart.  The opening node holds
// the depth until its ")" gives it the group number.
RegexNode* beginGroup(CompileState& s, const uint8_t* open, uint32_t kind, const uint8_t* bodyStart) {
    const int32_t groupNumber = s.groupCounter;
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
    node->value = s.depth + 1;
    if (kind == NodeCapture) node->extra = s.slotCounter++;
    s.optionStack[s.depth] = s.options;
    s.openGroups[s.depth] = OpenGroup{index, groupNumber};
    ++s.depth;
    s.pos = bodyStart;
    s.lastConstruct = -1;
    return node;
}

bool openOptionGroup(CompileState& s, const uint8_t* open, const uint8_t* letters) {
    uint32_t bits = s.options;
    bool clearing = false;
    const uint8_t* p = letters;
    for (;; ++p) {
        if (*p == '-') {
            clearing = true;
            continue;
        }
        const uint32_t bit = static_cast<uint32_t>(optionBit(*p));
        if (bit == 0) break;
        bits = clearing ? bits & ~bit : bits | bit;
    }
    if (*p == ':') {
        RegexNode* node = beginGroup(s, open, NodeOptionGroup, p + 1);
        if (node == nullptr) return false;
        node->extra = static_cast<int32_t>(bits);
        s.options = bits;
        return true;
    }
    if (*p != ')') return failAt(s, olkResultRegExpGroup, p);
    s.options = bits;
    s.pos = p + 1;
    const size_t count = static_cast<size_t>(p - letters);
    const bool extendedOnly = (count == 1 && letters[0] == 'x') || (count == 2 && std::memcmp(letters, "-x", 2) == 0);
    if (extendedOnly) return true;
    if (!emitAtom(s, NodeSetOptions, static_cast<int32_t>(bits))) return false;
    s.lastConstruct = -1;
    return true;
}

bool openConditional(CompileState& s, const uint8_t* open, const uint8_t* condition) {
    const uint8_t* p = condition + 1;
    if (*p == '?') return beginGroup(s, open, NodeConditional, condition) != nullptr;
    if (*p == ')') return failAt(s, olkResultBadGroupRef, p);
    if (!isDigit(*p)) return failAt(s, olkResultRegExpGroup, p);
    int32_t number = 0;
    const uint8_t* digits = p;
    p = readDecimal(digits, 3, &number);
    if (*p != ')') return failAt(s, olkResultRegExpGroup, p);
    if (number == 0) return failAt(s, olkResultBadGroupRef, p + 1 - (p - digits));
    if (beginGroup(s, open, NodeConditional, p + 1) == nullptr) return false;
    return emitAtom(s, NodeBackRef, number);
}

// "(?#...)" and "(?)" leave no node.
bool skipEmptyGroup(CompileState& s, const uint8_t* p) {
    while (*p != 0 && *p != ')') ++p;
    if (*p == 0) return failAt(s, olkResultRegExpGroup, p);
    s.pos = p + 1;
    return true;
}

bool openQuestionGroup(CompileState& s, const uint8_t* open) {
    const uint8_t* p = open + 2;
    switch (*p) {
        case ':': return beginGroup(s, open, NodeGroup, p + 1) != nullptr;
        case '>': return beginGroup(s, open, NodeAtomic, p + 1) != nullptr;
        case '=': return beginGroup(s, open, NodeLookAhead, p + 1) != nullptr;
        case '!': return beginGroup(s, open, NodeNegLookAhead, p + 1) != nullptr;
        case '<':
            if (p[1] == '=') return beginGroup(s, open, NodeLookBehind, p + 2) != nullptr;
            if (p[1] == '!') return beginGroup(s, open, NodeNegLookBehind, p + 2) != nullptr;
            return failAt(s, olkResultRegExpGroup, p + 1);
        case '#':
        case ')': return skipEmptyGroup(s, p);
        case '(': return openConditional(s, open, p);
        case '-': case 'i': case 'm': case 's': case 'x': return openOptionGroup(s, open, p);
        default: return failAt(s, olkResultRegExpGroup, p);
    }
}

bool hasRepeatAt(const CompileState& s, int32_t index, int32_t end) {
    return index < end && isRepeatKind(s.nodes[index].kind);
}

int32_t countOwnAlternates(const CompileState& s, int32_t begin, int32_t end, int32_t innerDepth) {
    int32_t count = 0;
    for (int32_t i = begin; i < end; ++i)
        if (s.nodes[i].kind == NodeAlternate && s.nodes[i].value == innerDepth) ++count;
    return count;
}

bool checkConditional(CompileState& s, int32_t begin, int32_t end, int32_t innerDepth, const uint8_t* close) {
    if (begin >= end) return failAt(s, olkResultRegExpGroup, close);
    const RegexNode& condition = s.nodes[begin];
    const bool lookAround = isLookAroundKind(condition.kind);
    if (condition.kind != NodeBackRef && !lookAround) return failAt(s, olkResultRegExpGroup, close);
    if (hasRepeatAt(s, begin + constructSpan(s.nodes, begin), end)) return failAt(s, olkResultRegExpGroup, close);
    if (countOwnAlternates(s, begin, end, innerDepth) > 1) return failAt(s, olkResultRegExpGroup, close);
    return true;
}

bool checkLookBehind(CompileState& s, RegexNode& open, int32_t begin, int32_t end, const uint8_t* close) {
    for (int32_t i = begin; i < end; ++i) {
        const RegexNode& n = s.nodes[i];
        if (n.kind == NodeBackRef || (isRepeatKind(n.kind) && n.value != n.extent))
            return failAt(s, olkResultRegExpGroup, close);
    }
    const int32_t length = lookBehindLength(s.nodes, begin, end);
    if (length < 0) return failAt(s, olkResultRegExpGroup, close);
    open.extra = length;
    return true;
}

// A non-capturing group around a fixed-length body needs no group node.
bool unwrapGroup(CompileState& s, const OpenGroup& group, int32_t bodyCount) {
    const int32_t open = group.nodeIndex;
    std::memmove(&s.nodes[open], &s.nodes[open + 1], static_cast<size_t>(bodyCount) * sizeof(RegexNode));
    --s.nodeCount;
    s.groupCounter = group.groupNumber;
    if (s.lastConstruct > open) --s.lastConstruct;
    return true;
}

void relabelAlternates(CompileState& s, int32_t begin, int32_t end, int32_t innerDepth, int32_t label) {
    for (int32_t i = begin; i < end; ++i)
        if (s.nodes[i].kind == NodeAlternate && s.nodes[i].value == innerDepth) s.nodes[i].value = label;
}

int32_t groupEndHint(const CompileState& s, uint32_t kind, int32_t begin, int32_t end) {
    if (kind != NodeCapture && kind != NodeGroup) return 0;
    if (end <= begin || !isRepeatKind(s.nodes[end - 1].kind)) return 0;
    return closeTimeFixedLength(s.nodes, begin, end) == 1 ? 1 : 0;
}

}  // namespace

bool openGroup(CompileState& s) {
    if (!flushRun(s)) return false;
    const uint8_t* open = s.pos;
    if (s.depth >= kMaxDepth) return failAt(s, olkResultRegExpGroup, open);
    if (open[1] != '?') return beginGroup(s, open, NodeCapture, open + 1) != nullptr;
    return openQuestionGroup(s, open);
}

bool closeGroup(CompileState& s) {
    if (!flushRun(s)) return false;
    const uint8_t* close = s.pos;
    if (s.depth == 0) return failAt(s, olkResultRegExpGroup, close);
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
        if ((bodyCount == 1 && length == 1) || (length >= 2 && !isQuantifierAt(nextConstructAt(s.pos, s.options))))
            return unwrapGroup(s, group, bodyCount);
    }

    const int32_t label = isSubProgramKind(kind) ? -group.groupNumber : group.groupNumber;
    open.value = label;
    open.extent = bodyCount;
    relabelAlternates(s, begin, end, innerDepth, label);
    const int32_t hint = groupEndHint(s, kind, begin, end);
    RegexNode* groupEnd = appendNode(s, NodeGroupEnd);
    if (groupEnd == nullptr) return false;
    groupEnd->value = label;
    groupEnd->extent = static_cast<int32_t>(s.options);
    groupEnd->extra = hint;
    s.lastConstruct = openIndex;
    return true;
}

bool compileAlternation(CompileState& s) {
    if (!flushRun(s)) return false;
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
    return emitAtom(s, NodeAssert, *s.pos++);
}

bool compileNumericEscape(CompileState& s) {
    const uint8_t* digits = s.pos + 1;
    if (!isDigit(digits[1])) {
        const int32_t number = digits[0] - '0';
        if (number >= s.slotCount) return failAt(s, olkResultBadGroupRef, digits);
        s.pos = digits + 1;
        return emitAtom(s, NodeBackRef, number);
    }
    int32_t number = 0;
    const uint8_t* p = readDecimal(digits, 3, &number);
    if (number < s.slotCount) {
        s.pos = p;
        return emitAtom(s, NodeBackRef, number);
    }
    int32_t value = 0;
    s.pos = readOctal(digits, 3, &value);
    return value <= 0xFF ? emitEscapedByte(s, value) : emitAtom(s, NodeCodePoint, value);
}

}  // namespace olk
