/*
 * Turns compiled nodes into readable text, either on one line or as a listing with a header line
 * and numbered nodes. Both forms go through dumpNode, which puts the kind's name first and lets
 * appendFields add the values that matter for that kind. The small append helpers each write their
 * own leading space, so fields can be chained in any order. Nothing here changes the object; the
 * number of nodes read comes from its header.
 */
#include "pattern/compiler/dump.h"

#include <cstdio>

namespace olk {
namespace {

// Indexed by kind minus kFirstNodeKind, so the order must follow the node kinds. A name left out
// at the end would leave a null pointer, which dumpNode cannot turn into a string.
constexpr const char* kKindNames[kNodeKindCount] = {
    "Char",      "String",       "BackRef",     "Class",         "Shorthand",   "Assert",    "Alternate",
    "Range",     "LazyRepeat",   "GreedyRepeat", "LookBehind",   "NegLookBehind", "LookAhead", "NegLookAhead",
    "OptionGroup", "Conditional", "Capture",    "Group",         "Atomic",      "GroupEnd",  "SetOptions",
    "AnyByte",   "CodePoint",    "Category",    "CodeRange",     "RangeList",   "Cluster",
};

// The pattern must hold exactly one conversion for a long long. Output beyond 63 characters is cut
// off.
std::string format(const char* pattern, long long a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a);
    return buffer;
}

bool isPrintable(int32_t c) { return c >= 0x20 && c < 0x7F; }

// 'a' for printable ASCII, 0xNN for other bytes, U+NNNN above.
void appendCode(std::string& out, int32_t code) {
    out += ' ';
    if (isPrintable(code)) {
        out += '\'';
        // Keeps the quoted form unambiguous: a single quote prints as '\''.
        if (code == '\'' || code == '\\') out += '\\';
        out += static_cast<char>(code);
        out += '\'';
    } else if (code >= 0 && code <= 0xFF) {
        out += format("0x%02llX", code);
    } else {
        // The cast stops sign extension, so -1 prints as eight hex digits rather than sixteen.
        out += format("U+%04llX", static_cast<uint32_t>(code));
    }
}

// Keeps the U+ form even for ASCII: 'A' is U+0041 here but 'A' in appendCode.
void appendCodePoint(std::string& out, int32_t code) {
    out += ' ';
    out += format("U+%04llX", static_cast<uint32_t>(code));
}

// The length comes from count, not from a terminator, so a zero byte inside the string prints as
// \x00.
void appendBytes(std::string& out, const uint8_t* bytes, int32_t count) {
    out += " \"";
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (isPrintable(b)) {
            out += static_cast<char>(b);
        } else {
            out += format("\\x%02llX", b);
        }
    }
    out += '"';
}

// A count that saturatingAdd has capped equals kUnboundedRepeat and therefore prints as "inf" too.
void appendBound(std::string& out, int32_t bound) {
    if (bound == kUnboundedRepeat)
        out += "inf";
    else
        out += std::to_string(bound);
}

void appendField(std::string& out, const char* name, int32_t value) {
    out += ' ';
    out += name;
    out += '=';
    out += std::to_string(value);
}

void appendFieldIfSet(std::string& out, const char* name, int32_t value) {
    if (value != 0) appendField(out, name, value);
}

void appendWord(std::string& out, const char* word) {
    out += ' ';
    out += word;
}

// Cases that break go on to the shared last line, which prints a nonzero extra as "x". Cases that
// return have already printed extra under its own name or leave it out.
void appendFields(std::string& out, const OlkRegexNode& n) {
    switch (n.kind) {
        case NodeChar: appendCode(out, n.value); break;
        // Expects data to point at the first byte. While a program is being emitted, emitLiteral
        // leaves it just past the last one, so strings can be dumped only once the compile is
        // complete.
        case NodeString: appendBytes(out, n.data, n.extent); break;
        case NodeBackRef: appendWord(out, std::to_string(n.value).c_str()); return;
        case NodeClass:
            // Prints the item count alone; the items are the nodes that follow and are dumped in
            // their turn.
            if (n.value != 0) appendWord(out, "not");
            appendWord(out, std::to_string(n.extent).c_str());
            return;
        case NodeShorthand:
            // The dot shares this kind with the letter shorthands but prints without a backslash:
            // " ." against " \w".
            out += n.value == '.' ? " ." : " \\";
            if (n.value != '.') out += static_cast<char>(n.value);
            break;
        case NodeAssert:
            if (isPrintable(n.value)) {
                out += ' ';
                out += static_cast<char>(n.value);
            } else {
                appendCode(out, n.value);
            }
            return;
        case NodeAlternate: appendField(out, "g", n.value); appendField(out, "opts", n.extent); return;
        case NodeRange:
            appendCode(out, n.value);
            out += " -";
            appendCode(out, n.extent);
            break;
        case NodeLazyRepeat:
        case NodeGreedyRepeat:
            out += ' ';
            appendBound(out, n.value);
            out += "..";
            appendBound(out, n.extent);
            return;
        case NodeLookBehind:
        case NodeNegLookBehind:
        case NodeOptionGroup:
        case NodeCapture:
        case NodeLookAhead:
        case NodeNegLookAhead:
        case NodeConditional:
        case NodeGroup:
        case NodeAtomic:
            appendField(out, "g", n.value);
            appendField(out, "body", n.extent);
            // The meaning of extra depends on the group kind, so it is named for these kinds and
            // left out for the others.
            if (n.kind == NodeLookBehind || n.kind == NodeNegLookBehind) appendField(out, "len", n.extra);
            if (n.kind == NodeOptionGroup) appendField(out, "opts", n.extra);
            if (n.kind == NodeCapture) appendField(out, "slot", n.extra);
            return;
        case NodeGroupEnd:
            appendField(out, "g", n.value);
            appendField(out, "opts", n.extent);
            appendField(out, "hint", n.extra);
            return;
        case NodeSetOptions: appendWord(out, std::to_string(n.value).c_str()); return;
        case NodeAnyByte: return;
        case NodeCodePoint: appendCodePoint(out, n.value); break;
        case NodeCategory:
            appendWord(out, format("0x%llX", n.value).c_str());
            // The negation flag sits in extent here and in NodeRangeList, but in extra for
            // NodeCodeRange, whose extent is the upper end.
            appendFieldIfSet(out, "neg", n.extent);
            return;
        case NodeCodeRange:
            appendCodePoint(out, n.value);
            out += " -";
            appendCodePoint(out, n.extent);
            appendFieldIfSet(out, "neg", n.extra);
            return;
        case NodeRangeList:
            appendField(out, "ranges", n.extra);
            appendFieldIfSet(out, "neg", n.extent);
            return;
        case NodeCluster: break;
        default:
            // An unknown kind shows its raw fields, giving a line such as "? v=1 e=0 x=0".
            appendField(out, "v", n.value);
            appendField(out, "e", n.extent);
            appendField(out, "x", n.extra);
            return;
    }
    appendFieldIfSet(out, "x", n.extra);  // option bits or item mask
}

}  // namespace

const char* nodeKindName(uint32_t kind) {
    // Both bounds are checked before the subtraction, so a damaged kind never indexes outside the
    // table.
    if (kind < kFirstNodeKind || kind > kLastNodeKind) return "?";
    return kKindNames[kind - kFirstNodeKind];
}

std::string dumpNode(const OlkRegexNode& node) {
    std::string out = nodeKindName(node.kind);
    appendFields(out, node);
    return out;
}

// Puts the separator between nodes only, as in "Char 'a'; GreedyRepeat 1..inf".
std::string dumpNodes(const OlkPatternState& state) {
    std::string out;
    const OlkRegexNode* nodes = state.nodes();
    for (int32_t i = 0; i < state.header.nodeCount; ++i) {
        if (i > 0) out += "; ";
        out += dumpNode(nodes[i]);
    }
    return out;
}

// After a failed olksRegExpInit compile the node count is still zero, so only the header line
// appears.
std::string dumpProgram(const OlkPatternState& state) {
    const PatternHeader& h = state.header;
    std::string out = format("options=0x%02llX", h.options);
    appendField(out, "nodes", h.nodeCount);
    appendField(out, "slots", h.captureSlotCount);
    appendField(out, "required", h.requiredLiteral);
    appendField(out, "shortcut", h.searchShortcut);
    out += '\n';
    const OlkRegexNode* nodes = state.nodes();
    for (int32_t i = 0; i < h.nodeCount; ++i) {
        out += std::to_string(i);
        out += ' ';
        out += dumpNode(nodes[i]);
        out += '\n';
    }
    return out;
}

}  // namespace olk
