#include "pattern/plan/class_bitmap.h"

#include <cstring>

#include "pattern/matcher/char_tests.h"

namespace olk {
namespace {

// Items whose test of an ASCII byte depends on more than the byte and the
// case option: a cluster also takes the combining marks after it, and a
// dot depends on the dot-all option.
bool hasBitmapForm(const RegexNode* nodes, int32_t header) {
    for (int32_t i = header + 1; i <= header + classItemCount(nodes[header]); ++i) {
        const RegexNode& item = nodes[i];
        if (item.kind == NodeCluster || (item.kind == NodeShorthand && item.value == '.')) return false;
    }
    return true;
}

// The class test itself, once per byte: the map is what the walk decides.
void fillRows(const RegexNode* nodes, int32_t header, uint32_t options, uint8_t rows[16]) {
    MatchContext ctx{};
    ctx.nodes = nodes;
    ctx.options = options;
    std::memset(rows, 0, 16);
    for (int b = 0; b < 0x80; ++b) {
        const uint8_t byte = static_cast<uint8_t>(b);
        int32_t taken = 0;
        if (testClassItems(&byte, 1, &ctx, header, &taken) >= 0) rows[b & 15] |= static_cast<uint8_t>(1u << (b >> 4));
    }
}

}  // namespace

void storeClassBitmaps(OlkPatternState* state, int32_t firstSlot) {
    RegexNode* nodes = state->nodes();
    const int32_t count = state->header.nodeCount;
    int32_t slot = firstSlot;
    for (int32_t i = 0; i < count; ++i) {
        if (nodes[i].kind != NodeClass) continue;
        nodes[i].extra = 0;
        const int32_t items = classItemCount(nodes[i]);
        if (items < 0 || items >= count - i) continue;
        if (slot < 1 || slot > kMaxGroups - kClassBitmapSlots || !hasBitmapForm(nodes, i)) continue;
        ClassBitmap map;
        fillRows(nodes, i, 0, map.exact);
        fillRows(nodes, i, kOptIgnoreCase, map.caseBlind);
        std::memcpy(state->captures() + slot, &map, sizeof map);
        nodes[i].extra = slot;
        slot += kClassBitmapSlots;
    }
}

}  // namespace olk
