// How many characters every match of a node range has, when that number
// is fixed: for unwrapping groups, the group-end hint and look-behind.
#include "pattern/compiler/compiler_state.h"
#include "pattern/program_width.h"
#include "unicode/utf8.h"

namespace olk {
namespace {

// Characters of a literal string as the matcher steps over subject text.
// During the compile a string's data points just past its bytes.
int32_t stringCharacters(const RegexNode& string) {
    const uint8_t* p = string.data - string.extent;
    int32_t characters = 0;
    for (int32_t left = string.extent; left > 0; ++characters) {
        const int32_t length = utf::sequenceLength(p, left);
        p += length;
        left -= length;
    }
    return characters;
}

}  // namespace

// A body of single elements (strings count their bytes) with greedy repeats
// left uncounted: the shape a group must have to be unwrapped or to get the
// end hint, not the width of its matches.
int32_t closeTimeFixedLength(const RegexNode* nodes, int32_t begin, int32_t end) {
    int32_t length = 0;
    for (const Construct c : Constructs(nodes, begin, end)) {
        const RegexNode& n = nodes[c.index];
        if (c.repeat != nullptr && c.repeat->kind != NodeGreedyRepeat) return -1;
        if (n.kind == NodeClass || isOneCharacterKind(n.kind)) {
            ++length;
        } else if (n.kind == NodeString) {
            length += n.extent;
        } else if (n.kind != NodeGreedyRepeat) {
            return -1;
        }
    }
    return length;
}

int32_t lookBehindLength(const RegexNode* nodes, int32_t begin, int32_t end) {
    int32_t length = 0;
    return fixedCharacters(nodes, begin, end, stringCharacters, &length) ? length : -1;
}

}  // namespace olk
