// Facts the search plan reads off a compiled program.
#pragma once

#include <bit>
#include <cstdint>

#include "pattern/program_width.h"

namespace olk {

// The bytes of a NodeChar or NodeString; length 0 for any other node.
struct LiteralBytes {
    const uint8_t* bytes;
    int32_t length;
};

inline bool isLiteralNode(const RegexNode& node) { return isLiteralKind(node.kind); }

// The literal's bytes, pointing into the node area (a NodeChar's byte is
// the low byte of its value).
inline void literalBytes(const RegexNode& node, LiteralBytes* out) {
    static_assert(std::endian::native == std::endian::little, "a NodeChar's byte is its value's first byte");
    if (node.kind == NodeChar) {
        out->bytes = reinterpret_cast<const uint8_t*>(&node.value);
        out->length = 1;
    } else if (node.kind == NodeString) {
        out->bytes = node.data;
        out->length = node.extent;
    } else {
        out->bytes = nullptr;
        out->length = 0;
    }
}

inline uint8_t firstLiteralByte(const RegexNode& node) {
    return node.kind == NodeChar ? static_cast<uint8_t>(node.value) : node.data[0];
}

// Whether cutting the text after the required literal's last occurrence
// keeps every result: a look-ahead could read past the cut, and "$" or "\Z"
// could succeed at its artificial end.
bool requiredLiteralCutIsSafe(const RegexNode* nodes, int32_t nodeCount);

// Whether a literal shortcut may start matching wherever the literal occurs:
// in UTF-8 text a literal that begins with a continuation byte can occur
// inside a character, where the attempt loop never starts.
bool literalMayStartAnywhere(const RegexNode& literal, int32_t textFormat);

struct Anchoring {
    int32_t startMode;
    int32_t firstSeparator;
};

Anchoring anchoringOf(const RegexNode* nodes, int32_t nodeCount, uint32_t options);

}  // namespace olk
