// Sizing and filling the compiled-pattern object: argument checks, option
// letters, the two passes over the pattern and the header.
#include <cstring>

#include "block/block.h"
#include "exports.h"
#include "pattern/compiler/compiler_state.h"
#include "pattern/plan/group_links.h"
#include "pattern/plan/search_plan.h"

namespace olk {

// Returns false in every case, so a caller can record the error and leave in one statement. A
// later failure on the way out keeps the status and offset of the first.
bool failAt(CompileState& s, OlkResult status, const uint8_t* where) {
    if (s.status == olkResultOk) {
        s.status = status;
        s.errorOffset = offsetOf(s, where);
    }
    return false;
}

RegexNode* refuseNode(CompileState& s) {
    failAt(s, olkResultRegExpGroup, s.pos);
    return nullptr;
}

// Literals are only counted here. Their node is emitted later from the pendingRun bytes that end
// at s.pos, so every other construct must flush the run before it moves s.pos. After "abc" the run
// is 3 and s.pos is just past 'c'.
bool compileToken(CompileState& s, const Token& t) {
    switch (t.kind) {
        case TokenKind::Literal:
            s.pendingRun += static_cast<int32_t>(t.end - t.begin);
            s.pos = t.end;
            return true;
        case TokenKind::Ignored:
            // Skipped bytes would break the run's link to s.pos: the bytes counted back from there
            // would no longer be the literal ones.
            if (!flushRun(s)) return false;
            s.pos = t.end;
            return true;
        case TokenKind::ClassOpen: return compileClass(s, t);
        case TokenKind::GroupOpen:
        case TokenKind::Conditional:
        case TokenKind::OptionSwitch:
        case TokenKind::EmptyGroup: return openGroup(s, t);
        case TokenKind::GroupClose: return closeGroup(s);
        case TokenKind::Alternation: return compileAlternation(s);
        case TokenKind::Anchor: return compileAnchor(s);
        case TokenKind::Quantifier: return compileQuantifier(s, t);
        default: return compileAtom(s, t);
    }
}

void initCompileState(CompileState& s, const uint8_t* pattern, int32_t length, OlkPatternState* state,
                      uint32_t options, CompileScratch* scratch) {
    s.pattern = pattern;
    s.length = length;
    s.pos = pattern;
    s.nodes = state->nodes();
    s.nodeCount = 0;
    // One node per pattern byte and one more, since olksRegExpInit may emit a leading assertion
    // that no byte accounts for. A three-byte pattern gets four nodes.
    s.nodeCapacity = length + 1;
    s.options = options;
    s.depth = 0;
    s.groupCounter = 1;
    s.slotCounter = 1;
    s.slotCount = 1;
    s.pendingRun = 0;
    s.requiredLiteral = kNoRequiredLiteral;
    s.lastConstruct = -1;
    s.quantifierEnd = nullptr;
    s.quantifierEndOptions = 0;
    s.status = olkResultOk;
    s.errorOffset = 0;
    s.optionStack = scratch->optionStack;
    s.openGroups = scratch->openGroups;
}

namespace {

// The scan stops one byte past the limit, which is enough to tell a pattern of exactly the maximum
// length from one that is too long.
bool patternLength(const char* pattern, int32_t* length) {
    const size_t n = strnlen(pattern, static_cast<size_t>(kMaxPatternLength) + 1);
    if (n > static_cast<size_t>(kMaxPatternLength)) return false;
    *length = static_cast<int32_t>(n);
    return true;
}

// Null means no options, and a repeated letter has no further effect. On an unknown letter the
// bits gathered so far stay in *options, so the caller must discard them.
bool parseOptionLetters(const char* letters, uint32_t* options) {
    *options = 0;
    if (letters == nullptr) return true;
    for (const char* p = letters; *p != 0; ++p) {
        switch (*p) {
            case 's': *options |= kOptDotAll; break;
            case 'm': *options |= kOptMultiLine; break;
            case 'i': *options |= kOptIgnoreCase; break;
            case 'x': *options |= kOptExtended; break;
            case 'g': *options |= kOptGlobal; break;
            default: return false;
        }
    }
    return true;
}

bool compileProgram(CompileState& s) {
    s.pos = s.pattern;
    for (;;) {
        // Each token is read under the options in force at that point, as the constructs before it
        // may have changed them. The loop ends only because compileToken moves s.pos forward.
        const Token t = readToken(s.pos, s.options);
        if (t.kind == TokenKind::End) break;
        if (!compileToken(s, t)) return false;
    }
    // A pattern that ends in literals still has them pending here; for "abc" this emits the whole
    // program.
    if (!flushRun(s)) return false;
    // The structure check balanced the parentheses over the same tokens;
    // this keeps a program with a group left open from the matcher all the
    // same.
    if (s.depth != 0) return failAt(s, olkResultRegExpGroup, s.pattern + s.length);
    return true;
}

OlkResult reportError(const CompileState& s, int32_t* errOffset) {
    *errOffset = s.errorOffset;
    return s.status;
}

}  // namespace

// Uses the same length and formula as olksRegExpInit, so the size holds for that pattern only.
OlkResult olksRegExpGetSize(const char* pattern, int32_t* size) {
    if (pattern == nullptr || size == nullptr) return olkResultNullPtr;
    int32_t length = 0;
    if (!patternLength(pattern, &length)) return olkResultBadArg;
    *size = patternStateSize(length);
    return olkResultOk;
}

// The marker is written last, after every other field: an object whose
// compile failed at any point, or stopped half-way, is never searched.
OlkResult olksRegExpInit(const char* pattern, const char* options, OlkPatternState* state, int32_t* errOffset) {
    // A null options pointer is allowed. *errOffset is written only for option and compile errors;
    // success and the other returns leave it unchanged.
    if (pattern == nullptr || state == nullptr || errOffset == nullptr) return olkResultNullPtr;
    int32_t length = 0;
    if (!patternLength(pattern, &length)) {
        state->header.marker = 0;  // whatever the memory held before is no longer a pattern
        return olkResultBadArg;
    }

    // Clears the full computed size, so the caller's memory must be at least as large as
    // olksRegExpGetSize reports for this pattern.
    ownBlockFill(0, state, patternStateSize(length));
    auto* scratch = reinterpret_cast<CompileScratch*>(state->captures());
    CompileState s;
    initCompileState(s, reinterpret_cast<const uint8_t*>(pattern), length, state, 0, scratch);
    // Has to run before the first token so that the assertion becomes node 0. The append cannot
    // fail, because even an empty pattern has room for one node.
    if (startsWithWildcard(s.pattern, length)) appendNode(s, NodeAssert)->value = kAssertLeadingWildcard;

    uint32_t optionBits = 0;
    if (!parseOptionLetters(options, &optionBits)) {
        *errOffset = 0;
        return olkResultRegExpOption;
    }
    s.options = optionBits;
    if (!checkStructure(s)) {
        ownBlockFill(0, scratch, static_cast<int32_t>(sizeof *scratch));
        return reportError(s, errOffset);
    }

    PatternHeader& header = state->header;
    header.options = static_cast<int32_t>(optionBits);
    header.captureSlotCount = s.slotCount;
    header.textFormat = kTextFormatUtf8;

    const bool compiled = compileProgram(s);
    ownBlockFill(0, scratch, static_cast<int32_t>(sizeof *scratch));
    if (!compiled) return reportError(s, errOffset);
    // The header keeps the larger of the two counts, so the slots numbered while emitting are
    // covered as well.
    if (s.slotCounter > header.captureSlotCount) header.captureSlotCount = s.slotCounter;
    uint8_t* objectEnd = reinterpret_cast<uint8_t*>(state) + patternStateSize(length);
    if (!finishAnalysis(s, header, objectEnd)) return reportError(s, errOffset);
    header.nodeCount = s.nodeCount;
    header.matchLimit = kDefaultMatchLimit;
    // These two steps receive only the object, so the node count and the analysis results have to
    // be stored in it first.
    linkGroupEnds(state);
    storeSearchPlan(state);
    header.marker = kPatternMarker;
    return olkResultOk;
}

}  // namespace olk
