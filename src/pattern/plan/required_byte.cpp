#include "pattern/plan/required_byte.h"

#include "pattern/plan/program_facts.h"
#include "pattern/plan/skip_bounds.h"

namespace olk {
namespace {

inline constexpr int kMaxGroupNesting = 8;
inline constexpr int64_t kWidthLimit = 64;
inline constexpr int64_t kUnboundedWidth = INT64_MAX;
// Counts saturate here, far above the free steps of an attempt.
inline constexpr int64_t kCeiling = int64_t{1} << 40;

int64_t smaller(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t larger(int64_t a, int64_t b) { return a > b ? a : b; }
int64_t cappedSum(int64_t a, int64_t b) { return smaller(a + b, kCeiling); }
int64_t cappedProduct(int64_t a, int64_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kCeiling / b ? kCeiling : smaller(a * b, kCeiling);
}

Linear plus(const Linear& a, const Linear& b) {
    return Linear{cappedSum(a.fixed, b.fixed), cappedSum(a.perByte, b.perByte)};
}

Linear larger(const Linear& a, const Linear& b) {
    return Linear{larger(a.fixed, b.fixed), larger(a.perByte, b.perByte)};
}

// False when the product would grow with the square of the text.
bool times(const Linear& a, const Linear& b, Linear* out) {
    if (a.perByte != 0 && b.perByte != 0) return false;
    *out = Linear{cappedProduct(a.fixed, b.fixed),
                  cappedSum(cappedProduct(a.fixed, b.perByte), cappedProduct(a.perByte, b.fixed))};
    return true;
}

Linear fixed(int64_t value) { return Linear{value, 0}; }

// Byte widths of the constructs before the required literal, the budget
// units an attempt may hold while it passes them, and the work of trying
// them: `paths` is how many ways they can end (each of which tries what
// follows), `steps` how many steps trying all of them takes.
struct Width {
    int64_t least;
    int64_t most;
    Linear cost;
    Linear steps;
    Linear paths;

    bool growsWithText() const { return cost.perByte != 0 || steps.perByte != 0 || paths.perByte != 0; }
};

inline const Width kEmptyWidth{0, 0, fixed(0), fixed(0), fixed(1)};

// What follows `a` is tried once per way `a` can end.
bool then(const Width& a, const Width& b, Width* out) {
    Linear steps, paths;
    if (!times(a.paths, b.steps, &steps) || !times(a.paths, b.paths, &paths)) return false;
    const bool unbounded = a.most == kUnboundedWidth || b.most == kUnboundedWidth;
    *out = Width{a.least + b.least, unbounded ? kUnboundedWidth : a.most + b.most, plus(a.cost, b.cost),
                 plus(a.steps, steps), paths};
    return true;
}

struct RequiredByteFinder {
    const OlkRegexNode* nodes;
    uint32_t options;
    bool unboundedRepeat;  // a repeat of one character may have no bound

    // A class that only single-byte characters can match, case kept.
    bool singleByteClass(int32_t i) const {
        return !(options & kOptIgnoreCase) && classTakesSingleBytes(nodes, i);
    }

    // Width of one element of the construct at i; false when not bounded.
    bool elementWidth(int32_t i, Width* w, int depth) const {
        const OlkRegexNode& node = nodes[i];
        const Linear steps = fixed(kStepsPerLeadingConstruct);
        const Linear one = fixed(1);
        switch (node.kind) {
            case NodeChar: *w = {1, 1, fixed(kUnitsPerConstruct + 1), steps, one}; return true;
            case NodeString: *w = {node.extent, node.extent, fixed(kUnitsPerConstruct + 1), steps, one}; return true;
            case NodeAssert:
                *w = {0, 0, fixed(kUnitsPerConstruct), steps, one};
                return node.value != kAssertLeadingWildcard;
            case NodeShorthand:
                *w = {1, 1, fixed(kUnitsPerConstruct + 1), steps, one};
                return node.value == 'd' || node.value == 'w' || node.value == 's';
            case NodeClass: *w = {1, 1, fixed(kUnitsPerConstruct + 1), steps, one}; return singleByteClass(i);
            case NodeGroup:
            case NodeCapture: return depth < kMaxGroupNesting && groupWidth(i, w, depth + 1);
            default: return false;
        }
    }

    // A repeat of one character without a bound takes up to n bytes, holds a
    // unit per byte, counts them and gives each back, and can end n + 1 ways.
    bool unboundedWidth(int32_t i, const Width& element, int64_t least, Width* w) const {
        if (!unboundedRepeat || nodes[i].kind == NodeGroup || nodes[i].kind == NodeCapture || element.most != 1)
            return false;
        *w = {least, kUnboundedWidth, Linear{kUnitsPerConstruct, 1},
              Linear{0, element.steps.fixed + kStepsPerRunByte}, Linear{1, 1}};
        return true;
    }

    // A repeated atom may hold a unit per byte it takes (a class run nests
    // that deep); every iteration of a repeated group nests its whole cost.
    // A repeat of k iterations at most can end in k + 1 ways; a group's
    // iterations multiply the ways of its body.
    bool constructWidth(int32_t i, int32_t end, Width* w, int depth) const {
        if (!elementWidth(i, w, depth)) return false;
        const OlkRegexNode* repeat = repeatOf(nodes, i, end);
        if (repeat == nullptr) return w->most <= kWidthLimit * kWidthLimit;
        const int64_t least = repeatMinimum(*repeat);
        const int64_t most = repeatMaximum(*repeat);
        if (most > kWidthLimit) return unboundedWidth(i, *w, least, w);
        if (w->growsWithText() || w->most == kUnboundedWidth) return false;
        const bool group = nodes[i].kind == NodeGroup || nodes[i].kind == NodeCapture;
        int64_t exactly = 1;  // ways to end after exactly k iterations
        int64_t paths = 1;
        int64_t steps = 0;
        for (int64_t k = 0; k < most && paths < kCeiling; ++k) {
            steps = cappedSum(steps, cappedProduct(exactly, w->steps.fixed + kStepsPerRunByte));
            exactly = cappedProduct(exactly, w->paths.fixed);
            paths = cappedSum(paths, exactly);
        }
        const int64_t cost = group ? w->cost.fixed * most : kUnitsPerConstruct + w->most * most;
        *w = {w->least * least, w->most * most, fixed(cost), fixed(steps), fixed(paths)};
        return w->most <= kWidthLimit * kWidthLimit;
    }

    bool sequenceWidth(int32_t start, int32_t end, Width* total, int depth) const {
        *total = kEmptyWidth;
        for (const Construct c : Constructs(nodes, start, end)) {
            Width w = kEmptyWidth;
            if (!constructWidth(c.index, end, &w, depth) || !then(*total, w, total)) return false;
        }
        return true;
    }

    bool groupWidth(int32_t open, Width* w, int depth) const {
        bool first = true;
        Linear steps = fixed(kStepsPerGroup);
        Linear paths = fixed(0);
        for (const Alternative a : Alternatives::ofGroup(nodes, open)) {
            if (!a.last && alternativeOptions(nodes[a.end]) != options) return false;
            Width alternative = kEmptyWidth;
            if (!sequenceWidth(a.begin, a.end, &alternative, depth)) return false;
            *w = first ? alternative
                       : Width{smaller(alternative.least, w->least), larger(alternative.most, w->most),
                               larger(alternative.cost, w->cost), fixed(0), fixed(0)};
            steps = plus(steps, plus(fixed(kStepsPerAlternative), alternative.steps));
            paths = plus(paths, alternative.paths);
            first = false;
        }
        w->cost = plus(w->cost, fixed(kUnitsPerGroup));
        w->steps = steps;
        w->paths = paths;
        return true;
    }

    bool singleAlternative(int32_t open) const { return !Alternatives::ofGroup(nodes, open).several(); }

    void found(int32_t i, const Width& offset, RequiredByte* out) const {
        Linear checks;
        times(offset.paths, fixed(kStepsPerLeadingConstruct), &checks);
        out->node = i;
        out->byte = firstLiteralByte(nodes[i]);
        out->minOffset = static_cast<int32_t>(smaller(offset.least, kUnboundedOffset));
        out->maxOffset = static_cast<int32_t>(smaller(offset.most, kUnboundedOffset));
        out->pathCost = plus(offset.cost, fixed(kUnitsPerConstruct));
        out->failSteps = plus(plus(fixed(kStepsPerAttempt), offset.steps), checks);
    }

    // Walks the sequence: the first literal that must match gives the byte;
    // a group that must match and has one alternative is entered for its
    // first pass.
    bool find(int32_t start, int32_t end, Width offset, RequiredByte* out, int depth) const {
        for (const Construct c : Constructs(nodes, start, end)) {
            const int32_t i = c.index;
            const OlkRegexNode& node = nodes[i];
            const bool mandatory = !mayBeSkipped(nodes, i, end);
            if (isLiteralNode(node) && mandatory && !(options & kOptIgnoreCase)) {
                found(i, offset, out);
                return true;
            }
            const Width inGroup{offset.least, offset.most, plus(offset.cost, fixed(kUnitsPerGroup)),
                                plus(offset.steps, fixed(kStepsPerGroup)), offset.paths};
            if ((node.kind == NodeGroup || node.kind == NodeCapture) && mandatory && depth < kMaxGroupNesting &&
                singleAlternative(i) && find(i + 1, groupEndIndex(node, i), inGroup, out, depth + 1))
                return true;
            Width w = kEmptyWidth;
            if (!constructWidth(i, end, &w, depth) || !then(offset, w, &offset)) return false;
        }
        return false;
    }
};

bool findLiteral(const OlkRegexNode* nodes, int32_t nodeCount, uint32_t options, bool unboundedRepeat,
                 RequiredByte* out) {
    *out = RequiredByte{};
    if (hasTopLevelAlternatives(nodes, nodeCount)) return false;
    const RequiredByteFinder finder{nodes, options, unboundedRepeat};
    return finder.find(0, nodeCount, kEmptyWidth, out, 0);
}

}  // namespace

bool findRequiredByte(const OlkRegexNode* nodes, int32_t nodeCount, uint32_t options, RequiredByte* out) {
    return findLiteral(nodes, nodeCount, options, false, out);
}

bool findNeedle(const OlkRegexNode* nodes, int32_t nodeCount, uint32_t options, RequiredByte* out) {
    return findLiteral(nodes, nodeCount, options, true, out) && out->maxOffset == kUnboundedOffset;
}

}  // namespace olk
