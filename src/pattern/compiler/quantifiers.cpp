// Quantifiers: what they repeat and the repeat node; the lexer reads their bounds.
#include "pattern/compiler/compiler_state.h"

namespace olk {
namespace {

// The quantifier binds to the last byte of a literal run: split it off.
bool splitRun(CompileState& s) {
    const int32_t count = s.pendingRun;
    s.pendingRun = 0;
    const uint8_t* end = s.pos;
    if (count >= 2) {
        const int32_t index = s.nodeCount;
        RegexNode* head = appendNode(s, count == 2 ? NodeChar : NodeString);
        if (head == nullptr) return false;
        if (count == 2) {
            head->value = end[-2];
        } else {
            head->extent = count - 1;
            head->data = end - 1;
        }
        s.lastConstruct = index;
    }
    return emitAtom(s, NodeChar, end[-1]);
}

// A quoted string followed by a quantifier: its last byte becomes a NodeChar.
bool splitStringNode(CompileState& s, RegexNode& string) {
    const uint8_t* end = string.data;
    if (string.extent == 2) {
        string = RegexNode{NodeChar, end[-2], 0, string.extra, nullptr};
    } else {
        --string.extent;
        --string.data;
    }
    return emitAtom(s, NodeChar, end[-1]);
}

bool isRepeatable(uint32_t kind) { return kind != NodeAlternate && kind != NodeSetOptions && !isGroupOpenKind(kind); }

// Nothing that emits a node lies between the last quantifier and this one
// ('a**', 'a*(?#c)+', 'a{2} {3}' with "x", 'a*(?x)+'), whatever became of
// the first one's repeat node.
bool followsQuantifier(const CompileState& s, const uint8_t* quantifier) {
    return s.quantifierEnd != nullptr && nextConstructAt(s.quantifierEnd, s.quantifierEndOptions) == quantifier;
}

void updateRequiredLiteral(CompileState& s, int32_t operand, bool fromRun, int32_t min) {
    const uint32_t kind = s.nodes[operand].kind;
    if ((kind == NodeChar || kind == NodeCodePoint) && s.requiredLiteral >= kNoRequiredLiteral && s.depth == 0 &&
        min >= 1 && fromRun) {
        s.nodes[operand].extra = static_cast<int32_t>(s.options);
        s.requiredLiteral = operand;
    } else if (s.requiredLiteral != kRequiredLiteralImpossible) {
        s.requiredLiteral = kNoRequiredLiteral;
    }
}

// A repeated look-around matches like a single one (min >= 1) or may be
// left out altogether (min 0).
void repeatGroup(CompileState& s, int32_t min) {
    RegexNode& end = s.nodes[s.nodeCount - 2];
    if (end.kind != NodeGroupEnd) return;
    if (end.extra == 1) end.extra = -1;
    const int32_t open = s.lastConstruct;
    const uint32_t kind = s.nodes[open].kind;
    if (!isLookAroundKind(kind)) return;
    s.nodeCount = min >= 1 ? s.nodeCount - 1 : open;
    if (min < 1) s.lastConstruct = -1;
}

// Steps past the quantifier and its lazy "?", noting where it ended and the
// options in force there.
void passQuantifier(CompileState& s, const Token& q) {
    s.pos = q.end;
    s.quantifierEnd = s.pos;
    s.quantifierEndOptions = s.options;
}

bool appendRepeat(CompileState& s, const Token& q) {
    RegexNode* repeat = appendNode(s, q.lazy ? NodeLazyRepeat : NodeGreedyRepeat);
    if (repeat == nullptr) return false;
    repeat->value = q.repeatMin();
    repeat->extent = q.repeatMax();
    return true;
}

struct Count {
    int32_t min;
    int32_t max;
    bool lazy;
};

// Two counts of one shorthand in a row try their totals in the order of a
// single repeat when they are equally lazy, when one is exact (the other
// decides), or when the greedy one is open (every total is tried from the
// longest down, whatever the lazy one took).  A lazy count next to a
// bounded greedy one ('.+?.{1,3}') has an order no single repeat has.
bool actsAsOneRepeat(const Count& first, const Count& second, bool* lazy) {
    if (first.lazy == second.lazy || second.min == second.max) {
        *lazy = first.lazy;
    } else if (first.min == first.max) {
        *lazy = second.lazy;
    } else {
        const Count& greedy = first.lazy ? second : first;
        if (greedy.max != kUnboundedRepeat) return false;
        *lazy = false;
    }
    return true;
}

// A quantifier on a shorthand that folding already counted: '\d\d*' is
// '\d{1,}', '\d\d*?' is '\d{1,}?'.  Counts that do not act as one repeat
// keep the shorthand apart: '\d+?\d{1,3}' stays two repeats.
bool foldIntoRepeat(CompileState& s, const Token& q) {
    const int32_t last = s.nodeCount - 1;
    RegexNode& repeat = s.nodes[last];
    const Count before{repeat.value, repeat.extent, repeat.kind == NodeLazyRepeat};
    const Count added{q.repeatMin(), q.repeatMax(), q.lazy};
    passQuantifier(s, q);
    bool lazy = false;
    if (actsAsOneRepeat(before, added, &lazy) || s.nodes[last - 1].kind != NodeShorthand) {
        repeat.value = saturatingAdd(before.min, added.min);
        repeat.extent = saturatingAdd(before.max, added.max);
        repeat.kind = lazy ? NodeLazyRepeat : NodeGreedyRepeat;
        return true;
    }
    return emitAtom(s, NodeShorthand, s.nodes[last - 1].value) && appendRepeat(s, q);
}

}  // namespace

bool compileQuantifier(CompileState& s, const Token& q) {
    const uint8_t* quantifier = q.begin;
    if (q.failed()) return failAt(s, q.error, q.errorAt);

    bool fromRun = false;
    if (s.pendingRun > 0) {
        if (!splitRun(s)) return false;
        fromRun = true;
    }
    if (s.nodeCount == 0) return failAt(s, olkResultRegExpQuantifier, quantifier);
    RegexNode& last = s.nodes[s.nodeCount - 1];
    if (!isRepeatable(last.kind) || followsQuantifier(s, quantifier))
        return failAt(s, olkResultRegExpQuantifier, quantifier);
    if (isRepeatKind(last.kind)) return foldIntoRepeat(s, q);
    if (last.kind == NodeString && s.lastConstruct == s.nodeCount - 1) {
        if (!splitStringNode(s, last)) return false;
        fromRun = true;
    }
    const int32_t operand = s.nodeCount - 1;
    if (!appendRepeat(s, q)) return false;
    passQuantifier(s, q);
    updateRequiredLiteral(s, operand, fromRun, q.repeatMin());
    // An assertion holds as often as it holds once; the matcher only skips
    // a repeat with minimum 0 behind one.
    if (s.nodes[operand].kind == NodeAssert && q.repeatMin() >= 1) {
        --s.nodeCount;
        return true;
    }
    repeatGroup(s, q.repeatMin());
    return true;
}

}  // namespace olk
