// The structure check that runs before any node is emitted: balanced
// parentheses, the nesting and group limits, and the capture-slot count
// (so that a back-reference may come before its group).  It reads the
// pattern through the emitting pass's tokens, those that start at a byte
// of the structure stops (see lexer.h), and passes over each construct to
// where constructEnd says it ends.
#include "pattern/compiler/compiler_state.h"

namespace olk {
namespace {

struct StructureScan {
    CompileState& s;
    const uint8_t* patternEnd;
    int32_t depth = 0;
    int32_t groupCount = 1;
    uint32_t options;
};

// Every "(" is a level, whatever it turns out to be.  The options before
// it go on the compiler's option stack, which the emitting pass refills.
bool openLevel(StructureScan& scan, const uint8_t* open) {
    if (scan.depth >= kMaxDepth) return failAt(scan.s, olkResultRegExpGroup, open);
    scan.s.optionStack[scan.depth++] = scan.options;
    return true;
}

void closeLevel(StructureScan& scan) { scan.options = scan.s.optionStack[--scan.depth]; }

bool scanGroupOpen(StructureScan& scan, const Token& t) {
    if (!openLevel(scan, t.begin)) return false;
    if (t.node.kind == NodeCapture && ++scan.groupCount > kMaxGroups)
        return failAt(scan.s, olkResultRegExpGroup, t.begin);
    if (t.node.kind == NodeOptionGroup) scan.options = static_cast<uint32_t>(t.node.extra);
    return true;
}

// The condition's own parentheses nest inside the conditional's.
bool scanConditional(StructureScan& scan, const Token& t) {
    if (!openLevel(scan, t.begin)) return false;
    if (t.condition == ConditionForm::Assertion) return true;
    if (!openLevel(scan, t.begin + 2)) return false;
    if (t.condition == ConditionForm::Reference) closeLevel(scan);
    return true;
}

bool scanClose(StructureScan& scan, const Token& t) {
    if (scan.depth == 0) return failAt(scan.s, olkResultRegExpGroup, t.begin);
    closeLevel(scan);
    return true;
}

// False on an error of the structure.
bool scanToken(StructureScan& scan, const Token& t) {
    switch (t.kind) {
        case TokenKind::GroupOpen: return scanGroupOpen(scan, t);
        case TokenKind::Conditional: return scanConditional(scan, t);
        case TokenKind::OptionSwitch:
            if (!openLevel(scan, t.begin)) return false;
            --scan.depth;  // the new options hold to the end of the enclosing group
            scan.options = static_cast<uint32_t>(t.node.value);
            return true;
        case TokenKind::EmptyGroup:
            if (!openLevel(scan, t.begin)) return false;
            if (t.failed()) return failAt(scan.s, t.error, t.errorAt);
            closeLevel(scan);
            return true;
        case TokenKind::GroupClose: return scanClose(scan, t);
        default: return true;
    }
}

}  // namespace

bool checkStructure(CompileState& s) {
    StructureScan scan{s, s.pattern + s.length, 0, 1, s.options};
    const uint8_t* p = s.pattern;
    for (;;) {
        const lexer::ByteSet& stops = lexer::structureStops(scan.options);
        while (!stops.contains[*p]) ++p;
        const Token t = readToken(p, scan.options);
        if (t.kind == TokenKind::End) break;
        if (!scanToken(scan, t)) return false;
        p = constructEnd(t, scan.patternEnd);
    }
    if (scan.depth != 0) return failAt(s, olkResultRegExpGroup, s.pattern + s.length);
    s.slotCount = scan.groupCount;
    return true;
}

}  // namespace olk
