// What the search needs besides the program: the leading-wildcard marker,
// the literal every match ends with, the search shortcut, and a private
// copy of every literal string so the object outlives the pattern text.
#include <cstring>

#include "pattern/compiler/compiler_state.h"
#include "pattern/program_walk.h"

namespace olk {
namespace {

// The required literal must be the pattern's last atom, at most followed
// by its own repeat.
int32_t settleRequiredLiteral(const CompileState& s) {
    const int32_t candidate = s.requiredLiteral;
    if (candidate < 0) return candidate;
    for (int32_t i = candidate + 1; i < s.nodeCount; ++i)
        if (!isRepeatKind(s.nodes[i].kind)) return kNoRequiredLiteral;
    return candidate;
}

bool storeStrings(CompileState& s, uint8_t* objectEnd) {
    uint8_t* cursor = reinterpret_cast<uint8_t*>(s.nodes + s.nodeCount);
    for (int32_t i = 0; i < s.nodeCount; ++i) {
        RegexNode& n = s.nodes[i];
        if (n.kind != NodeString) continue;
        // Room is guaranteed by the size formula; never write past the object.
        if (objectEnd - cursor < n.extent) return failAt(s, olkResultRegExpGroup, s.pattern + s.length);
        std::memcpy(cursor, n.data - n.extent, static_cast<size_t>(n.extent));
        n.data = cursor;
        cursor += n.extent;
    }
    return true;
}

bool isLiteralAlternation(const CompileState& s) {
    if (s.nodeCount < 3 || s.nodeCount % 2 == 0) return false;
    for (int32_t i = 0; i < s.nodeCount; ++i) {
        const bool separator = i % 2 == 1;
        if (separator != (s.nodes[i].kind == NodeAlternate)) return false;
        if (!separator && !isLiteralKind(s.nodes[i].kind)) return false;
    }
    return true;
}

// The literal-alternatives answer reports one span.  A pattern whose groups
// all compiled away (as in 'x|ab(?=(c))*') still has their slots, which the
// matcher reports, so it goes to the matcher: its span count then does not
// depend on the global option.
int32_t searchShortcut(const CompileState& s, int32_t requiredLiteral, int32_t captureSlotCount) {
    if (s.nodeCount >= 1 && requiredLiteral != kRequiredLiteralImpossible && isLiteralKind(s.nodes[0].kind)) {
        const bool optionalStart = mayBeSkipped(s.nodes, 0, s.nodeCount);
        if (!optionalStart && !containsKind(s.nodes, s.nodeCount, NodeAlternate)) return kShortcutLeadingLiteral;
    }
    return isLiteralAlternation(s) && captureSlotCount == 1 ? kShortcutLiteralAlternatives : kShortcutNone;
}

}  // namespace

bool startsWithWildcard(const uint8_t* p, int32_t length) {
    const bool dotRun = p[0] == '.' && (p[1] == '*' || p[1] == '+');
    if (dotRun && (length == 2 || (length >= 3 && p[2] != '?'))) return true;
    return length >= 6 && (std::memcmp(p, "(?:.*)", 6) == 0 || std::memcmp(p, "(?:.+)", 6) == 0);
}

bool finishAnalysis(CompileState& s, PatternHeader& header, uint8_t* objectEnd) {
    const int32_t requiredLiteral = settleRequiredLiteral(s);
    if (!storeStrings(s, objectEnd)) return false;
    header.requiredLiteral = requiredLiteral;
    header.searchShortcut = searchShortcut(s, requiredLiteral, header.captureSlotCount);
    return true;
}

}  // namespace olk
