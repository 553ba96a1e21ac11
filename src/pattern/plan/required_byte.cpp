#include "pattern/plan/required_byte.h"

#include "pattern/plan/program_facts.h"
#include "pattern/plan/skip_bounds.h"

namespace olk {
namespace {

inline constexpr int kMaxGroupNesting = 8;
inline constexpr int64_t kWidthLimit = 64;
// Step counts saturate here, far above the free steps of an attempt.
inline constexpr int64_t kStepsCeiling = int64_t{1} << 40;

int64_t smaller(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t larger(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t cappedSum(int64_t a, int64_t b) { return smaller(a + b, kStepsCeiling); }
int64_t cappedProduct(int64_t a, int64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kStepsCeiling / b ? kStepsCeiling : smaller(a * b, kStepsCeiling);
}

// Byte widths of the constructs before the required literal, the budget
// units an attempt may hold while it passes them, and the work of trying
// them: `paths` is how many ways they can end (each of which tries what
// follows), `steps` how many steps trying all of them takes.
struct Width {
    int64_t least;
    int64_t most;
    int64_t cost;
    int64_t steps;
    int64_t paths;
};

inline constexpr Width kEmptyWidth{0, 0, 0, 0, 1};

// What follows `a` is tried once per way `a` can end.
Width then(const Width& a, const Width& b) {
    return Width{a.least + b.least, a.most + b.most, a.cost + b.cost,
                 cappedSum(a.steps, cappedProduct(a.paths, b.steps)), cappedProduct(a.paths, b.paths)};
}

struct RequiredByteFinder {
    const OlkRegexNode* nodes;
    uint32_t options;

    // A class that only single-byte characters can match: positive, case
    // kept, items that are ASCII bytes or ASCII ranges.
    bool singleByteClass(int32_t i) const {
        if (nodes[i].value != 0 || (options & kOptIgnoreCase)) return false;
        for (int32_t k = i + 1; k <= i + nodes[i].extent; ++k) {
            const OlkRegexNode& item = nodes[k];
            const bool asciiChar = item.kind == NodeChar && item.value < 0x80 && item.extra == 0;
            const bool asciiRange = item.kind == NodeRange && item.extent < 0x80 && item.extra == 0;
            if (!asciiChar && !asciiRange) return false;
        }
        return true;
    }

    // Width of one element of the construct at i; false when not bounded.
    bool elementWidth(int32_t i, Width* w, int depth) const {
        const OlkRegexNode& node = nodes[i];
        const int64_t steps = kStepsPerLeadingConstruct;
        switch (node.kind) {
            case NodeChar: *w = {1, 1, kUnitsPerConstruct + 1, steps, 1}; return true;
            case NodeString: *w = {node.extent, node.extent, kUnitsPerConstruct + 1, steps, 1}; return true;
            case NodeAssert: *w = {0, 0, kUnitsPerConstruct, steps, 1}; return node.value != kAssertLeadingWildcard;
            case NodeShorthand:
                *w = {1, 1, kUnitsPerConstruct + 1, steps, 1};
                return node.value == 'd' || node.value == 'w' || node.value == 's';
            case NodeClass: *w = {1, 1, kUnitsPerConstruct + 1, steps, 1}; return singleByteClass(i);
            case NodeGroup:
            case NodeCapture: return depth < kMaxGroupNesting && groupWidth(i, w, depth + 1);
            default: return false;
        }
    }

    // A repeated atom may hold a unit per byte it takes (a class run nests
    // that deep); every iteration of a repeated group nests its whole cost.
    // A repeat of k iterations at most can end in k + 1 ways; a group's
    // iterations multiply the ways of its body.
    bool constructWidth(int32_t i, int32_t end, Width* w, int depth) const {
        if (!elementWidth(i, w, depth)) return false;
        const int32_t repeat = i + constructSpan(nodes, i);
        if (repeat < end && isRepeatKind(nodes[repeat].kind)) {
            const int64_t least = nodes[repeat].value;
            const int64_t most = nodes[repeat].extent;
            if (most > kWidthLimit) return false;
            const bool group = nodes[i].kind == NodeGroup || nodes[i].kind == NodeCapture;
            int64_t exactly = 1;  // ways to end after exactly k iterations
            int64_t paths = 1;
            int64_t steps = 0;
            for (int64_t k = 0; k < most && paths < kStepsCeiling; ++k) {
                steps = cappedSum(steps, cappedProduct(exactly, w->steps + kStepsPerRunByte));
                exactly = cappedProduct(exactly, w->paths);
                paths = cappedSum(paths, exactly);
            }
            *w = {w->least * least, w->most * most, group ? w->cost * most : kUnitsPerConstruct + w->most * most,
                  steps, paths};
        }
        return w->most <= kWidthLimit * kWidthLimit;
    }

    bool sequenceWidth(int32_t start, int32_t end, Width* total, int depth) const {
        *total = kEmptyWidth;
        for (int32_t i = start; i < end; i = stepOverConstruct(nodes, i, end)) {
            Width w = kEmptyWidth;
            if (!constructWidth(i, end, &w, depth)) return false;
            *total = then(*total, w);
        }
        return true;
    }

    bool groupWidth(int32_t open, Width* w, int depth) const {
        const OlkRegexNode& node = nodes[open];
        const int32_t bodyEnd = open + 1 + node.extent;
        bool first = true;
        int32_t start = open + 1;
        int64_t steps = kStepsPerGroup;
        int64_t paths = 0;
        for (int32_t i = start; i <= bodyEnd; ++i) {
            if (i < bodyEnd && !(nodes[i].kind == NodeAlternate && nodes[i].value == node.value)) {
                i = stepOverConstruct(nodes, i, bodyEnd) - 1;
                continue;
            }
            if (i < bodyEnd && static_cast<uint32_t>(nodes[i].extent) != options) return false;
            Width alternative = kEmptyWidth;
            if (!sequenceWidth(start, i, &alternative, depth)) return false;
            *w = first ? alternative
                       : Width{smaller(alternative.least, w->least), larger(alternative.most, w->most),
                               larger(alternative.cost, w->cost), 0, 0};
            steps = cappedSum(steps, kStepsPerAlternative + alternative.steps);
            paths = cappedSum(paths, alternative.paths);
            first = false;
            start = i + 1;
        }
        w->cost += kUnitsPerGroup;
        w->steps = steps;
        w->paths = paths;
        return true;
    }

    bool singleAlternative(int32_t open) const {
        const int32_t bodyEnd = open + 1 + nodes[open].extent;
        for (int32_t i = open + 1; i < bodyEnd; i = stepOverConstruct(nodes, i, bodyEnd))
            if (nodes[i].kind == NodeAlternate) return false;
        return true;
    }

    // Walks the sequence: the first literal that must match gives the byte;
    // a group that must match and has one alternative is entered for its
    // first pass.
    bool find(int32_t start, int32_t end, Width offset, RequiredByte* out, int depth) const {
        for (int32_t i = start; i < end; i = stepOverConstruct(nodes, i, end)) {
            const OlkRegexNode& node = nodes[i];
            const int32_t repeat = i + constructSpan(nodes, i);
            const bool repeated = repeat < end && isRepeatKind(nodes[repeat].kind);
            const bool mandatory = !repeated || nodes[repeat].value >= 1;
            if (isLiteralNode(node) && mandatory && !(options & kOptIgnoreCase)) {
                out->byte = node.kind == NodeChar ? static_cast<uint8_t>(node.value) : node.data[0];
                out->minOffset = static_cast<int32_t>(offset.least);
                out->maxOffset = static_cast<int32_t>(offset.most);
                out->pathCost = offset.cost + kUnitsPerConstruct;
                out->failSteps =
                    cappedSum(kStepsPerAttempt + offset.steps, cappedProduct(offset.paths, kStepsPerLeadingConstruct));
                return true;
            }
            const Width inGroup{offset.least, offset.most, offset.cost + kUnitsPerGroup,
                                cappedSum(offset.steps, kStepsPerGroup), offset.paths};
            if ((node.kind == NodeGroup || node.kind == NodeCapture) && mandatory && depth < kMaxGroupNesting &&
                singleAlternative(i) && find(i + 1, i + 1 + node.extent, inGroup, out, depth + 1))
                return true;
            Width w = kEmptyWidth;
            if (!constructWidth(i, end, &w, depth)) return false;
            offset = then(offset, w);
        }
        return false;
    }
};

}  // namespace

bool findRequiredByte(const OlkRegexNode* nodes, int32_t nodeCount, uint32_t options, RequiredByte* out) {
    *out = RequiredByte{};
    if (firstTopLevelSeparator(nodes, nodeCount) < nodeCount) return false;
    const RequiredByteFinder finder{nodes, options};
    return finder.find(0, nodeCount, kEmptyWidth, out, 0);
}

}  // namespace olk
