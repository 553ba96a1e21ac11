#include "pattern/plan/required_byte.h"

#include "pattern/plan/program_facts.h"
#include "pattern/plan/skip_bounds.h"

namespace olk {
namespace {

inline constexpr int kMaxGroupNesting = 8;
inline constexpr int64_t kWidthLimit = 64;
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

// The way from a match's start past the constructs before the required
// literal: their byte widths, the budget units an attempt may hold while it
// passes them, and the work of trying them: `paths` is how many ways they
// can end (each of which tries what follows), `steps` how many steps trying
// all of them takes.
struct Approach {
    Width bytes;
    Linear cost;
    Linear steps;
    Linear paths;

    bool growsWithText() const { return cost.perByte != 0 || steps.perByte != 0 || paths.perByte != 0; }
};

inline const Approach kNoApproach{kEmptyWidth, fixed(0), fixed(0), fixed(1)};

// What follows `a` is tried once per way `a` can end.
bool then(const Approach& a, const Approach& b, Approach* out) {
    Linear steps, paths;
    if (!times(a.paths, b.steps, &steps) || !times(a.paths, b.paths, &paths)) return false;
    *out = Approach{followedBy(a.bytes, b.bytes), plus(a.cost, b.cost), plus(a.steps, steps), paths};
    return true;
}

struct RequiredByteFinder {
    const RegexNode* nodes;
    uint32_t options;
    bool unboundedRepeat;  // a repeat of one character may have no bound

    // One element of the construct at i; false when it is not one the way
    // can be told for: a group of one alternative (entered up to a depth),
    // or a literal, shorthand, class or assertion of one fixed byte width
    // (the leading-wildcard marker starts the line-start plan instead).
    bool elementWidth(int32_t i, Approach* w, int depth) const {
        const RegexNode& node = nodes[i];
        switch (node.kind) {
            case NodeGroup:
            case NodeCapture: return depth < kMaxGroupNesting && groupWidth(i, w, depth + 1);
            case NodeAssert:
                if (node.value == kAssertLeadingWildcard) return false;
                break;
            case NodeChar:
            case NodeString:
            case NodeShorthand:
            case NodeClass: break;
            default: return false;
        }
        Width bytes;
        if (!elementBytes(nodes, i, options, &bytes) || !bytes.isFixed()) return false;
        // A consuming element holds one unit more: its step's continuation.
        const int32_t units = kUnitsPerConstruct + (consumes(node.kind) ? 1 : 0);
        *w = Approach{bytes, fixed(units), fixed(kStepsPerLeadingConstruct), fixed(1)};
        return true;
    }

    // A repeat of one character without a bound takes up to n bytes, holds a
    // unit per byte, counts them and gives each back, and can end n + 1 ways.
    bool unboundedWidth(int32_t i, const Approach& element, int64_t least, Approach* w) const {
        if (!unboundedRepeat || nodes[i].kind == NodeGroup || nodes[i].kind == NodeCapture || element.bytes.most != 1)
            return false;
        *w = Approach{Width{least, kUnboundedWidth}, Linear{kUnitsPerConstruct, 1},
                      Linear{0, element.steps.fixed + kStepsPerRunByte}, Linear{1, 1}};
        return true;
    }

    // A repeated atom may hold a unit per byte it takes (a class run nests
    // that deep); every iteration of a repeated group nests its whole cost.
    // A repeat of k iterations at most can end in k + 1 ways; a group's
    // iterations multiply the ways of its body.
    bool constructWidth(int32_t i, int32_t end, Approach* w, int depth) const {
        if (!elementWidth(i, w, depth)) return false;
        const RegexNode* repeat = repeatOf(nodes, i, end);
        if (repeat == nullptr) return w->bytes.most <= kWidthLimit * kWidthLimit;
        const int64_t least = repeatMinimum(*repeat);
        const int64_t most = repeatMaximum(*repeat);
        if (most > kWidthLimit) return unboundedWidth(i, *w, least, w);
        if (w->growsWithText() || w->bytes.most == kUnboundedWidth) return false;
        const bool group = nodes[i].kind == NodeGroup || nodes[i].kind == NodeCapture;
        int64_t exactly = 1;  // ways to end after exactly k iterations
        int64_t paths = 1;
        int64_t steps = 0;
        for (int64_t k = 0; k < most && paths < kCeiling; ++k) {
            steps = cappedSum(steps, cappedProduct(exactly, w->steps.fixed + kStepsPerRunByte));
            exactly = cappedProduct(exactly, w->paths.fixed);
            paths = cappedSum(paths, exactly);
        }
        const int64_t cost = group ? w->cost.fixed * most : kUnitsPerConstruct + w->bytes.most * most;
        *w = Approach{repeated(w->bytes, least, most), fixed(cost), fixed(steps), fixed(paths)};
        return w->bytes.most <= kWidthLimit * kWidthLimit;
    }

    bool sequenceWidth(int32_t start, int32_t end, Approach* total, int depth) const {
        *total = kNoApproach;
        for (const Construct c : Constructs(nodes, start, end)) {
            Approach w = kNoApproach;
            if (!constructWidth(c.index, end, &w, depth) || !then(*total, w, total)) return false;
        }
        return true;
    }

    bool groupWidth(int32_t open, Approach* w, int depth) const {
        bool first = true;
        Linear steps = fixed(kStepsPerGroup);
        Linear paths = fixed(0);
        for (const Alternative a : Alternatives::ofGroup(nodes, open)) {
            if (!a.last && alternativeOptions(nodes[a.end]) != options) return false;
            Approach alternative = kNoApproach;
            if (!sequenceWidth(a.begin, a.end, &alternative, depth)) return false;
            *w = first ? alternative
                       : Approach{eitherOf(alternative.bytes, w->bytes), larger(alternative.cost, w->cost), fixed(0),
                                  fixed(0)};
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

    void found(int32_t i, const Approach& offset, RequiredByte* out) const {
        Linear checks;
        times(offset.paths, fixed(kStepsPerLeadingConstruct), &checks);
        out->node = i;
        out->byte = firstLiteralByte(nodes[i]);
        out->minOffset = static_cast<int32_t>(smaller(offset.bytes.least, kUnboundedOffset));
        out->maxOffset = static_cast<int32_t>(smaller(offset.bytes.most, kUnboundedOffset));
        out->pathCost = plus(offset.cost, fixed(kUnitsPerConstruct));
        out->failSteps = plus(plus(fixed(kStepsPerAttempt), offset.steps), checks);
    }

    // Walks the sequence: the first literal that must match gives the byte;
    // a group that must match and has one alternative is entered for its
    // first pass.
    bool find(int32_t start, int32_t end, Approach offset, RequiredByte* out, int depth) const {
        for (const Construct c : Constructs(nodes, start, end)) {
            const int32_t i = c.index;
            const RegexNode& node = nodes[i];
            const bool mandatory = !mayBeSkipped(nodes, i, end);
            if (isLiteralNode(node) && mandatory && !(options & kOptIgnoreCase)) {
                found(i, offset, out);
                return true;
            }
            const Approach inGroup{offset.bytes, plus(offset.cost, fixed(kUnitsPerGroup)),
                                   plus(offset.steps, fixed(kStepsPerGroup)), offset.paths};
            if ((node.kind == NodeGroup || node.kind == NodeCapture) && mandatory && depth < kMaxGroupNesting &&
                singleAlternative(i) && find(i + 1, groupEndIndex(node, i), inGroup, out, depth + 1))
                return true;
            Approach w = kNoApproach;
            if (!constructWidth(i, end, &w, depth) || !then(offset, w, &offset)) return false;
        }
        return false;
    }
};

bool findLiteral(const RegexNode* nodes, int32_t nodeCount, uint32_t options, bool unboundedRepeat,
                 RequiredByte* out) {
    *out = RequiredByte{};
    if (hasTopLevelAlternatives(nodes, nodeCount)) return false;
    const RequiredByteFinder finder{nodes, options, unboundedRepeat};
    return finder.find(0, nodeCount, kNoApproach, out, 0);
}

}  // namespace

bool findRequiredByte(const RegexNode* nodes, int32_t nodeCount, uint32_t options, RequiredByte* out) {
    return findLiteral(nodes, nodeCount, options, false, out);
}

bool findNeedle(const RegexNode* nodes, int32_t nodeCount, uint32_t options, RequiredByte* out) {
    return findLiteral(nodes, nodeCount, options, true, out) && out->maxOffset == kUnboundedOffset;
}

}  // namespace olk
