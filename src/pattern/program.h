// The node program: the format the compiler writes and the matcher runs.
// Compiler, matcher and search include this one definition.
#pragma once

#include <cstdint>

namespace olk {

enum NodeKind : uint32_t {
    NodeChar = 0x10000000,
    NodeString = 0x10000001,
    NodeBackRef = 0x10000002,
    NodeClass = 0x10000003,
    NodeShorthand = 0x10000004,
    NodeAssert = 0x10000005,
    NodeAlternate = 0x10000006,
    NodeRange = 0x10000007,
    NodeLazyRepeat = 0x10000008,
    NodeGreedyRepeat = 0x10000009,
    NodeLookBehind = 0x1000000A,
    NodeNegLookBehind = 0x1000000B,
    NodeLookAhead = 0x1000000C,
    NodeNegLookAhead = 0x1000000D,
    NodeOptionGroup = 0x1000000E,
    NodeConditional = 0x1000000F,
    NodeCapture = 0x10000010,
    NodeGroup = 0x10000011,
    NodeAtomic = 0x10000012,
    NodeGroupEnd = 0x10000013,
    NodeSetOptions = 0x10000014,
    NodeAnyByte = 0x10000015,
    NodeCodePoint = 0x10000016,
    NodeCategory = 0x10000017,
    NodeCodeRange = 0x10000018,
    NodeRangeList = 0x10000019,
    NodeCluster = 0x1000001A,
};

inline constexpr uint32_t kFirstNodeKind = NodeChar;
inline constexpr uint32_t kLastNodeKind = NodeCluster;
inline constexpr int kNodeKindCount = kLastNodeKind - kFirstNodeKind + 1;

// Fields a kind does not use are zero.  See the table of kinds in the
// compiler's documentation for what value/extent/extra mean per kind.
struct OlkRegexNode {
    uint32_t kind;
    int32_t value;
    int32_t extent;
    int32_t extra;
    const uint8_t* data;
};
static_assert(sizeof(OlkRegexNode) == 24, "a node is 24 bytes");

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

// A range of a NodeRangeList.
struct CodeRange {
    int32_t first;
    int32_t last;
};

inline bool isRepeatKind(uint32_t kind) { return kind == NodeGreedyRepeat || kind == NodeLazyRepeat; }

inline bool isGroupOpenKind(uint32_t kind) { return kind >= NodeLookBehind && kind <= NodeAtomic; }

// Look-around and atomic bodies run as sub-programs and carry -g.
inline bool isSubProgramKind(uint32_t kind) {
    return (kind >= NodeLookBehind && kind <= NodeNegLookAhead) || kind == NodeAtomic;
}

// Number of nodes a construct at index i occupies, not counting a repeat node
// after it: 1 for an atom, 1 + extent for a class, extent + 2 for a group.
inline int32_t constructSpan(const OlkRegexNode* nodes, int32_t i) {
    const OlkRegexNode& n = nodes[i];
    if (n.kind == NodeClass) return 1 + n.extent;
    if (isGroupOpenKind(n.kind)) return n.extent + 2;
    return 1;
}

// Index just past the construct at i, including its repeat node when one follows.
inline int32_t stepOverConstruct(const OlkRegexNode* nodes, int32_t i, int32_t nodeCount) {
    int32_t next = i + constructSpan(nodes, i);
    if (next < nodeCount && isRepeatKind(nodes[next].kind)) ++next;
    return next;
}

}  // namespace olk
