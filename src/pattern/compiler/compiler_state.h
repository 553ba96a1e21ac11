// State of one compile and the routines the compiler's files share.  The
// compiler works on the caller's object and its own stack only.
#pragma once

#include <cstdint>

#include "olkch.h"
#include "pattern/compiler/lexer.h"
#include "pattern/pattern_state.h"
#include "pattern/program.h"

namespace olk {

inline constexpr int32_t kMaxDepth = 999;
inline constexpr int32_t kMaxGroupNumber = kMaxGroups - 1;
// Largest pattern whose object size still fits the signed 32-bit size.
inline constexpr int64_t kMaxPatternLength = (INT32_MAX - OLK_PATTERN_STATE_SIZE(0)) / 24;

struct OpenGroup {
    int32_t nodeIndex;
    int32_t groupNumber;
};

struct CompileState {
    const uint8_t* pattern;
    int32_t length;
    const uint8_t* pos;

    RegexNode* nodes;
    int32_t nodeCount;
    int32_t nodeCapacity;

    uint32_t options;
    int32_t depth;
    int32_t groupCounter;
    int32_t slotCounter;
    int32_t slotCount;  // from the structure check
    int32_t pendingRun;
    int32_t requiredLiteral;
    // Start of the last complete construct (atom, class, group), or -1.
    int32_t lastConstruct;
    // Just past the last quantifier read, or null before the first, and
    // the options in force there.
    const uint8_t* quantifierEnd;
    uint32_t quantifierEndOptions;

    OlkResult status;
    int32_t errorOffset;

    // Per depth: the options before its "(" and the group opened there
    // (CompileScratch, in the object).
    uint32_t* optionStack;
    OpenGroup* openGroups;
};

// The compiler's per-depth records (the structure check uses the option
// stack as well).  They live in the object's capture array, which no compile
// step reads, so the compile keeps a small stack frame; the driver clears
// them after the passes, whether they fail or not, and before the program
// is analysed.
struct CompileScratch {
    uint32_t optionStack[kMaxDepth + 1];
    OpenGroup openGroups[kMaxDepth + 1];
};
static_assert(sizeof(CompileScratch) <= kMaxGroups * sizeof(CaptureSlot), "the scratch fits the capture array");

// --- shared helpers (compile_driver.cpp) ------------------------------------

inline int32_t offsetOf(const CompileState& s, const uint8_t* p) { return static_cast<int32_t>(p - s.pattern); }

// Records the first error; the pass stops at the next check of status.
bool failAt(CompileState& s, OlkResult status, const uint8_t* where);

// Records the error of a full node area and returns null.
RegexNode* refuseNode(CompileState& s);

// Appends a zeroed node of `kind`; null (and an error) if the node area is full.
inline RegexNode* appendNode(CompileState& s, uint32_t kind) {
    // The size formula leaves room for every node a pattern can produce;
    // this only keeps a misread construct from writing past the object.
    if (s.nodeCount >= s.nodeCapacity) return refuseNode(s);
    RegexNode* node = &s.nodes[s.nodeCount++];
    *node = RegexNode{kind, 0, 0, 0, nullptr};
    return node;
}

inline int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > kUnboundedRepeat ? kUnboundedRepeat : static_cast<int32_t>(sum);
}

// --- the two passes (first_pass.cpp, compile_driver.cpp) -------------------

// A compile of `pattern` into `state` under `options`, before either pass.
void initCompileState(CompileState& s, const uint8_t* pattern, int32_t length, OlkPatternState* state,
                      uint32_t options, CompileScratch* scratch);
// The structure check: parentheses and limits; on success stores the
// capture-slot count.
bool checkStructure(CompileState& s);
// One step of the emitting pass: compiles the construct that starts with t,
// read at s.pos under s.options, and moves s.pos to its end.
bool compileToken(CompileState& s, const Token& t);

// --- atoms (atoms.cpp) ------------------------------------------------------

// Emits the pending literal run (one or more bytes) as NodeChar or NodeString.
bool emitPendingRun(CompileState& s);
// Emits the pending literal run, if any: before every other node.
inline bool flushRun(CompileState& s) { return s.pendingRun == 0 || emitPendingRun(s); }
// NodeChar or NodeString over the `count` bytes ending at `end`, under the
// required-literal rule.
bool emitLiteral(CompileState& s, const uint8_t* end, int32_t count);
// NodeChar of an escape, under the required-literal rule.
bool emitEscapedByte(CompileState& s, int32_t value);
// A one-node atom with `value`; it becomes the last construct.
bool emitAtom(CompileState& s, uint32_t kind, int32_t value);
// An escape, a quote or the dot: a token of kind Atom, Property, Quote,
// Numeric or EscapedLiteral.
bool compileAtom(CompileState& s, const Token& t);

// --- classes (classes.cpp) --------------------------------------------------

bool compileClass(CompileState& s, const Token& open);

// --- quantifiers and groups (quantifiers.cpp, groups.cpp) -------------------

bool compileQuantifier(CompileState& s, const Token& quantifier);
// GroupOpen, Conditional, OptionSwitch or EmptyGroup.
bool openGroup(CompileState& s, const Token& t);
bool closeGroup(CompileState& s);
bool compileAlternation(CompileState& s);
bool compileAnchor(CompileState& s);
bool compileNumericEscape(CompileState& s, const Token& t);

// --- fixed lengths (fixed_length.cpp) ---------------------------------------

// Characters of every match of nodes [begin, end) for unwrapping and the
// NodeGroupEnd hint (strings count their bytes); -1 when not fixed.
int32_t closeTimeFixedLength(const RegexNode* nodes, int32_t begin, int32_t end);
// Characters of every match of a look-behind body [begin, end) (strings
// count their UTF-8 characters); -1 when the alternatives differ or a
// nested group has none.
int32_t lookBehindLength(const RegexNode* nodes, int32_t begin, int32_t end);

// --- analysis (analysis.cpp) ------------------------------------------------

bool startsWithWildcard(const uint8_t* pattern, int32_t length);
// Required-literal final check, string storage and search shortcut.
bool finishAnalysis(CompileState& s, PatternHeader& header, uint8_t* objectEnd);

}  // namespace olk
