// Atoms outside bracket classes: literal runs, escapes, the dot and the
// folding of repeated shorthands into one counted repeat.
#include "pattern/compiler/compiler_state.h"

namespace olk {
namespace {

// A literal read at the top level becomes the required-literal candidate
// unless a top-level alternative already ruled one out.
void offerRequiredLiteral(CompileState& s, int32_t index) {
    if (s.requiredLiteral < kNoRequiredLiteral || s.depth != 0) return;
    s.nodes[index].extra = static_cast<int32_t>(s.options);
    s.requiredLiteral = index;
}

bool isShorthandAt(const CompileState& s, int32_t index, int32_t letter) {
    return index >= 0 && s.lastConstruct == index && s.nodes[index].kind == NodeShorthand &&
           s.nodes[index].value == letter;
}

// `after` is the byte after the atom; a quantifier there adds its bounds to
// the repeat (see compileQuantifier).
bool emitShorthand(CompileState& s, int32_t letter, const uint8_t* after) {
    const bool quantified = isQuantifierAt(nextConstructAt(after, s.options));
    const int32_t last = s.nodeCount - 1;
    if (isShorthandAt(s, last, letter)) {
        RegexNode* repeat = appendNode(s, NodeGreedyRepeat);
        if (repeat == nullptr) return false;
        repeat->value = repeat->extent = quantified ? 1 : 2;
        return true;
    }
    if (last >= 1 && isRepeatKind(s.nodes[last].kind) && isShorthandAt(s, last - 1, letter)) {
        if (!quantified) {
            s.nodes[last].value = saturatingAdd(s.nodes[last].value, 1);
            s.nodes[last].extent = saturatingAdd(s.nodes[last].extent, 1);
        }
        return true;
    }
    return emitAtom(s, NodeShorthand, letter);
}

bool compileQuote(CompileState& s) {
    const uint8_t* start = s.pos + 2;
    const uint8_t* end = findQuoteEnd(start);
    s.pos = *end != 0 ? end + 2 : end;
    const int32_t count = static_cast<int32_t>(end - start);
    return count == 0 || emitLiteral(s, end, count);
}

bool compileHexEscape(CompileState& s) {
    const HexEscape hex = readHexEscape(s.pos + 1);
    if (hex.missingBrace != nullptr) return failAt(s, olkResultRegExpEscape, s.pos + 3);
    s.pos = hex.next;
    return hex.braced ? emitAtom(s, NodeCodePoint, hex.value) : emitEscapedByte(s, hex.value);
}

bool compileLetterEscape(CompileState& s, uint8_t letter) {
    const uint8_t* after = s.pos + 2;
    switch (letter) {
        case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
            s.pos = after;
            return emitShorthand(s, letter, after);
        case 'b': case 'B': case 'A': case 'Z': case 'z': case 'G':
            s.pos = after;
            return emitAtom(s, NodeAssert, letter);
        case 'C':
            s.pos = after;
            return emitAtom(s, NodeAnyByte, 0);
        case 'X':
            s.pos = after;
            return emitAtom(s, NodeCluster, 0);
        case 'E':
            s.pos = after;
            return true;
        case 'Q': return compileQuote(s);
        case 'x': return compileHexEscape(s);
        case 'p': case 'P': {
            const int32_t index = s.nodeCount;
            if (!compilePropertyEscape(s, s.pos + 1)) return false;
            s.lastConstruct = index;
            return true;
        }
        default: break;
    }
    // Any other escaped byte is literal and may start a run.
    s.pos = after;
    s.pendingRun = 1;
    return true;
}

}  // namespace

bool emitEscapedByte(CompileState& s, int32_t value) {
    RegexNode* node = appendNode(s, NodeChar);
    if (node == nullptr) return false;
    node->value = value;
    s.lastConstruct = s.nodeCount - 1;
    offerRequiredLiteral(s, s.nodeCount - 1);
    return true;
}

bool emitAtom(CompileState& s, uint32_t kind, int32_t value) {
    RegexNode* node = appendNode(s, kind);
    if (node == nullptr) return false;
    node->value = value;
    s.lastConstruct = s.nodeCount - 1;
    return true;
}

bool emitLiteral(CompileState& s, const uint8_t* end, int32_t count) {
    RegexNode* node = appendNode(s, count == 1 ? NodeChar : NodeString);
    if (node == nullptr) return false;
    if (count == 1) {
        node->value = end[-1];
    } else {
        node->extent = count;
        node->data = end;  // moved into the object when the program is complete
    }
    s.lastConstruct = s.nodeCount - 1;
    offerRequiredLiteral(s, s.nodeCount - 1);
    return true;
}

bool flushRun(CompileState& s) {
    const int32_t count = s.pendingRun;
    if (count == 0) return true;
    s.pendingRun = 0;
    return emitLiteral(s, s.pos, count);
}

bool compileEscape(CompileState& s) {
    if (!flushRun(s)) return false;
    const uint8_t letter = s.pos[1];
    if (letter == 0) return failAt(s, olkResultRegExpEscape, s.pos + 1);
    const int32_t simple = simpleEscapeByte(letter);
    if (simple >= 0) {
        s.pos += 2;
        return emitEscapedByte(s, simple);
    }
    if (letter == 'c') {
        if (s.pos[2] == 0) return failAt(s, olkResultRegExpEscape, s.pos + 2);
        const int32_t value = controlEscapeByte(s.pos[2]);
        s.pos += 3;
        return emitEscapedByte(s, value);
    }
    if (letter == '0') {
        int32_t value = 0;
        s.pos = readOctal(s.pos + 2, 2, &value);
        return emitEscapedByte(s, value);
    }
    if (letter >= '1' && letter <= '9') return compileNumericEscape(s);
    return compileLetterEscape(s, letter);
}

bool compileDot(CompileState& s) {
    if (!flushRun(s)) return false;
    ++s.pos;
    return emitShorthand(s, '.', s.pos);
}

}  // namespace olk
