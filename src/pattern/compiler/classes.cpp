// Bracket classes: a NodeClass header followed by its items (characters,
// ranges, shorthands, properties and POSIX names).
#include <cstring>

#include "pattern/compiler/compiler_state.h"
#include "unicode/utf8.h"

namespace olk {
namespace {

inline constexpr int32_t kTopCode = INT32_MAX;

struct ClassItem {
    uint32_t kind;  // NodeChar, NodeRange or NodeShorthand
    int32_t low;
    int32_t high;
};

struct PosixName {
    const char* name;
    ClassItem items[5];
    int32_t itemCount;
    // What the name does not match, as items of mask 0; used where the plain
    // form has several items, since a class passes when any item passes.
    ClassItem complement[5];
    int32_t complementCount;
};

constexpr ClassItem range(int32_t low, int32_t high) { return {NodeRange, low, high}; }
constexpr ClassItem character(int32_t c) { return {NodeChar, c, c}; }

constexpr PosixName kPosixNames[] = {
    {"alnum", {range('a', 'z'), range('A', 'Z'), range('0', '9')}, 3,
     {range(0x00, 0x2F), range(0x3A, 0x40), range(0x5B, 0x60), range(0x7B, kTopCode)}, 4},
    {"alpha", {range('a', 'z'), range('A', 'Z')}, 2, {range(0x00, 0x40), range(0x5B, 0x60), range(0x7B, kTopCode)}, 3},
    {"ascii", {range(0x00, 0x7F)}, 1, {}, 0},
    {"blank", {character(0x20), character(0x09)}, 2, {range(0x00, 0x08), range(0x0A, 0x1F), range(0x21, kTopCode)}, 3},
    {"cntrl", {range(0x00, 0x1F)}, 1, {}, 0},
    {"digit", {range('0', '9')}, 1, {}, 0},
    {"graph", {range(0x21, 0xFF)}, 1, {}, 0},
    {"lower", {range('a', 'z')}, 1, {}, 0},
    {"print", {range(0x20, 0xFF)}, 1, {}, 0},
    {"punct", {range(0x20, 0x2F), range(0x3A, 0x40), range(0x5B, 0x60), range(0x7B, 0xFF)}, 4,
     {range(0x00, 0x1F), range(0x30, 0x39), range(0x41, 0x5A), range(0x61, 0x7A), range(0x100, kTopCode)}, 5},
    {"space", {range(0x09, 0x0D), character(0x20)}, 2, {range(0x00, 0x08), range(0x0E, 0x1F), range(0x21, kTopCode)}, 3},
    {"upper", {range('A', 'Z')}, 1, {}, 0},
    {"word", {{NodeShorthand, 'w', 0}}, 1, {{NodeShorthand, 'W', 0}}, 1},
    {"xdigit", {range('a', 'f'), range('A', 'F'), range('0', '9')}, 3,
     {range(0x00, 0x2F), range(0x3A, 0x40), range(0x47, 0x60), range(0x67, kTopCode)}, 4},
};

const PosixName* findPosixName(const uint8_t* name, const uint8_t* end) {
    const size_t length = static_cast<size_t>(end - name);
    for (const PosixName& entry : kPosixNames)
        if (std::strlen(entry.name) == length && std::memcmp(entry.name, name, length) == 0) return &entry;
    return nullptr;
}

struct ClassReader {
    CompileState& s;
    int32_t classIndex;
    int32_t pendingRange = -1;    // NodeRange item waiting for its upper end
    int32_t rangeCapable = -1;    // last item, when a "-" may turn it into a range
};

bool appendItem(ClassReader& r, uint32_t kind, int32_t value, int32_t extent, int32_t mask) {
    RegexNode* node = appendNode(r.s, kind);
    if (node == nullptr) return false;
    node->value = value;
    node->extent = extent;
    node->extra = mask;
    return true;
}

inline uint32_t codeKind(int32_t code) { return code <= 0xFF ? NodeChar : NodeCodePoint; }

// A character item, or the upper end of a pending range.
bool addCode(ClassReader& r, int32_t code, const uint8_t* where, uint32_t kind) {
    if (r.pendingRange >= 0) {
        RegexNode& pending = r.s.nodes[r.pendingRange];
        if (code < pending.value) return failAt(r.s, olkResultRegExpClass, where);
        pending.extent = code;
        r.pendingRange = -1;
        return true;
    }
    r.rangeCapable = r.s.nodeCount;
    return appendItem(r, kind, code, 0, 0);
}

bool addCode(ClassReader& r, int32_t code, const uint8_t* where) { return addCode(r, code, where, codeKind(code)); }

// Before an item that cannot end a range, "x-" is read as "x" and "-".
bool undoPendingRange(ClassReader& r) {
    r.rangeCapable = -1;
    if (r.pendingRange < 0) return true;
    RegexNode& pending = r.s.nodes[r.pendingRange];
    pending.kind = codeKind(pending.value);
    pending.extent = 0;
    r.pendingRange = -1;
    return appendItem(r, NodeChar, '-', 0, 0);
}

bool addDash(ClassReader& r) {
    const uint8_t* dash = r.s.pos++;
    if (r.pendingRange >= 0 || *r.s.pos == ']' || r.rangeCapable < 0) return addCode(r, '-', dash);
    RegexNode& low = r.s.nodes[r.rangeCapable];
    low.kind = NodeRange;
    r.pendingRange = r.rangeCapable;
    r.rangeCapable = -1;
    return true;
}

bool addOrdinary(ClassReader& r) {
    const uint8_t* at = r.s.pos;
    int32_t code = 0;
    const int32_t length = utf::decodeUtf8ReportingFault(at, r.s.length - offsetOf(r.s, at), &code);
    if (length > 0) {
        r.s.pos += length;
        return addCode(r, code, at);
    }
    ++r.s.pos;
    return addCode(r, *at, at);
}

bool addPosixItem(ClassReader& r) {
    const uint8_t* open = r.s.pos;
    const uint8_t* end = findPosixItemEnd(open);
    if (end == nullptr) {
        r.s.pos += 2;
        return addCode(r, '[', open) && addCode(r, open[1], open + 1);
    }
    const uint8_t* name = open + 2;
    const bool negated = *name == '^';
    if (negated) ++name;
    const PosixName* entry = findPosixName(name, end);
    if (entry == nullptr) return failAt(r.s, olkResultRegExpClass, open);
    if (!undoPendingRange(r)) return false;
    const bool useComplement = negated && entry->complementCount > 0;
    const ClassItem* items = useComplement ? entry->complement : entry->items;
    const int32_t count = useComplement ? entry->complementCount : entry->itemCount;
    const int32_t mask = negated && !useComplement ? -1 : 0;
    for (int32_t i = 0; i < count; ++i) {
        const ClassItem& item = items[i];
        const int32_t extent = item.kind == NodeRange ? item.high : 0;
        if (!appendItem(r, item.kind, item.low, extent, mask)) return false;
    }
    r.s.pos = end + 2;
    return true;
}

bool addQuotedItems(ClassReader& r) {
    const uint8_t* end = findQuoteEnd(r.s.pos);
    for (const uint8_t* p = r.s.pos; p < end; ++p)
        if (!addCode(r, *p, p, NodeChar)) return false;
    r.s.pos = *end != 0 ? end + 2 : end;
    return true;
}

bool addEscapedItem(ClassReader& r) {
    CompileState& s = r.s;
    const uint8_t* escape = s.pos;
    const uint8_t letter = escape[1];
    switch (letter) {
        case 0: return failAt(s, olkResultRegExpEscape, escape + 1);
        case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
            s.pos += 2;
            return undoPendingRange(r) && appendItem(r, NodeShorthand, letter, 0, 0);
        case 'p': case 'P':
            return undoPendingRange(r) && compilePropertyEscape(s, escape + 1);
        case 'b': s.pos += 2; return addCode(r, 0x08, escape);
        case 'c':
            if (escape[2] == 0) return failAt(s, olkResultRegExpEscape, escape + 2);
            s.pos += 3;
            return addCode(r, controlEscapeByte(escape[2]), escape);
        case 'x': {
            const HexEscape hex = readHexEscape(escape + 1);
            if (hex.missingBrace != nullptr) return failAt(s, olkResultRegExpEscape, hex.missingBrace);
            s.pos = hex.next;
            return addCode(r, hex.value, escape, hex.braced ? NodeCodePoint : NodeChar);
        }
        case '8': case '9': s.pos += 1; return addCode(r, 0, escape);
        case 'Q': s.pos += 2; return addQuotedItems(r);
        case 'E': s.pos += 2; return true;
        default: break;
    }
    if (isOctalDigit(letter)) {
        int32_t value = 0;
        s.pos = readOctal(escape + 1, 3, &value);
        return addCode(r, value, escape);
    }
    const int32_t simple = simpleEscapeByte(letter);
    s.pos += 2;
    return addCode(r, simple >= 0 ? simple : letter, escape, NodeChar);
}

bool addItem(ClassReader& r) {
    const uint8_t* p = r.s.pos;
    switch (*p) {
        case 0: return failAt(r.s, olkResultRegExpClass, p);
        case '-': return addDash(r);
        case '\\': return addEscapedItem(r);
        case '[':
            if (p[1] == ':' || p[1] == '.' || p[1] == '=') return addPosixItem(r);
            break;
        default: break;
    }
    return addOrdinary(r);
}

// A lone character, shorthand or cluster needs no class around it.  A
// character from 0x80 up stays in its class, where it is compared with a
// whole UTF-8 character rather than a byte.
bool canStandAlone(const RegexNode& item) {
    if (item.extra != 0) return false;
    if (item.kind == NodeChar) return item.value < 0x80;
    return item.kind == NodeShorthand || item.kind == NodeCluster;
}

bool finishClass(ClassReader& r) {
    CompileState& s = r.s;
    const uint8_t* close = s.pos++;
    if (!undoPendingRange(r)) return false;
    RegexNode& header = s.nodes[r.classIndex];
    const int32_t itemCount = s.nodeCount - r.classIndex - 1;
    s.lastConstruct = r.classIndex;
    if (itemCount == 0) return failAt(s, olkResultRegExpGroup, close);
    if (header.value == 0 && itemCount == 1) {
        const RegexNode& item = s.nodes[r.classIndex + 1];
        if (item.kind == NodeChar && item.value == '^') return failAt(s, olkResultRegExpGroup, close);
        if (canStandAlone(item)) {
            header = item;
            --s.nodeCount;
            return true;
        }
    }
    header.extent = itemCount;
    return true;
}

// "[:alpha:]" outside a class is a mistake for "[[:alpha:]]".
bool isBarePosixItem(const uint8_t* open) {
    const uint8_t delimiter = open[1];
    if (delimiter != ':' && delimiter != '.' && delimiter != '=') return false;
    for (const uint8_t* p = open + 2; *p != 0 && *p != ']'; ++p)
        if (*p == delimiter) return true;
    return false;
}

}  // namespace

bool compileClass(CompileState& s) {
    if (!flushRun(s)) return false;
    const uint8_t* open = s.pos;
    if (isBarePosixItem(open)) return failAt(s, olkResultRegExpClass, open + 1);
    ClassReader r{s, s.nodeCount};
    RegexNode* header = appendNode(s, NodeClass);
    if (header == nullptr) return false;
    s.pos = open + 1;
    if (*s.pos == '^') {
        header->value = -1;
        ++s.pos;
    }
    if (*s.pos == ']' || *s.pos == '-') {
        if (!addCode(r, *s.pos, s.pos)) return false;
        ++s.pos;
    }
    while (*s.pos != ']')
        if (!addItem(r)) return false;
    return finishClass(r);
}

}  // namespace olk
