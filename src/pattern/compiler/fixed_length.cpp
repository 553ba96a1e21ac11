// How many characters every match of a node range has, when that number
// is fixed: for unwrapping groups, the group-end hint and look-behind.
#include "pattern/compiler/compiler_state.h"
#include "pattern/program_walk.h"
#include "unicode/utf8.h"

namespace olk {
namespace {

// Characters of a literal string as the matcher steps over subject text.
// During the compile a string's data points just past its bytes.
int32_t stringCharacters(const OlkRegexNode& string) {
    const uint8_t* p = string.data - string.extent;
    int32_t characters = 0;
    for (int32_t left = string.extent; left > 0; ++characters) {
        const int32_t length = utf::sequenceLength(p, left);
        p += length;
        left -= length;
    }
    return characters;
}

// Groups whose body counts towards the characters of the enclosing body.
bool isNestedBodyKind(uint32_t kind) { return usesGroupTable(kind) || kind == NodeAtomic; }

// A conditional without a second branch matches nothing when its condition
// fails, so only an empty first branch has a fixed length.
bool lacksSecondBranch(const OlkRegexNode* nodes, int32_t open) {
    return nodes[open].kind == NodeConditional && !Alternatives::ofGroup(nodes, open).several();
}

}  // namespace

int32_t closeTimeFixedLength(const OlkRegexNode* nodes, int32_t begin, int32_t end) {
    int32_t length = 0;
    for (int32_t i = begin; i < end; ++i) {
        const OlkRegexNode& n = nodes[i];
        if (n.kind == NodeClass) {
            ++length;
            i += n.extent;
        } else if (n.kind == NodeString) {
            length += n.extent;
        } else if (isOneCharacterKind(n.kind)) {
            ++length;
        } else if (n.kind != NodeGreedyRepeat) {
            return -1;
        }
    }
    return length;
}

int32_t lookBehindLength(const OlkRegexNode* nodes, int32_t begin, int32_t end) {
    int64_t length = 0;  // repeated nested groups multiply their lengths
    int64_t lastAtom = 0;
    int64_t firstAlternative = 0;
    bool alternated = false;
    for (int32_t i = begin; i < end;) {
        const OlkRegexNode& n = nodes[i];
        // "\C" takes one byte: one character wherever its look-behind can hold.
        if (isOneCharacterKind(n.kind) || n.kind == NodeAnyByte) {
            ++length;
            lastAtom = 1;
        } else if (n.kind == NodeClass) {
            ++length;
            lastAtom = 1;
            i += n.extent;
        } else if (n.kind == NodeString) {
            length += stringCharacters(n);
        } else if (isRepeatKind(n.kind)) {
            // Bounds are equal here; {0} takes the atom away again.
            length += (n.value - 1) * lastAtom;
        } else if (isLookAroundKind(n.kind)) {
            i += n.extent + 1;
        } else if (isNestedBodyKind(n.kind)) {
            const int32_t nested = lookBehindLength(nodes, i + 1, i + 1 + n.extent);
            if (nested < 0 || (nested > 0 && lacksSecondBranch(nodes, i))) return -1;
            length += nested;
            lastAtom = nested;
            i += n.extent + 1;
        } else if (n.kind == NodeAlternate) {
            if (!alternated) {
                firstAlternative = length;
                alternated = true;
            } else if (length != firstAlternative) {
                return -1;
            }
            length = 0;
            lastAtom = 0;
        } else {
            lastAtom = 0;  // a zero-width atom: a repeat behind it adds nothing
        }
        if (length > INT32_MAX) return -1;
        ++i;
    }
    return !alternated || length == firstAlternative ? static_cast<int32_t>(length) : -1;
}

}  // namespace olk
