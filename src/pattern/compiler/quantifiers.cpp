// Quantifiers: their bounds, what they repeat, and the repeat node.
#include "pattern/compiler/compiler_state.h"

namespace olk {
namespace {

struct Bounds {
    int32_t min;
    int32_t max;
    const uint8_t* next;  // just past the quantifier, before a lazy "?"
};

const uint8_t* readCount(const uint8_t* p, int32_t* value) {
    int64_t n = 0;
    for (; isDigit(*p); ++p)
        if (n < kUnboundedRepeat) n = n * 10 + (*p - '0');
    *value = n > kUnboundedRepeat ? kUnboundedRepeat : static_cast<int32_t>(n);
    return p;
}

bool readBraceBounds(CompileState& s, Bounds& b) {
    const uint8_t* open = s.pos;
    const uint8_t* p = readCount(open + 1, &b.min);
    if (*p == ',') {
        const uint8_t* maxDigits = p + 1;
        p = readCount(maxDigits, &b.max);
        if (p == maxDigits) b.max = kUnboundedRepeat;
        if (b.min > kMaxRepeatBound || b.min > b.max) return failAt(s, olkResultRegExpQuantifier, open + 1);
        if (p != maxDigits && b.max > kMaxRepeatBound) return failAt(s, olkResultRegExpQuantifier, maxDigits);
    } else {
        b.max = b.min;
        if (b.min > kMaxRepeatBound) return failAt(s, olkResultRegExpQuantifier, open + 1);
    }
    b.next = p + 1;  // past the "}"
    return true;
}

bool readBounds(CompileState& s, Bounds& b) {
    b.next = s.pos + 1;
    switch (*s.pos) {
        case '*': b.min = 0; b.max = kUnboundedRepeat; return true;
        case '+': b.min = 1; b.max = kUnboundedRepeat; return true;
        case '?': b.min = 0; b.max = 1; return true;
        default: return readBraceBounds(s, b);
    }
}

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

bool isLazy(const Bounds& b) { return *b.next == '?'; }

// Steps past the quantifier and its lazy "?", noting where it ended and the
// options in force there.
void passQuantifier(CompileState& s, const Bounds& b) {
    s.pos = isLazy(b) ? b.next + 1 : b.next;
    s.quantifierEnd = s.pos;
    s.quantifierEndOptions = s.options;
}

bool appendRepeat(CompileState& s, const Bounds& b) {
    RegexNode* repeat = appendNode(s, isLazy(b) ? NodeLazyRepeat : NodeGreedyRepeat);
    if (repeat == nullptr) return false;
    repeat->value = b.min;
    repeat->extent = b.max;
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
bool foldIntoRepeat(CompileState& s, const Bounds& b) {
    const int32_t last = s.nodeCount - 1;
    RegexNode& repeat = s.nodes[last];
    const Count before{repeat.value, repeat.extent, repeat.kind == NodeLazyRepeat};
    const Count added{b.min, b.max, isLazy(b)};
    passQuantifier(s, b);
    bool lazy = false;
    if (actsAsOneRepeat(before, added, &lazy) || s.nodes[last - 1].kind != NodeShorthand) {
        repeat.value = saturatingAdd(before.min, added.min);
        repeat.extent = saturatingAdd(before.max, added.max);
        repeat.kind = lazy ? NodeLazyRepeat : NodeGreedyRepeat;
        return true;
    }
    return emitAtom(s, NodeShorthand, s.nodes[last - 1].value) && appendRepeat(s, b);
}

}  // namespace

bool isQuantifierAt(const uint8_t* p) {
    if (*p == '*' || *p == '+' || *p == '?') return true;
    if (*p != '{') return false;
    ++p;
    while (isDigit(*p)) ++p;
    if (*p == ',') {
        ++p;
        while (isDigit(*p)) ++p;
    }
    return *p == '}';
}

bool compileQuantifier(CompileState& s) {
    const uint8_t* quantifier = s.pos;
    Bounds b{};
    if (!readBounds(s, b)) return false;

    bool fromRun = false;
    if (s.pendingRun > 0) {
        if (!splitRun(s)) return false;
        fromRun = true;
    }
    if (s.nodeCount == 0) return failAt(s, olkResultRegExpQuantifier, quantifier);
    RegexNode& last = s.nodes[s.nodeCount - 1];
    if (!isRepeatable(last.kind) || followsQuantifier(s, quantifier))
        return failAt(s, olkResultRegExpQuantifier, quantifier);
    if (isRepeatKind(last.kind)) return foldIntoRepeat(s, b);
    if (last.kind == NodeString && s.lastConstruct == s.nodeCount - 1) {
        if (!splitStringNode(s, last)) return false;
        fromRun = true;
    }
    const int32_t operand = s.nodeCount - 1;
    if (!appendRepeat(s, b)) return false;
    passQuantifier(s, b);
    updateRequiredLiteral(s, operand, fromRun, b.min);
    // An assertion holds as often as it holds once; the matcher only skips
    // a repeat with minimum 0 behind one.
    if (s.nodes[operand].kind == NodeAssert && b.min >= 1) {
        --s.nodeCount;
        return true;
    }
    repeatGroup(s, b.min);
    return true;
}

}  // namespace olk
