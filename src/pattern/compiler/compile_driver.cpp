// Sizing and filling the compiled-pattern object: argument checks, option
// letters, the two passes over the pattern and the header.
#include <cstring>

#include "block/block.h"
#include "exports.h"
#include "pattern/compiler/compiler_state.h"
#include "pattern/plan/group_links.h"
#include "pattern/plan/search_plan.h"

namespace olk {

bool failAt(CompileState& s, OlkResult status, const uint8_t* where) {
    if (s.status == olkResultOk) {
        s.status = status;
        s.errorOffset = offsetOf(s, where);
    }
    return false;
}

RegexNode* appendNode(CompileState& s, uint32_t kind) {
    // The size formula leaves room for every node a pattern can produce;
    // this only keeps a misread construct from writing past the object.
    if (s.nodeCount >= s.nodeCapacity) {
        failAt(s, olkResultRegExpGroup, s.pos);
        return nullptr;
    }
    RegexNode* node = &s.nodes[s.nodeCount++];
    *node = RegexNode{kind, 0, 0, 0, nullptr};
    return node;
}

int32_t hexDigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

// At "(?#": just past its ")", or null when the pattern ends first.
const uint8_t* skipCommentGroup(const uint8_t* p) {
    while (*p != 0 && *p != ')') ++p;
    return *p == ')' ? p + 1 : nullptr;
}

}  // namespace

const uint8_t* skipIgnoredText(const uint8_t* p, uint32_t options) {
    const bool extended = (options & kOptExtended) != 0;
    for (;;) {
        if (extended && isExtendedSpace(*p)) {
            ++p;
        } else if (extended && *p == '#') {
            while (*p != 0 && *p != '\n') ++p;
        } else if (p[0] == '\\' && p[1] == 'E') {
            p += 2;
        } else if (p[0] == '(' && p[1] == '?' && p[2] == '#' && skipCommentGroup(p) != nullptr) {
            p = skipCommentGroup(p);
        } else {
            return p;
        }
    }
}

namespace {

// Length of "(?x)" or "(?-x)" at p, or 0; *extended receives the flag it sets.
int32_t extendedSwitchLength(const uint8_t* p, bool* extended) {
    if (p[0] != '(' || p[1] != '?') return 0;
    if (p[2] == 'x' && p[3] == ')') {
        *extended = true;
        return 4;
    }
    if (p[2] == '-' && p[3] == 'x' && p[4] == ')') {
        *extended = false;
        return 5;
    }
    return 0;
}

// Length of a construct other than ignored text that emits no node and
// leaves the options alone: "(?)" or an empty "\Q\E"; else 0.
int32_t emptyConstructLength(const uint8_t* p) {
    if (p[0] == '(' && p[1] == '?' && p[2] == ')') return 3;
    if (p[0] == '\\' && p[1] == 'Q' && p[2] == '\\' && p[3] == 'E') return 4;
    return 0;
}

}  // namespace

const uint8_t* nextConstructAt(const uint8_t* p, uint32_t options) {
    for (;;) {
        p = skipIgnoredText(p, options);
        bool extended = false;
        if (const int32_t length = extendedSwitchLength(p, &extended); length > 0) {
            options = extended ? options | kOptExtended : options & ~kOptExtended;
            p += length;
        } else if (const int32_t empty = emptyConstructLength(p); empty > 0) {
            p += empty;
        } else {
            return p;
        }
    }
}

const uint8_t* findPosixItemEnd(const uint8_t* open) {
    const uint8_t delimiter = open[1];
    for (const uint8_t* p = open + 2; *p != 0 && *p != ']'; ++p)
        if (*p == delimiter && p[1] == ']') return p;
    return nullptr;
}

namespace {

bool patternLength(const char* pattern, int32_t* length) {
    const size_t n = strnlen(pattern, static_cast<size_t>(kMaxPatternLength) + 1);
    if (n > static_cast<size_t>(kMaxPatternLength)) return false;
    *length = static_cast<int32_t>(n);
    return true;
}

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

bool compileOne(CompileState& s) {
    const uint8_t c = *s.pos;
    if ((s.options & kOptExtended) != 0 && (isExtendedSpace(c) || c == '#')) {
        if (!flushRun(s)) return false;
        s.pos = skipIgnoredText(s, s.pos);
        return true;
    }
    switch (c) {
        case '\\': return compileEscape(s);
        case '[': return compileClass(s);
        case '.': return compileDot(s);
        case '(': return openGroup(s);
        case ')': return closeGroup(s);
        case '|': return compileAlternation(s);
        case '^':
        case '$': return compileAnchor(s);
        case '*':
        case '+':
        case '?': return compileQuantifier(s);
        case '{':
            if (isQuantifierAt(s.pos)) return compileQuantifier(s);
            break;
        default: break;
    }
    ++s.pendingRun;
    ++s.pos;
    return true;
}

// Bytes that can end a literal run outside a class.
constexpr ByteSet kRunStops = makeByteSet("\\[.()|^$*+?{", false);
constexpr ByteSet kExtendedRunStops = makeByteSet("\\[.()|^$*+?{", true);

bool compileProgram(CompileState& s) {
    s.pos = s.pattern;
    while (*s.pos != 0) {
        const ByteSet& stops = (s.options & kOptExtended) != 0 ? kExtendedRunStops : kRunStops;
        const uint8_t* runEnd = skipBytesNotIn(stops, s.pos);
        if (runEnd != s.pos) {
            s.pendingRun += static_cast<int32_t>(runEnd - s.pos);
            s.pos = runEnd;
        } else if (!compileOne(s)) {
            return false;
        }
    }
    if (!flushRun(s)) return false;
    // The structure check balanced the parentheses; a construct read
    // differently here must still not leave a group open.
    if (s.depth != 0) return failAt(s, olkResultRegExpGroup, s.pattern + s.length);
    return true;
}

void initCompileState(CompileState& s, const uint8_t* pattern, int32_t length, OlkPatternState* state,
                      uint32_t options, CompileScratch* scratch) {
    s.pattern = pattern;
    s.length = length;
    s.pos = pattern;
    s.nodes = state->nodes();
    s.nodeCount = 0;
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

OlkResult reportError(const CompileState& s, int32_t* errOffset) {
    *errOffset = s.errorOffset;
    return s.status;
}

}  // namespace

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
    if (pattern == nullptr || state == nullptr || errOffset == nullptr) return olkResultNullPtr;
    int32_t length = 0;
    if (!patternLength(pattern, &length)) {
        state->header.marker = 0;  // whatever the memory held before is no longer a pattern
        return olkResultBadArg;
    }

    ownBlockFill(0, state, patternStateSize(length));
    auto* scratch = reinterpret_cast<CompileScratch*>(state->captures());
    CompileState s;
    initCompileState(s, reinterpret_cast<const uint8_t*>(pattern), length, state, 0, scratch);
    if (startsWithWildcard(s.pattern, length)) appendNode(s, NodeAssert)->value = kAssertLeadingWildcard;

    uint32_t optionBits = 0;
    if (!parseOptionLetters(options, &optionBits)) {
        *errOffset = 0;
        return olkResultRegExpOption;
    }
    s.options = optionBits;
    if (!checkStructure(s)) return reportError(s, errOffset);

    PatternHeader& header = state->header;
    header.options = static_cast<int32_t>(optionBits);
    header.captureSlotCount = s.slotCount;
    header.textFormat = kTextFormatUtf8;

    const bool compiled = compileProgram(s);
    ownBlockFill(0, scratch, static_cast<int32_t>(sizeof *scratch));
    if (!compiled) return reportError(s, errOffset);
    if (s.slotCounter > header.captureSlotCount) header.captureSlotCount = s.slotCounter;
    uint8_t* objectEnd = reinterpret_cast<uint8_t*>(state) + patternStateSize(length);
    if (!finishAnalysis(s, header, objectEnd)) return reportError(s, errOffset);
    header.nodeCount = s.nodeCount;
    header.matchLimit = kDefaultMatchLimit;
    linkGroupEnds(state);
    storeSearchPlan(state);
    header.marker = kPatternMarker;
    return olkResultOk;
}

}  // namespace olk
