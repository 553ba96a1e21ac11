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

bool compileQuote(CompileState& s, const Token& t) {
    s.pos = t.end;
    const int32_t count = static_cast<int32_t>(t.textEnd - t.text());
    return count == 0 || emitLiteral(s, t.textEnd, count);
}

// The node an escape or "." stands for.
bool emitAtomNode(CompileState& s, const Token& t) {
    s.pos = t.end;
    switch (t.node.kind) {
        case NodeChar: return emitEscapedByte(s, t.node.value);
        case NodeShorthand: return emitShorthand(s, t.node.value, t.end);
        default: return emitAtom(s, t.node.kind, t.node.value);
    }
}

bool emitProperty(CompileState& s, const Token& t) {
    s.pos = t.end;
    RegexNode* node = appendNode(s, t.node.kind);
    if (node == nullptr) return false;
    *node = t.node;
    s.lastConstruct = s.nodeCount - 1;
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

bool emitPendingRun(CompileState& s) {
    const int32_t count = s.pendingRun;
    s.pendingRun = 0;
    return emitLiteral(s, s.pos, count);
}

bool compileAtom(CompileState& s, const Token& t) {
    if (!flushRun(s)) return false;
    if (t.failed()) return failAt(s, t.error, t.errorAt);
    switch (t.kind) {
        case TokenKind::Atom: return emitAtomNode(s, t);
        case TokenKind::Property: return emitProperty(s, t);
        case TokenKind::Quote: return compileQuote(s, t);
        case TokenKind::Numeric: return compileNumericEscape(s, t);
        default: break;
    }
    // Any other escaped byte is literal and may start a run.
    s.pos = t.end;
    s.pendingRun = 1;
    return true;
}

}  // namespace olk
