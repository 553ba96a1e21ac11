#include "pattern/pattern_check.h"

namespace olk {
namespace {

// Nodes in the node area of the largest object whose size, 24 x L + 48056
// for a pattern of L bytes, a signed 32-bit size can describe: L + 1.
constexpr int64_t kLargestNodeCount =
    (int64_t{INT32_MAX} - OLK_PATTERN_STATE_SIZE(0)) / static_cast<int64_t>(sizeof(RegexNode)) + 1;

bool within(int32_t value, int64_t lowest, int64_t highest) { return value >= lowest && value <= highest; }

}  // namespace

bool patternHeaderIsSound(const OlkPatternState* state) {
    const PatternHeader& header = state->header;
    if (!within(header.nodeCount, 0, kLargestNodeCount)) return false;
    if (!within(header.captureSlotCount, 1, kMaxGroups)) return false;
    if (header.requiredLiteral >= header.nodeCount) return false;
    if (!within(header.textFormat, kTextFormatBytes, kTextFormatUtf8)) return false;
    if (!within(header.searchShortcut, kShortcutNone, kShortcutLiteralAlternatives)) return false;
    // Both shortcuts read node 0 as the literal a match begins with.
    if (header.searchShortcut != kShortcutNone && (header.nodeCount < 1 || !isLiteralKind(state->nodes()[0].kind)))
        return false;
    return true;
}

}  // namespace olk
