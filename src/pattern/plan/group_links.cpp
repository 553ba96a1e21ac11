#include "pattern/plan/group_links.h"

namespace olk {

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
    }
}

}  // namespace olk
