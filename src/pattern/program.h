// The node program: the format the compiler writes and the matcher runs.
// Compiler, matcher, search plan, search and the inspection tools include
// this one definition.
//
// A program is a flat array of 24-byte records read left to right.  Every
// construct occupies a contiguous run of nodes:
//   - an atom (a Consuming or ZeroWidth kind, or a separator) is one node;
//   - a class is a NodeClass header followed by `extent` item nodes;
//   - a group is its opening node at i, `extent` body nodes, and the
//     NodeGroupEnd that carries the opening node's `value` at i + extent + 1;
//     the alternatives of the body are separated by NodeAlternate nodes that
//     carry that `value` too, and count among the body nodes;
//   - a repeat node stands right behind the construct it repeats, and only
//     there (never behind a NodeString, separator or NodeSetOptions);
//   - top-level alternatives are separated by NodeAlternate nodes of value 0.
// node_kinds.def says what every field holds for every kind; the accessors
// below name the fields by what they hold.
#pragma once

#include <cstdint>

#include "unicode/code_range.h"

namespace olk {

// Where a kind stands in a program.
enum class NodeRole : uint8_t {
    Consuming,    // one element of the text (an atom)
    ZeroWidth,    // a test or a setting that consumes nothing
    Separator,    // NodeAlternate: ends one alternative, begins the next
    ClassHeader,  // NodeClass: the items follow it
    ClassItem,    // stands only among a class's items
    Repeat,       // stands only right behind the construct it repeats
    Group,        // opens a group that uses the group table (value g)
    SubProgram,   // opens a body run as a sub-program (value -g)
    GroupEnd,     // closes the group whose opening node carries its value
};

// Further properties of a kind (bits).
enum NodeTrait : uint32_t {
    None = 0,
    Literal = 1u << 0,       // its bytes are the text it matches (NodeChar, NodeString)
    Item = 1u << 1,          // may stand among a class's items
    OneCharacter = 1u << 2,  // a consuming atom whose element is exactly one character
    Unrepeatable = 1u << 3,  // never followed by a repeat node
    LookAround = 1u << 4,    // a look-ahead or look-behind
    Behind = 1u << 5,        // a look-behind
    Negative = 1u << 6,      // holds when its body does not match
};

// What a field of a node holds.  Unused fields are zero.
enum class NodeField : uint8_t {
    Unused,
    Byte,                      // NodeChar: the byte, 0..255
    ByteCount,                 // NodeString: its length, at least 2
    Bytes,                     // NodeString: its bytes, in the object behind the node array
    LiteralOptions,            // option bits where the literal was read, on a required-literal candidate
    LiteralOptionsOrItemMask,  // as LiteralOptions, or as a class item its ItemMask
    ItemMask,                  // 0, or -1 to invert the item's test
    ItemMaskInClass,           // ItemMask as a class item, else unused
    SlotReference,             // NodeBackRef: the capture slot it compares with
    ClassNegation,             // NodeClass: 0, or -1 for a negated class
    ItemCount,                 // NodeClass: the item nodes that follow
    ClassBitmapSlot,           // NodeClass: first capture slot of its ASCII bitmaps, or 0 (plan/class_bitmap.h)
    ShorthandLetter,           // one of . d D s S w W
    AssertLetter,              // one of A G B b Z z ^ $, or kAssertLeadingWildcard
    EnclosingGroup,            // NodeAlternate: 0 at the top level, else the opening node's value
    AlternativeOptions,        // NodeAlternate: option bits at the start of the next alternative
    GroupNumber,               // g >= 1, which indexes the group table
    NegatedGroupNumber,        // -g for a body run as a sub-program
    OpeningValue,              // NodeGroupEnd: the value of the node it closes (g or -g)
    BodyLength,                // nodes between the opening node and its NodeGroupEnd
    CharacterLength,           // look-behind: characters every match of its body takes
    OptionsInside,             // NodeOptionGroup: option bits inside the group
    CaptureSlot,               // NodeCapture: its capture slot, >= 1
    OptionsAfter,              // NodeGroupEnd: option bits in force after the group
    EndHint,                   // NodeGroupEnd: 1, 0, or -1 for a quantified body that ends in a repeat
    NewOptions,                // NodeSetOptions: the option bits from here on
    RepeatMinimum,             // repeat: the least count
    RepeatMaximum,             // repeat: the largest count, kUnboundedRepeat for no bound
    LowCode,                   // NodeRange: lowest byte or code point
    HighCode,                  // NodeRange: highest byte or code point
    CodePoint,                 // NodeCodePoint: the code point
    LowCodePoint,              // NodeCodeRange: lowest code point
    HighCodePoint,             // NodeCodeRange: highest code point
    CategoryMask,              // NodeCategory: property bits (unicode_tables.h)
    NegationFlag,              // 1 when the test is inverted, else 0
    RangeCount,                // NodeRangeList: the ranges `data` points at
    Ranges,                    // NodeRangeList: CodeRange[RangeCount]
    ListMarker,                // NodeRangeList: 1, read by nothing
    NextAlternative,           // NodeAlternate in a group: index of the group's next separator, or of its
                               // NodeGroupEnd after the last alternative; 0 at the top level or unlinked
    LinkedNode,                // group nodes: 1 + index of the group's other end (opening node <-> NodeGroupEnd),
                               // an integer in the pointer field; 0 where the compiler made no link
};

// The kind codes, from the table: the first row is kFirstNodeKind.
inline constexpr uint32_t kFirstNodeKind = 0x10000000;

namespace node_rows {
enum : uint32_t {
#define OLK_NODE_KIND(name, ...) name,
#include "pattern/node_kinds.def"
#undef OLK_NODE_KIND
    Count
};
}  // namespace node_rows

enum NodeKind : uint32_t {
#define OLK_NODE_KIND(name, ...) Node##name = kFirstNodeKind + node_rows::name,
#include "pattern/node_kinds.def"
#undef OLK_NODE_KIND
};

inline constexpr int kNodeKindCount = node_rows::Count;
inline constexpr uint32_t kLastNodeKind = kFirstNodeKind + kNodeKindCount - 1;
static_assert(kNodeKindCount == 27 && kLastNodeKind == 0x1000001A, "compiled objects hold these codes");

struct NodeKindInfo {
    const char* name;  // without the "Node" prefix
    NodeRole role;
    uint32_t traits;
    NodeField value;
    NodeField extent;
    NodeField extra;
    NodeField data;
};

inline constexpr NodeKindInfo kNodeKinds[kNodeKindCount] = {
#define OLK_NODE_KIND(name, role, traits, value, extent, extra, data)                                      \
    {#name, NodeRole::role, (traits), NodeField::value, NodeField::extent, NodeField::extra, NodeField::data},
#include "pattern/node_kinds.def"
#undef OLK_NODE_KIND
};

inline constexpr bool isNodeKind(uint32_t kind) { return kind - kFirstNodeKind < uint32_t(kNodeKindCount); }

// The table's row of a kind, or null for a code that is no kind.
inline constexpr const NodeKindInfo* nodeKindInfo(uint32_t kind) {
    return isNodeKind(kind) ? &kNodeKinds[kind - kFirstNodeKind] : nullptr;
}

inline constexpr bool hasRole(uint32_t kind, NodeRole role) {
    return isNodeKind(kind) && kNodeKinds[kind - kFirstNodeKind].role == role;
}

inline constexpr bool hasTrait(uint32_t kind, uint32_t trait) {
    return isNodeKind(kind) && (kNodeKinds[kind - kFirstNodeKind].traits & trait) != 0;
}

// --- Kind predicates ------------------------------------------------------------
//
// The hot ones test a range of codes or a few codes; each is checked below
// against the table, so a row added or moved cannot leave one behind.

inline constexpr bool isRepeatKind(uint32_t kind) { return kind == NodeGreedyRepeat || kind == NodeLazyRepeat; }

// Every kind that opens a group, whatever its body.
inline constexpr bool isGroupOpenKind(uint32_t kind) { return kind >= NodeLookBehind && kind <= NodeAtomic; }

inline constexpr bool isLookAroundKind(uint32_t kind) { return kind >= NodeLookBehind && kind <= NodeNegLookAhead; }

inline constexpr bool isLookBehindKind(uint32_t kind) { return kind == NodeLookBehind || kind == NodeNegLookBehind; }

// Look-around and atomic bodies run as sub-programs and carry -g.
inline constexpr bool isSubProgramKind(uint32_t kind) { return isLookAroundKind(kind) || kind == NodeAtomic; }

namespace node_rows {
// Whether `predicate` holds for exactly the kinds whose row `selects`, and
// for no code outside the table.
template <class Predicate, class Selects>
constexpr bool agree(Predicate predicate, Selects selects) {
    for (uint32_t kind = kFirstNodeKind - 1; kind <= kLastNodeKind + 1; ++kind) {
        const bool selected = isNodeKind(kind) && selects(kNodeKinds[kind - kFirstNodeKind]);
        if (predicate(kind) != selected) return false;
    }
    return true;
}
}  // namespace node_rows

static_assert(node_rows::agree(isRepeatKind, [](const NodeKindInfo& k) { return k.role == NodeRole::Repeat; }));
static_assert(node_rows::agree(isGroupOpenKind, [](const NodeKindInfo& k) {
    return k.role == NodeRole::Group || k.role == NodeRole::SubProgram;
}));
static_assert(node_rows::agree(isLookAroundKind, [](const NodeKindInfo& k) { return (k.traits & LookAround) != 0; }));
static_assert(node_rows::agree(isLookBehindKind, [](const NodeKindInfo& k) { return (k.traits & Behind) != 0; }));
static_assert(node_rows::agree(isSubProgramKind, [](const NodeKindInfo& k) { return k.role == NodeRole::SubProgram; }));

// A kind whose role is Consuming, tested as one bit of a mask made from
// the table, for the matcher's hot paths.
inline constexpr uint32_t kConsumingRows = [] {
    uint32_t rows = 0;
    for (int k = 0; k < kNodeKindCount; ++k)
        if (kNodeKinds[k].role == NodeRole::Consuming) rows |= 1u << k;
    return rows;
}();
static_assert(kNodeKindCount <= 32, "one bit per kind");
inline constexpr bool isConsumingKind(uint32_t kind) {
    return isNodeKind(kind) && ((kConsumingRows >> (kind - kFirstNodeKind)) & 1u) != 0;
}

// Groups whose frame lives in the group table (value g).
inline constexpr bool usesGroupTable(uint32_t kind) { return hasRole(kind, NodeRole::Group); }

inline constexpr bool isLiteralKind(uint32_t kind) { return hasTrait(kind, Literal); }
inline constexpr bool isClassItemKind(uint32_t kind) { return hasTrait(kind, Item); }
inline constexpr bool isOneCharacterKind(uint32_t kind) { return hasTrait(kind, OneCharacter); }

// Consumes text: an atom of a Consuming kind or a class.
inline constexpr bool consumes(uint32_t kind) {
    return hasRole(kind, NodeRole::Consuming) || hasRole(kind, NodeRole::ClassHeader);
}

// --- The record -------------------------------------------------------------------

// Fields a kind does not use are zero; node_kinds.def gives each field's
// meaning per kind.
struct RegexNode {
    uint32_t kind;
    int32_t value;
    int32_t extent;
    int32_t extra;
    const uint8_t* data;
};
static_assert(sizeof(RegexNode) == 24, "a node is 24 bytes");

// Option bits of the option word.
inline constexpr uint32_t kOptDotAll = 1;
inline constexpr uint32_t kOptMultiLine = 2;
inline constexpr uint32_t kOptIgnoreCase = 4;
inline constexpr uint32_t kOptExtended = 8;
inline constexpr uint32_t kOptGlobal = 16;

// An open upper repeat bound; no stored count is larger.
inline constexpr int32_t kUnboundedRepeat = 0x3FFFFFFF;
// NodeAssert value of the leading-wildcard marker (acts as line start).
inline constexpr int32_t kAssertLeadingWildcard = 0x80;

// --- Typed accessors ----------------------------------------------------------------
//
// Each reads the field that holds what it names for the kinds it is meant
// for; none checks the kind.

// Repeat nodes.
inline int32_t repeatMinimum(const RegexNode& repeat) { return repeat.value; }
inline int32_t repeatMaximum(const RegexNode& repeat) { return repeat.extent; }
inline bool mayRepeatZeroTimes(const RegexNode& repeat) { return repeat.value < 1; }

// Group-opening nodes: g, or -g for a sub-program body.
inline int32_t groupValue(const RegexNode& open) { return open.value; }
inline int32_t groupBodyLength(const RegexNode& open) { return open.extent; }
// Index of the NodeGroupEnd of the group opened at `open`.
inline int32_t groupEndIndex(const RegexNode& node, int32_t open) { return open + node.extent + 1; }
inline int32_t lookBehindCharacters(const RegexNode& lookBehind) { return lookBehind.extra; }
// The other end of a group as the compiler linked it (the NodeGroupEnd of
// an opening node, the opening node of a NodeGroupEnd), or -1 when unlinked.
// An index, not an address, so it holds wherever the object lies.
inline int32_t linkedNodeIndex(const RegexNode& node) {
    const auto stored = reinterpret_cast<uintptr_t>(node.data);
    return stored - 1 < uintptr_t{INT32_MAX} ? static_cast<int32_t>(stored - 1) : -1;
}
inline void linkNode(RegexNode& node, int32_t otherEnd) {
    node.data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(otherEnd) + 1);
}
inline uint32_t optionsInside(const RegexNode& optionGroup) { return static_cast<uint32_t>(optionGroup.extra); }

// NodeClass headers.
inline int32_t classItemCount(const RegexNode& header) { return header.extent; }

// The capture slot a NodeCapture sets or a NodeBackRef reads.
inline int32_t captureSlot(const RegexNode& node) { return node.kind == NodeBackRef ? node.value : node.extra; }

// Option bits a NodeAlternate starts its alternative with, a NodeGroupEnd
// leaves after its group, or a NodeSetOptions sets.
inline uint32_t alternativeOptions(const RegexNode& separator) { return static_cast<uint32_t>(separator.extent); }
inline uint32_t optionsAfter(const RegexNode& groupEnd) { return static_cast<uint32_t>(groupEnd.extent); }

// Where the alternative after this separator of a group ends, as the
// compiler linked it, or -1.
inline int32_t nextAlternativeBoundary(const RegexNode& separator) {
    return separator.extra > 0 ? separator.extra : -1;
}

inline bool isTopLevelSeparator(const RegexNode& node) { return node.kind == NodeAlternate && node.value == 0; }
// A separator between alternatives of the group whose opening value is `value`.
inline bool separatesAlternativesOf(const RegexNode& node, int32_t value) {
    return node.kind == NodeAlternate && node.value == value;
}

// Whether the node's test is inverted; the negation sits in a different
// field for each of the sibling kinds that carry one.
inline bool isNegated(const RegexNode& node) {
    switch (node.kind) {
        case NodeClass: return node.value != 0;
        case NodeCategory:
        case NodeRangeList: return node.extent != 0;
        case NodeCodeRange: return node.extra != 0;
        default: return hasTrait(node.kind, Negative);
    }
}

// NodeRangeList ranges.
inline const CodeRange* rangeListRanges(const RegexNode& list) {
    return reinterpret_cast<const CodeRange*>(list.data);
}
inline int32_t rangeListCount(const RegexNode& list) { return list.extra; }

}  // namespace olk
