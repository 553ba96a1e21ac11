// The structure check that runs before any node is emitted: balanced
// parentheses, the nesting and group limits, and the capture-slot count
// (so that a back-reference may come before its group).
#include "pattern/compiler/compiler_state.h"

namespace olk {
namespace {

struct StructureScan {
    CompileState& s;
    const uint8_t* p;
    int32_t depth = 0;
    int32_t groupCount = 1;
    bool extended;
    bool extendedAtLevel[kMaxDepth + 1];
};

// Moves p by one byte unless it stands on the terminating zero.
inline void stepWithinPattern(const uint8_t*& p) {
    if (*p != 0) ++p;
}

void skipEscape(StructureScan& scan) {
    const uint8_t*& p = scan.p;
    ++p;  // the backslash
    if (*p == 'Q') {
        p = findQuoteEnd(p + 1);
        if (*p != 0) p += 2;
        return;
    }
    if (*p == 'c') ++p;
    stepWithinPattern(p);
}

void skipClass(StructureScan& scan) {
    const uint8_t*& p = scan.p;
    ++p;
    if (*p == '^') ++p;
    if (*p == ']') ++p;
    while (*p != 0 && *p != ']') {
        if (*p == '\\') {
            skipEscape(scan);  // as outside: quoted bytes and the byte after "\c" are items
        } else if (*p == '[' && (p[1] == ':' || p[1] == '.' || p[1] == '=')) {
            const uint8_t* end = findPosixItemEnd(p);
            p = end != nullptr ? end + 2 : p + 1;
        } else {
            ++p;
        }
    }
    stepWithinPattern(p);
}

// "(?" followed by option letters: the extended flag of this level follows
// them up to ":" or ")"; ")" also closes the level, leaving the flag for the
// rest of the enclosing group.
void scanOptionLetters(StructureScan& scan) {
    const uint8_t*& p = scan.p;
    bool clearing = false;
    for (;; ++p) {
        const uint8_t c = *p;
        if (c == '-') {
            clearing = true;
        } else if (c == 'x') {
            scan.extended = !clearing;
        } else if (c != 'i' && c != 'm' && c != 's') {
            break;
        }
    }
    if (*p == ')') {
        --scan.depth;
        ++p;
    }
}

bool openLevel(StructureScan& scan) {
    if (scan.depth >= kMaxDepth) return failAt(scan.s, olkResultRegExpGroup, scan.p);
    scan.extendedAtLevel[scan.depth++] = scan.extended;
    return true;
}

bool scanOpenParenthesis(StructureScan& scan) {
    const uint8_t* open = scan.p;
    if (!openLevel(scan)) return false;
    const uint8_t*& p = scan.p;
    if (p[1] != '?') {
        if (++scan.groupCount > kMaxGroups) return failAt(scan.s, olkResultRegExpGroup, open);
        ++p;
        return true;
    }
    p += 2;
    const uint8_t c = *p;
    if (c == '#') {
        while (*p != 0 && *p != ')') ++p;
        if (*p == 0) return failAt(scan.s, olkResultRegExpGroup, p);
        ++p;
        scan.extended = scan.extendedAtLevel[--scan.depth];
    } else if (c == '(') {
        if (!openLevel(scan)) return false;
        ++p;
    } else if (c == '-' || c == 'i' || c == 'm' || c == 's' || c == 'x') {
        scanOptionLetters(scan);
    }
    return true;
}

bool scanCloseParenthesis(StructureScan& scan) {
    if (scan.depth == 0) return failAt(scan.s, olkResultRegExpGroup, scan.p);
    scan.extended = scan.extendedAtLevel[--scan.depth];
    ++scan.p;
    return true;
}

constexpr ByteSet kStructureStops = makeByteSet("()\\[", false);
constexpr ByteSet kExtendedStructureStops = makeByteSet("()\\[", true);

bool scanOne(StructureScan& scan) {
    scan.p = skipBytesNotIn(scan.extended ? kExtendedStructureStops : kStructureStops, scan.p);
    const uint8_t c = *scan.p;
    if (c == 0) return true;
    if (c == '#' && scan.extended) {
        while (*scan.p != 0 && *scan.p != '\n') ++scan.p;
        stepWithinPattern(scan.p);
        return true;
    }
    switch (c) {
        case '(': return scanOpenParenthesis(scan);
        case ')': return scanCloseParenthesis(scan);
        case '\\': skipEscape(scan); return true;
        case '[': skipClass(scan); return true;
        default: ++scan.p; return true;
    }
}

}  // namespace

bool checkStructure(CompileState& s) {
    StructureScan scan{s, s.pattern, 0, 1, (s.options & kOptExtended) != 0, {}};
    while (*scan.p != 0)
        if (!scanOne(scan)) return false;
    if (scan.depth != 0) return failAt(s, olkResultRegExpGroup, s.pattern + s.length);
    s.slotCount = scan.groupCount;
    return true;
}

}  // namespace olk
