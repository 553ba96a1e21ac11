// State of one compile and the routines the compiler's files share.  The
// compiler works on the caller's object and its own stack only.
#pragma once

#include <cstdint>

#include "olkch.h"
#include "pattern/pattern_state.h"
#include "pattern/program.h"

namespace olk {

inline constexpr int32_t kMaxDepth = 999;
inline constexpr int32_t kMaxGroupNumber = kMaxGroups - 1;
inline constexpr int32_t kMaxRepeatBound = 65535;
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

// The compiler's per-depth records.  They live in the object's capture
// array, which no compile step reads, so the compile keeps a small stack
// frame; the driver clears them before the program is analysed.
struct CompileScratch {
    uint32_t optionStack[kMaxDepth + 1];
    OpenGroup openGroups[kMaxDepth + 1];
};
static_assert(sizeof(CompileScratch) <= kMaxGroups * sizeof(CaptureSlot), "the scratch fits the capture array");

// --- shared helpers (compile_driver.cpp) ------------------------------------

inline int32_t offsetOf(const CompileState& s, const uint8_t* p) { return static_cast<int32_t>(p - s.pattern); }

// Records the first error; the pass stops at the next check of status.
bool failAt(CompileState& s, OlkResult status, const uint8_t* where);

// Appends a zeroed node of `kind`; null (and an error) if the node area is full.
RegexNode* appendNode(CompileState& s, uint32_t kind);

inline bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool isOctalDigit(uint8_t c) { return c >= '0' && c <= '7'; }
int32_t hexDigitValue(uint8_t c);  // -1 when not a hex digit

inline int32_t saturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > kUnboundedRepeat ? kUnboundedRepeat : static_cast<int32_t>(sum);
}

inline bool isExtendedSpace(uint8_t c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }

// Passes over what leaves no node: "(?#...)" comments, "\\E", and with the
// extended option white space and "#" comments.
const uint8_t* skipIgnoredText(const uint8_t* p, uint32_t options);
inline const uint8_t* skipIgnoredText(const CompileState& s, const uint8_t* p) {
    return skipIgnoredText(p, s.options);
}

// Where the next construct after p starts when `options` are in force at p:
// besides ignored text, passes "(?)", an empty "\\Q\\E" and the switches
// "(?x)" and "(?-x)" (following their effect on white space), which emit no
// node either.  What follows a construct is judged from there, so that
// '\d\d(?x)*' repeats the second "\\d" and '(?:ab)(?)+' keeps its group.
const uint8_t* nextConstructAt(const uint8_t* p, uint32_t options);

// A set of bytes, for skipping runs of ordinary bytes a table lookup apiece.
struct ByteSet {
    bool contains[256];
};

// The terminating zero and `bytes`; with `extended`, also white space and "#".
constexpr ByteSet makeByteSet(const char* bytes, bool extended) {
    ByteSet set{};
    set.contains[0] = true;
    for (const char* p = bytes; *p != 0; ++p) set.contains[static_cast<uint8_t>(*p)] = true;
    if (extended) {
        for (const char* p = "\t\n\f\r #"; *p != 0; ++p) set.contains[static_cast<uint8_t>(*p)] = true;
    }
    return set;
}

inline const uint8_t* skipBytesNotIn(const ByteSet& stops, const uint8_t* p) {
    while (!stops.contains[*p]) ++p;
    return p;
}

// At "[" followed by ":", "." or "=": the position of the closing delimiter
// of a POSIX item (the d of "d]"), or null when none comes before a "]" or
// the end.  Both passes read POSIX items through this one test.
const uint8_t* findPosixItemEnd(const uint8_t* open);

// --- structure check (first_pass.cpp) ---------------------------------------

// Checks parentheses and limits; on success stores the capture-slot count.
bool checkStructure(CompileState& s);

// --- escapes shared by atoms and classes (escapes.cpp) ----------------------

// The byte of "\t" "\n" "\r" "\f" "\v" "\a" "\e" by its letter, or -1.
int32_t simpleEscapeByte(uint8_t letter);
// The byte of "\c" followed by c.
int32_t controlEscapeByte(uint8_t c);

struct HexEscape {
    int32_t value;
    bool braced;                  // "\x{...}"
    const uint8_t* next;          // just past the escape
    const uint8_t* missingBrace;  // where the "}" of "\x{" was expected, or null
};
// x points at the "x" of "\x".
HexEscape readHexEscape(const uint8_t* x);
// Reads up to maxDigits octal digits at p into *value; returns the end.
const uint8_t* readOctal(const uint8_t* p, int32_t maxDigits, int32_t* value);
// The same for decimal digits.
const uint8_t* readDecimal(const uint8_t* p, int32_t maxDigits, int32_t* value);
// p is just past "\Q": the "\E" that ends the quote, or the terminating zero.
inline const uint8_t* findQuoteEnd(const uint8_t* p) {
    while (*p != 0 && !(p[0] == '\\' && p[1] == 'E')) ++p;
    return p;
}
// "\p" or "\P" at `letter`: appends the property node and moves s.pos past it.
bool compilePropertyEscape(CompileState& s, const uint8_t* letter);

// --- atoms (atoms.cpp) ------------------------------------------------------

// Emits the pending literal run as NodeChar or NodeString.
bool flushRun(CompileState& s);
// NodeChar or NodeString over the `count` bytes ending at `end`, under the
// required-literal rule.
bool emitLiteral(CompileState& s, const uint8_t* end, int32_t count);
// NodeChar of an escape, under the required-literal rule.
bool emitEscapedByte(CompileState& s, int32_t value);
// A one-node atom with `value`; it becomes the last construct.
bool emitAtom(CompileState& s, uint32_t kind, int32_t value);
bool compileEscape(CompileState& s);
bool compileDot(CompileState& s);

// --- classes (classes.cpp) --------------------------------------------------

bool compileClass(CompileState& s);

// --- quantifiers and groups (quantifiers.cpp, groups.cpp) -------------------

// True when a quantifier starts at p.
bool isQuantifierAt(const uint8_t* p);
bool compileQuantifier(CompileState& s);
bool openGroup(CompileState& s);
bool closeGroup(CompileState& s);
bool compileAlternation(CompileState& s);
bool compileAnchor(CompileState& s);
// "\" + digit 1..9 at s.pos.
bool compileNumericEscape(CompileState& s);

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
