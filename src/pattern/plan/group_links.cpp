#include "pattern/plan/group_links.h"

namespace olk {
namespace {

// Chains the separators of the group opened at `open`: each one's
// NextAlternative is the next separator or the end node.  Nested groups
// are stepped over, so every node is visited by its innermost group only.
void chainSeparators(RegexNode* nodes, int32_t open, int32_t end) {
    int32_t previous = -1;
    for (int32_t i = open + 1; i < end; ++i) {
        const RegexNode& node = nodes[i];
        if (separatesAlternativesOf(node, groupValue(nodes[open]))) {
            if (previous >= 0) nodes[previous].extra = i;
            previous = i;
        } else if (isGroupOpenKind(node.kind) && groupBodyLength(node) >= 0 && groupBodyLength(node) < end - i - 1) {
            i = groupEndIndex(node, i);
        }
    }
    if (previous >= 0) nodes[previous].extra = end;
}

}  // namespace

void linkGroupEnds(OlkPatternState* state) {
    RegexNode* nodes = state->nodes();
    const int32_t count = state->header.nodeCount;
    for (int32_t open = 0; open < count; ++open) {
        RegexNode& node = nodes[open];
        if (!isGroupOpenKind(node.kind) || groupBodyLength(node) < 0 || groupBodyLength(node) >= count - open - 1)
            continue;
        const int32_t end = groupEndIndex(node, open);
        if (nodes[end].kind != NodeGroupEnd || nodes[end].value != groupValue(node)) continue;
        linkNode(node, end);
        linkNode(nodes[end], open);
        chainSeparators(nodes, open, end);
    }
}

}  // namespace olk
