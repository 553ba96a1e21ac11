/*
 * Gathers the literal that opens each top-level alternative and prepares one screen that looks for
 * all of them together. planScreen runs while the plan is made and records node indexes, not
 * pointers; screenViews later follows those indexes back to the literal bytes, after checking them
 * against the program.
 */
#include "pattern/plan/screen_plan.h"

#include <cstring>

#include "pattern/plan/program_facts.h"

namespace olk {
namespace {

kernels::LiteralView viewOf(const RegexNode& node) {
    LiteralBytes literal;
    literalBytes(node, &literal);
    return kernels::LiteralView{literal.bytes, literal.length};
}

}  // namespace

bool planScreen(const OlkPatternState& state, ScreenPlan* screen) {
    const RegexNode* nodes = state.nodes();
    const int32_t nodeCount = state.header.nodeCount;
    const uint32_t options = static_cast<uint32_t>(state.header.options);
    if (!hasTopLevelAlternatives(nodes, nodeCount)) return false;
    std::memset(screen, 0, sizeof *screen);
    kernels::LiteralView views[kernels::kScreenMaxLiterals];
    uint64_t caseBlind = 0;
    bool whole = true;
    int32_t count = 0;
    // The first alternative starts with the pattern's own options; each later one takes them from
    // the separator before it.
    uint32_t startOptions = options;
    for (const Alternative alternative : Alternatives::ofProgram(nodes, nodeCount)) {
        const int32_t start = alternative.begin;
        const int32_t end = alternative.end;
        if (count == kernels::kScreenMaxLiterals || start == end || !isLiteralNode(nodes[start]) ||
            mayBeSkipped(nodes, start, nodeCount))
            return false;
        const bool blind = (startOptions & kOptIgnoreCase) != 0;
        // One alternative with more nodes than its literal, or with other case handling than the
        // pattern's, clears this for good.
        whole &= end == start + 1 && blind == ((options & kOptIgnoreCase) != 0);
        // Bit i belongs to views[i], so a case-blind third alternative sets 1 << 2 = 4.
        if (blind) caseBlind |= uint64_t{1} << count;
        screen->nodes[count] = start;
        views[count++] = viewOf(nodes[start]);
        if (!alternative.last) startOptions = alternativeOptions(nodes[end]);
    }
    if (!kernels::prepareLiteralScreen(views, count, caseBlind, &screen->screen)) return false;
    screen->count = count;
    screen->flags = whole ? uint32_t{kScreenWholeAlternatives} : 0u;
    return true;
}

bool screenViews(const OlkPatternState& state, const ScreenPlan& screen, kernels::LiteralView* views) {
    // Bounds the writes to `views`, which needs room for up to kScreenMaxLiterals entries, before
    // a node index is read.
    if (screen.count < 1 || screen.count > kernels::kScreenMaxLiterals || screen.count != screen.screen.count)
        return false;
    for (int32_t i = 0; i < screen.count; ++i) {
        if (!namesLiteral(state, screen.nodes[i])) return false;
        views[i] = viewOf(state.nodes()[screen.nodes[i]]);
        if (views[i].length != screen.screen.length[i]) return false;
    }
    return true;
}

}  // namespace olk
