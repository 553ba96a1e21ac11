// Bracket classes: a NodeClass header followed by its items (characters,
// ranges, shorthands, properties and POSIX names).
#include <cstring>

#include "pattern/compiler/compiler_state.h"

namespace olk {
namespace {

// Top end of the complement ranges, so that a negated name also matches the codes above ASCII:
// [:^alpha:] ends with 0x7B up to this value.
inline constexpr int32_t kTopCode = INT32_MAX;

// For a NodeShorthand, low holds the letter and high goes unused.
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
    // Zero where the plain form is one item, which a mask of -1 can negate. Two masked items would
    // not do: for [:^alpha:], 'b' fails "not a-z" but passes "not A-Z", so the class would match
    // it.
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

// The lengths must agree before the bytes are compared, so "alph" finds nothing and memcmp stays
// inside the entry. Case matters, and an unknown name gives null.
const PosixName* findPosixName(const uint8_t* name, const uint8_t* end) {
    const size_t length = static_cast<size_t>(end - name);
    for (const PosixName& entry : kPosixNames)
        if (std::strlen(entry.name) == length && std::memcmp(entry.name, name, length) == 0) return &entry;
    return nullptr;
}

// Both range fields are node indices, and at most one of them is set at a time: a dash moves the
// index from rangeCapable to pendingRange.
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

// A character item, or the upper end of a pending range.
bool addCode(ClassReader& r, int32_t code, const uint8_t* where, uint32_t kind) {
    // Equal ends are accepted, while "z-a" fails at the upper end. Completing a range leaves
    // rangeCapable at -1, so in "a-c-e" the second dash is a plain character.
    if (r.pendingRange >= 0) {
        RegexNode& pending = r.s.nodes[r.pendingRange];
        if (code < pending.value) return failAt(r.s, olkResultRegExpClass, where);
        pending.extent = code;
        r.pendingRange = -1;
        return true;
    }
    // Taken before the append, when nodeCount is still the index the new item will get.
    r.rangeCapable = r.s.nodeCount;
    return appendItem(r, kind, code, 0, 0);
}

bool addCode(ClassReader& r, int32_t code, const uint8_t* where) {
    return addCode(r, code, where, characterKind(code));
}

// Before an item that cannot end a range, "x-" is read as "x" and "-".
bool undoPendingRange(ClassReader& r) {
    // In "[a-\d]" the range begun at 'a' turns back into a character, '-' is appended, and the
    // caller then adds the shorthand. Clearing rangeCapable makes a dash after the shorthand
    // literal too, as in "[\d-z]".
    r.rangeCapable = -1;
    if (r.pendingRange < 0) return true;
    RegexNode& pending = r.s.nodes[r.pendingRange];
    pending.kind = characterKind(pending.value);
    pending.extent = 0;
    r.pendingRange = -1;
    return appendItem(r, NodeChar, '-', 0, 0);
}

// A dash is literal before "]" or when nothing can start a range, and after an open range it is
// the upper end: "+--" runs from 0x2B to 0x2D. Otherwise the last item becomes a NodeRange in
// place, so no node is added. Reading dash[1] is valid at the end of the pattern because of the
// terminating zero.
bool addDash(ClassReader& r, const uint8_t* dash) {
    if (r.pendingRange >= 0 || dash[1] == ']' || r.rangeCapable < 0) return addCode(r, '-', dash);
    RegexNode& low = r.s.nodes[r.rangeCapable];
    low.kind = NodeRange;
    r.pendingRange = r.rangeCapable;
    r.rangeCapable = -1;
    return true;
}

bool addPosixItem(ClassReader& r, const Token& t) {
    const PosixName* entry = findPosixName(t.text(), t.textEnd);
    if (entry == nullptr) return failAt(r.s, olkResultRegExpClass, t.begin);
    if (!undoPendingRange(r)) return false;
    // [:^digit:] has no complement and gives one range with mask -1, while [:^alpha:] gives its
    // three complement ranges with mask 0.
    const bool useComplement = t.negated && entry->complementCount > 0;
    const ClassItem* items = useComplement ? entry->complement : entry->items;
    const int32_t count = useComplement ? entry->complementCount : entry->itemCount;
    const int32_t mask = t.negated && !useComplement ? -1 : 0;
    for (int32_t i = 0; i < count; ++i) {
        const ClassItem& item = items[i];
        const int32_t extent = item.kind == NodeRange ? item.high : 0;
        if (!appendItem(r, item.kind, item.low, extent, mask)) return false;
    }
    return true;
}

// Quoted bytes go straight to addCode, so a dash among them never opens a range. The first byte
// can still end a range begun before the quote, and the last can start one after it.
bool addQuotedItems(ClassReader& r, const Token& t) {
    for (const uint8_t* p = t.text(); p < t.textEnd; ++p)
        if (!addCode(r, *p, p, NodeChar)) return false;
    return true;
}

// A shorthand or a property cannot end a range.
bool addSetItem(ClassReader& r, const Token& t) {
    if (!undoPendingRange(r)) return false;
    if (t.failed()) return failAt(r.s, t.error, t.errorAt);
    if (t.node.kind == NodeShorthand) return appendItem(r, NodeShorthand, t.node.value, 0, 0);
    // The token already carries a finished node, so it is copied whole with all its fields.
    RegexNode* node = appendNode(r.s, t.node.kind);
    if (node == nullptr) return false;
    *node = t.node;
    return true;
}

bool addItem(ClassReader& r, const Token& t) {
    switch (t.kind) {
        case TokenKind::PosixItem: return addPosixItem(r, t);
        case TokenKind::PosixLiteral: return addCode(r, '[', t.begin) && addCode(r, t.begin[1], t.begin + 1);
        case TokenKind::Quote: return addQuotedItems(r, t);
        // Leaves the range state untouched, so a range can stay open across an ignored token, even
        // up to the closing bracket.
        case TokenKind::Ignored: return true;
        case TokenKind::Property: return addSetItem(r, t);
        default: break;
    }
    if (t.failed()) return failAt(r.s, t.error, t.errorAt);
    if (t.node.kind == NodeShorthand) return addSetItem(r, t);
    return addCode(r, t.node.value, t.begin, t.node.kind);
}

// A lone character, shorthand or cluster needs no class around it.  A
// character from 0x80 up stays in its class, where it is compared with a
// whole UTF-8 character rather than a byte.
bool canStandAlone(const RegexNode& item) {
    if (item.extra != 0) return false;
    if (item.kind == NodeChar) return item.value < 0x80;
    return item.kind == NodeShorthand || item.kind == NodeCluster;
}

bool finishClass(ClassReader& r, const uint8_t* close) {
    CompileState& s = r.s;
    // Must come before the items are counted, since it may append a '-'.
    if (!undoPendingRange(r)) return false;
    RegexNode& header = s.nodes[r.classIndex];
    const int32_t itemCount = s.nodeCount - r.classIndex - 1;
    s.lastConstruct = r.classIndex;
    // An empty quote or an ignored token adds no node, so a class can close without items.
    if (itemCount == 0) return failAt(s, olkResultRegExpGroup, close);
    // Only a class that is not negated can collapse: "[a]" becomes a single NodeChar, while "[^a]"
    // keeps its header and one item.
    if (header.value == 0 && itemCount == 1) {
        const RegexNode& item = s.nodes[r.classIndex + 1];
        if (item.kind == NodeChar && item.value == '^') return failAt(s, olkResultRegExpGroup, close);
        if (canStandAlone(item)) {
            // The item takes over the header's slot, so lastConstruct still points at the right
            // node for a following quantifier.
            header = item;
            --s.nodeCount;
            return true;
        }
    }
    header.extent = itemCount;
    return true;
}

}  // namespace

// Emits the header first, then one or more nodes per item, and lets finishClass fill in the count.
// The pending run is flushed before anything else, because classIndex is taken from nodeCount and
// the run's node has to precede the header.
bool compileClass(CompileState& s, const Token& open) {
    if (!flushRun(s)) return false;
    if (isBarePosixItem(open)) return failAt(s, olkResultRegExpClass, open.begin + 1);
    ClassReader r{s, s.nodeCount};
    RegexNode* header = appendNode(s, NodeClass);
    if (header == nullptr) return false;
    header->value = open.node.value;
    const uint8_t* patternEnd = s.pattern + s.length;
    s.pos = open.end;
    // The one-byte items need no token.
    for (bool first = true;; first = false) {
        const uint8_t* at = s.pos;
        bool added = false;
        switch (classByte(*at, first)) {
            case ClassByte::Character: ++s.pos; added = addCode(r, *at, at); break;
            case ClassByte::Dash: ++s.pos; added = addDash(r, at); break;
            case ClassByte::Close: ++s.pos; return finishClass(r, at);
            case ClassByte::End: return failAt(s, olkResultRegExpClass, at);
            default: {
                const Token item = readClassItem(at, patternEnd, false);
                s.pos = item.end;
                added = addItem(r, item);
                break;
            }
        }
        if (!added) return false;
    }
}

}  // namespace olk
