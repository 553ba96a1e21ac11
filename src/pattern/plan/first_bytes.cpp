#include "pattern/plan/first_bytes.h"

#include "pattern/matcher/char_tests.h"
#include "pattern/plan/program_facts.h"
#include "pattern/plan/skip_bounds.h"

namespace olk {
namespace {

// A path dearer than half the margin leaves the first bytes unknown.
inline constexpr int32_t kLeadingPathLimit = kBudgetMargin / 2;

enum class Lead { Determined, Nullable, Unknown };

// The result of one sequence or construct: whether it must consume, and the
// steps a failing attempt may spend in it.
struct Walk {
    Lead lead;
    int64_t steps;
};

struct FirstSetBuilder {
    const RegexNode* nodes;
    MatchContext ctx;  // nodes and options for the class test
    ByteBitmap* set;

    void addLiteralByte(uint8_t value, uint32_t options) {
        set->add(value);
        if (!(options & kOptIgnoreCase)) return;
        for (int b = 0; b < 256; ++b)
            if (sameByteCaseBlind(static_cast<uint8_t>(b), value)) set->add(b);
    }

    void addShorthand(int32_t shorthand, uint32_t options) {
        const ByteTest test = selectShorthandTest(shorthand, options);
        for (int b = 0; b < 256; ++b)
            if (test(static_cast<uint8_t>(b)) >= 0) set->add(b);
    }

    // Bytes below 0xC0 read as one character, so the class test on that byte
    // alone is exact; a lead byte of a longer sequence is admitted when the
    // class may take such a character.
    void addClass(int32_t classIndex, uint32_t options) {
        ctx.options = options;
        // A case-blind class may take a longer character by its fold.
        const bool longCharacters = (options & kOptIgnoreCase) || !classTakesSingleBytes(nodes, classIndex);
        for (int b = 0; b < 256; ++b) {
            const uint8_t byte = static_cast<uint8_t>(b);
            int32_t taken = 0;
            if ((b >= 0xC0 && longCharacters) || testClassItems(&byte, 1, &ctx, classIndex, &taken) >= 0) set->add(b);
        }
    }

    // ASCII is one character and a byte 0x80..0xBF is read alone (a property
    // test sees it as that code point, a code-point literal never matches
    // it), so those tests are exact; longer sequences are always admitted.
    void addCodePointTest(const RegexNode& node, uint32_t options) {
        const bool ignoreCase = (options & kOptIgnoreCase) != 0;
        const int lastTested = node.kind == NodeCodePoint ? 0x7F : 0xBF;
        for (int b = 0; b < 256; ++b)
            if (b >= 0xC0 || (b <= lastTested && testCodePointItem(b, &node, ignoreCase) >= 0)) set->add(b);
    }

    Walk group(int32_t open, uint32_t options, int32_t cost) {
        bool nullable = false;
        int64_t steps = 0;
        uint32_t alternativeStart = options;
        for (const Alternative a : Alternatives::ofGroup(nodes, open)) {
            const Walk alternative = sequence(a.begin, a.end, alternativeStart, cost + kUnitsPerGroup);
            if (alternative.lead == Lead::Unknown) return alternative;
            nullable |= alternative.lead == Lead::Nullable;
            steps += kStepsPerAlternative + alternative.steps;
            if (!a.last) alternativeStart = alternativeOptions(nodes[a.end]);
        }
        return Walk{nullable ? Lead::Nullable : Lead::Determined, kStepsPerGroup + kGroupRetryFactor * steps};
    }

    // One construct at i: Determined when it must consume, Nullable when it
    // may match empty (its bytes are added either way).
    Walk construct(int32_t i, int32_t end, uint32_t options, int32_t cost) {
        const RegexNode& node = nodes[i];
        Walk own{Lead::Determined, kStepsPerLeadingConstruct};
        switch (node.kind) {
            case NodeChar: addLiteralByte(static_cast<uint8_t>(node.value), options); break;
            case NodeString: addLiteralByte(node.data[0], options); break;
            case NodeShorthand: addShorthand(node.value, options); break;
            case NodeClass: addClass(i, options); break;
            case NodeCodePoint:
            case NodeCategory:
            case NodeCodeRange:
            case NodeRangeList: addCodePointTest(node, options); break;
            case NodeAssert:
                if (node.value == 'G') return Walk{Lead::Unknown, 0};
                return Walk{Lead::Nullable, kStepsPerLeadingConstruct};
            case NodeGroup:
            case NodeCapture:
                own = group(i, options, cost);
                if (own.lead == Lead::Unknown) return own;
                break;
            default: return Walk{Lead::Unknown, 0};
        }
        if (mayBeSkipped(nodes, i, end)) own.lead = Lead::Nullable;
        return own;
    }

    // `cost` is what the path into this sequence holds already: a skipped
    // position must fail before its attempt could have run out of budget.
    Walk sequence(int32_t start, int32_t end, uint32_t options, int32_t cost) {
        int64_t steps = 0;
        for (const Construct c : Constructs(nodes, start, end)) {
            cost += kUnitsPerConstruct;
            if (cost > kLeadingPathLimit) return Walk{Lead::Unknown, 0};
            const Walk first = construct(c.index, end, options, cost);
            steps += first.steps;
            if (first.lead != Lead::Nullable) return Walk{first.lead, steps};
        }
        return Walk{Lead::Nullable, steps};
    }

    // Every top-level alternative must begin with a consuming construct.
    bool program(int32_t nodeCount, uint32_t options, int64_t* steps) {
        uint32_t alternativeStart = options;
        *steps = kStepsPerAttempt;
        for (const Alternative a : Alternatives::ofProgram(nodes, nodeCount)) {
            const Walk alternative = sequence(a.begin, a.end, alternativeStart, 0);
            if (alternative.lead != Lead::Determined) return false;
            *steps += kStepsPerAlternative + alternative.steps;
            if (!a.last) alternativeStart = alternativeOptions(nodes[a.end]);
        }
        return true;
    }
};

}  // namespace

bool findFirstBytes(const RegexNode* nodes, int32_t nodeCount, uint32_t options, FirstBytes* out) {
    *out = FirstBytes{};
    FirstSetBuilder builder{nodes, MatchContext{}, &out->set};
    builder.ctx.nodes = nodes;
    builder.ctx.nodeCount = nodeCount;
    builder.ctx.endIndex = nodeCount;
    return builder.program(nodeCount, options, &out->failSteps);
}

}  // namespace olk
