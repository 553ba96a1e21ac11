#include "pattern/program_width.h"

#include "unicode/utf8.h"

namespace olk {
namespace {

inline constexpr Width kOneByte{1, 1};
inline constexpr Width kOneCharacterOfBytes{1, utf::kLongestSequence};
inline constexpr Width kClusterBytes{1, kUnboundedWidth};  // a first character and any number of marks

bool holdsClusterItem(const RegexNode* nodes, int32_t header) {
    for (int32_t k = header + 1; k <= header + classItemCount(nodes[header]); ++k)
        if (nodes[k].kind == NodeCluster) return true;
    return false;
}

// Shorthands whose byte test passes only ASCII bytes, so one byte each.
bool isAsciiShorthand(int32_t letter) { return letter == 'd' || letter == 'w' || letter == 's'; }

// A conditional without a second branch matches nothing when its condition
// fails, so only an empty first branch has a fixed length.
bool lacksSecondBranch(const RegexNode* nodes, int32_t open) {
    return nodes[open].kind == NodeConditional && !Alternatives::ofGroup(nodes, open).several();
}

// Groups whose body counts towards the characters of the enclosing body;
// a look-around's counts for none.
bool isNestedBodyKind(uint32_t kind) { return usesGroupTable(kind) || kind == NodeAtomic; }

bool elementCharacters(const RegexNode* nodes, int32_t i, int32_t (*stringCharacters)(const RegexNode&),
                       int64_t* out) {
    const RegexNode& n = nodes[i];
    if (isOneCharacterKind(n.kind) || n.kind == NodeAnyByte || n.kind == NodeClass) {
        *out = 1;
    } else if (n.kind == NodeString) {
        *out = stringCharacters(n);
    } else if (isNestedBodyKind(n.kind)) {
        int32_t nested = 0;
        if (!fixedCharacters(nodes, i + 1, groupEndIndex(n, i), stringCharacters, &nested) ||
            (nested > 0 && lacksSecondBranch(nodes, i)))
            return false;
        *out = nested;
    } else if (n.kind == NodeBackRef) {
        return false;
    } else {
        *out = 0;  // zero-width: an assertion, an option setting, a look-around
    }
    return true;
}

}  // namespace

bool classTakesSingleBytes(const RegexNode* nodes, int32_t classIndex) {
    const RegexNode& header = nodes[classIndex];
    if (isNegated(header)) return false;
    for (int32_t k = classIndex + 1; k <= classIndex + classItemCount(header); ++k) {
        const RegexNode& item = nodes[k];
        const bool asciiChar = item.kind == NodeChar && item.value < 0x80 && item.extra == 0;
        const bool asciiRange = item.kind == NodeRange && item.extent < 0x80 && item.extra == 0;
        const bool shorthand = item.kind == NodeShorthand && item.extra == 0 && isAsciiShorthand(item.value);
        if (!asciiChar && !asciiRange && !shorthand) return false;
    }
    return true;
}

bool elementBytes(const RegexNode* nodes, int32_t i, uint32_t options, Width* out) {
    const RegexNode& n = nodes[i];
    switch (n.kind) {
        case NodeChar:
        case NodeAnyByte: *out = kOneByte; return true;
        case NodeString: *out = Width{n.extent, n.extent}; return true;
        case NodeAssert:
        case NodeSetOptions: *out = kEmptyWidth; return true;
        case NodeShorthand: *out = isAsciiShorthand(n.value) ? kOneByte : kOneCharacterOfBytes; return true;
        case NodeClass:
            // A case-blind class may take a longer character by its fold.
            if (!(options & kOptIgnoreCase) && classTakesSingleBytes(nodes, i))
                *out = kOneByte;
            else
                *out = holdsClusterItem(nodes, i) ? kClusterBytes : kOneCharacterOfBytes;
            return true;
        case NodeCodePoint:
        case NodeCategory:
        case NodeCodeRange:
        case NodeRangeList: *out = kOneCharacterOfBytes; return true;
        case NodeCluster: *out = kClusterBytes; return true;
        default: return false;
    }
}

bool fixedCharacters(const RegexNode* nodes, int32_t begin, int32_t end,
                     int32_t (*stringCharacters)(const RegexNode&), int32_t* out) {
    int64_t length = 0;  // of the running alternative; repeated nested groups multiply
    int64_t firstAlternative = 0;
    bool alternated = false;
    for (const Construct c : Constructs(nodes, begin, end)) {
        if (nodes[c.index].kind == NodeAlternate) {
            if (!alternated) {
                firstAlternative = length;
                alternated = true;
            } else if (length != firstAlternative) {
                return false;
            }
            length = 0;
            continue;
        }
        int64_t element = 0;
        if (!elementCharacters(nodes, c.index, stringCharacters, &element)) return false;
        length += element;
        if (length > INT32_MAX) return false;
        if (c.repeat == nullptr) continue;
        // Bounds are equal here; {0} takes the element away again.
        length += (repeatMinimum(*c.repeat) - 1) * element;
        if (length > INT32_MAX) return false;
    }
    if (alternated && length != firstAlternative) return false;
    *out = static_cast<int32_t>(length);
    return true;
}

}  // namespace olk
