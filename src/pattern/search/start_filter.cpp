#include "pattern/search/start_filter.h"

#include <cstring>

#include "pattern/matcher/char_tests.h"
#include "exports.h"
#include "pattern/pattern_state.h"

namespace olk {
namespace {

// Below this budget a failing first construct might itself run out of
// budget, which the attempt loop would report; so the filter stays off.
inline constexpr int32_t kBudgetMargin = 64;
inline constexpr int kMaxGroupNesting = 8;
// Budget units a failing attempt may hold per construct it passes on its
// way to the first consuming one (the construct and its continuation), and
// per group it enters (start, body and end steps), measured generously.
// A path dearer than half the margin leaves the first bytes unknown.
inline constexpr int32_t kUnitsPerConstruct = 2;
inline constexpr int32_t kUnitsPerGroup = 4;
inline constexpr int32_t kLeadingPathLimit = kBudgetMargin / 2;
// Longest run of class bytes skipped unseen, so a skipped attempt is never
// one that could have gone deep enough to meet the stack floor.
inline constexpr int64_t kLongestSkippedRun = 256;

enum class FirstBytes { Determined, Nullable, Unknown };

struct FirstSetBuilder {
    const OlkRegexNode* nodes;
    OlkMatchContext* ctx;  // options and nodes for the class test
    StartFilter* filter;

    void add(int b) { filter->bytes[b >> 6] |= uint64_t{1} << (b & 63); }

    void addLiteralByte(uint8_t value, uint32_t options) {
        add(value);
        if (!(options & kOptIgnoreCase)) return;
        for (int b = 0; b < 256; ++b)
            if (sameByteCaseBlind(static_cast<uint8_t>(b), value)) add(b);
    }

    void addShorthand(int32_t shorthand, uint32_t options) {
        const ByteTest test = selectShorthandTest(shorthand, options);
        for (int b = 0; b < 256; ++b)
            if (test(static_cast<uint8_t>(b)) >= 0) add(b);
    }

    // Bytes below 0xC0 read as one character, so the class test on that byte
    // alone is exact; a lead byte of a longer sequence is always admitted.
    void addClass(int32_t classIndex, uint32_t options) {
        const uint32_t saved = ctx->options;
        ctx->options = options;
        for (int b = 0; b < 256; ++b) {
            const uint8_t byte = static_cast<uint8_t>(b);
            int32_t taken = 0;
            if (b >= 0xC0 || testClassItems(&byte, 1, ctx, classIndex, &taken) >= 0) add(b);
        }
        ctx->options = saved;
    }

    // ASCII is one character and a byte 0x80..0xBF is read alone (a property
    // test sees it as that code point, a code-point literal never matches
    // it), so those tests are exact; longer sequences are always admitted.
    void addCodePointTest(const OlkRegexNode& node, uint32_t options) {
        const bool ignoreCase = (options & kOptIgnoreCase) != 0;
        const int lastTested = node.kind == NodeCodePoint ? 0x7F : 0xBF;
        for (int b = 0; b < 256; ++b)
            if (b >= 0xC0 || (b <= lastTested && testCodePointItem(b, &node, ignoreCase) >= 0)) add(b);
    }

    bool optionalAt(int32_t repeatIndex, int32_t end) const {
        return repeatIndex < end && isRepeatKind(nodes[repeatIndex].kind) && nodes[repeatIndex].value < 1;
    }

    FirstBytes group(int32_t open, uint32_t options, int32_t cost) {
        const OlkRegexNode& node = nodes[open];
        const int32_t bodyEnd = open + 1 + node.extent;
        bool nullable = false;
        int32_t start = open + 1;
        uint32_t alternativeOptions = options;
        for (int32_t i = start; i <= bodyEnd; ++i) {
            if (i < bodyEnd && !(nodes[i].kind == NodeAlternate && nodes[i].value == node.value)) {
                i = stepOverConstruct(nodes, i, bodyEnd) - 1;
                continue;
            }
            const FirstBytes alternative = sequence(start, i, alternativeOptions, cost + kUnitsPerGroup);
            if (alternative == FirstBytes::Unknown) return alternative;
            nullable |= alternative == FirstBytes::Nullable;
            if (i < bodyEnd) alternativeOptions = static_cast<uint32_t>(nodes[i].extent);
            start = i + 1;
        }
        return nullable ? FirstBytes::Nullable : FirstBytes::Determined;
    }

    // One construct at i: Determined when it must consume, Nullable when it
    // may match empty (its bytes are added either way).
    FirstBytes construct(int32_t i, int32_t end, uint32_t options, int32_t cost) {
        const OlkRegexNode& node = nodes[i];
        FirstBytes own = FirstBytes::Determined;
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
                if (node.value == 'G') return FirstBytes::Unknown;
                return FirstBytes::Nullable;
            case NodeGroup:
            case NodeCapture:
                own = group(i, options, cost);
                if (own == FirstBytes::Unknown) return own;
                break;
            default: return FirstBytes::Unknown;
        }
        const int32_t repeatIndex = i + constructSpan(nodes, i);
        return optionalAt(repeatIndex, end) ? FirstBytes::Nullable : own;
    }

    // `cost` is what the path into this sequence holds already: a skipped
    // position must fail before its attempt could have run out of budget.
    FirstBytes sequence(int32_t start, int32_t end, uint32_t options, int32_t cost) {
        for (int32_t i = start; i < end; i = stepOverConstruct(nodes, i, end)) {
            cost += kUnitsPerConstruct;
            if (cost > kLeadingPathLimit) return FirstBytes::Unknown;
            const FirstBytes first = construct(i, end, options, cost);
            if (first != FirstBytes::Nullable) return first;
        }
        return FirstBytes::Nullable;
    }

    // Every top-level alternative must begin with a consuming construct.
    bool program(int32_t nodeCount, uint32_t options) {
        int32_t start = 0;
        uint32_t alternativeOptions = options;
        for (int32_t i = 0; i <= nodeCount; ++i) {
            if (i < nodeCount && !(nodes[i].kind == NodeAlternate && nodes[i].value == 0)) {
                i = stepOverConstruct(nodes, i, nodeCount) - 1;
                continue;
            }
            if (sequence(start, i, alternativeOptions, 0) != FirstBytes::Determined) return false;
            if (i < nodeCount) alternativeOptions = static_cast<uint32_t>(nodes[i].extent);
            start = i + 1;
        }
        return true;
    }
};

bool hasContinuationBytes(const StartFilter& filter) {
    for (int b = 0x80; b < 0xC0; ++b)
        if (filter.has(static_cast<uint8_t>(b))) return true;
    return false;
}

// A case-sensitive literal that every match begins with is found with the
// substring search instead of the byte set.
void preferLeadingLiteral(const OlkPatternState* state, StartFilter* filter) {
    const OlkRegexNode* nodes = state->nodes();
    const int32_t nodeCount = state->header.nodeCount;
    if ((state->header.options & kOptIgnoreCase) || !isLiteralNode(nodes[0])) return;
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes[i].kind == NodeAlternate && nodes[i].value == 0) return;
    if (nodeCount > 1 && isRepeatKind(nodes[1].kind) && nodes[1].value < 1) return;
    literalBytes(nodes[0], &filter->firstLiteral);
    if (filter->firstLiteral.length == 1) filter->firstLiteral.single = static_cast<uint8_t>(nodes[0].value);
    filter->literal = true;
}

// Whether the atom at i carries a repeat of minimum 0.
bool mayBeSkipped(const OlkRegexNode* nodes, int32_t nodeCount, int32_t i) {
    const int32_t repeat = i + constructSpan(nodes, i);
    return repeat < nodeCount && isRepeatKind(nodes[repeat].kind) && nodes[repeat].value < 1;
}

// A byte below 0x80 is one character, so the filter's bitmap tells exactly
// whether the class takes it.
bool definitelyOutsideRun(const StartFilter& filter, uint8_t b) { return b < 0x80 && !filter.has(b); }

void prepareRunSkipping(const OlkPatternState* state, StartFilter* filter) {
    const OlkRegexNode* nodes = state->nodes();
    const int32_t nodeCount = state->header.nodeCount;
    if (state->header.options & kOptIgnoreCase) return;
    if (nodes[0].kind != NodeClass && nodes[0].kind != NodeShorthand) return;
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes[i].kind == NodeAlternate && nodes[i].value == 0) return;
    const int32_t repeat = constructSpan(nodes, 0);
    if (repeat >= nodeCount || nodes[repeat].kind != NodeGreedyRepeat || nodes[repeat].value < 1) return;
    const int32_t next = repeat + 1;
    if (next >= nodeCount || !isLiteralNode(nodes[next]) || mayBeSkipped(nodes, nodeCount, next)) return;
    literalBytes(nodes[next], &filter->runLiteral);
    filter->skipRuns = true;
}

bool allWordBytes(const StartFilter& filter) {
    for (int b = 0; b < 256; ++b)
        if (filter.has(static_cast<uint8_t>(b)) && testWordByte(static_cast<uint8_t>(b)) < 0) return false;
    return true;
}

void prepareWordStarts(const OlkPatternState* state, StartFilter* filter) {
    const OlkRegexNode& first = state->nodes()[0];
    const int32_t nodeCount = state->header.nodeCount;
    if (first.kind != NodeAssert || first.value != 'b' || (nodeCount > 1 && isRepeatKind(state->nodes()[1].kind)))
        return;
    for (int32_t i = 0; i < nodeCount; ++i)
        if (state->nodes()[i].kind == NodeAlternate && state->nodes()[i].value == 0) return;
    filter->wordStarts = allWordBytes(*filter);
}

// Byte widths of the constructs before a program's first required literal,
// and the budget units an attempt may hold while it passes them.
struct Width {
    int64_t least;
    int64_t most;
    int64_t cost;
};

inline constexpr int64_t kWidthLimit = 64;

int64_t smallerCost(int64_t a, int64_t b) { return a < b ? a : b; }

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
        switch (node.kind) {
            case NodeChar: *w = {1, 1, kUnitsPerConstruct + 1}; return true;
            case NodeString: *w = {node.extent, node.extent, kUnitsPerConstruct + 1}; return true;
            case NodeAssert: *w = {0, 0, kUnitsPerConstruct}; return node.value != 0x80;
            case NodeShorthand:
                *w = {1, 1, kUnitsPerConstruct + 1};
                return node.value == 'd' || node.value == 'w' || node.value == 's';
            case NodeClass: *w = {1, 1, kUnitsPerConstruct + 1}; return singleByteClass(i);
            case NodeGroup:
            case NodeCapture: return depth < kMaxGroupNesting && groupWidth(i, w, depth + 1);
            default: return false;
        }
    }

    // A repeated atom may hold a unit per byte it takes (a class run nests
    // that deep); every iteration of a repeated group nests its whole cost.
    bool constructWidth(int32_t i, int32_t end, Width* w, int depth) const {
        if (!elementWidth(i, w, depth)) return false;
        const int32_t repeat = i + constructSpan(nodes, i);
        if (repeat < end && isRepeatKind(nodes[repeat].kind)) {
            if (nodes[repeat].extent > kWidthLimit) return false;
            const int64_t most = w->most * nodes[repeat].extent;
            const bool group = nodes[i].kind == NodeGroup || nodes[i].kind == NodeCapture;
            *w = {w->least * nodes[repeat].value, most,
                  group ? w->cost * nodes[repeat].extent : kUnitsPerConstruct + most};
        }
        return w->most <= kWidthLimit * kWidthLimit;
    }

    bool sequenceWidth(int32_t start, int32_t end, Width* total, int depth) const {
        *total = {0, 0, 0};
        for (int32_t i = start; i < end; i = stepOverConstruct(nodes, i, end)) {
            Width w{0, 0, 0};
            if (!constructWidth(i, end, &w, depth)) return false;
            *total = {total->least + w.least, total->most + w.most, total->cost + w.cost};
        }
        return true;
    }

    bool groupWidth(int32_t open, Width* w, int depth) const {
        const OlkRegexNode& node = nodes[open];
        const int32_t bodyEnd = open + 1 + node.extent;
        bool first = true;
        int32_t start = open + 1;
        for (int32_t i = start; i <= bodyEnd; ++i) {
            if (i < bodyEnd && !(nodes[i].kind == NodeAlternate && nodes[i].value == node.value)) {
                i = stepOverConstruct(nodes, i, bodyEnd) - 1;
                continue;
            }
            if (i < bodyEnd && static_cast<uint32_t>(nodes[i].extent) != options) return false;
            Width alternative{0, 0, 0};
            if (!sequenceWidth(start, i, &alternative, depth)) return false;
            *w = first ? alternative
                       : Width{alternative.least < w->least ? alternative.least : w->least,
                               alternative.most > w->most ? alternative.most : w->most,
                               alternative.cost > w->cost ? alternative.cost : w->cost};
            first = false;
            start = i + 1;
        }
        w->cost += kUnitsPerGroup;
        return true;
    }

    // Walks the sequence: the first literal that must match gives the byte;
    // a group that must match and has one alternative is entered for its
    // first pass.
    bool find(int32_t start, int32_t end, Width offset, StartFilter* filter, int depth) const {
        for (int32_t i = start; i < end; i = stepOverConstruct(nodes, i, end)) {
            const OlkRegexNode& node = nodes[i];
            const int32_t repeat = i + constructSpan(nodes, i);
            const bool repeated = repeat < end && isRepeatKind(nodes[repeat].kind);
            const bool mandatory = !repeated || nodes[repeat].value >= 1;
            if (isLiteralNode(node) && mandatory && !(options & kOptIgnoreCase)) {
                filter->requiredByte = node.kind == NodeChar ? static_cast<uint8_t>(node.value) : node.data[0];
                filter->requiredMinOffset = static_cast<int32_t>(offset.least);
                filter->requiredMaxOffset = static_cast<int32_t>(offset.most);
                filter->requiredPathCost = offset.cost + kUnitsPerConstruct;
                return filter->hasRequiredByte = true;
            }
            const Width inGroup{offset.least, offset.most, offset.cost + kUnitsPerGroup};
            if ((node.kind == NodeGroup || node.kind == NodeCapture) && mandatory && depth < kMaxGroupNesting &&
                singleAlternative(i) && find(i + 1, i + 1 + node.extent, inGroup, filter, depth + 1))
                return true;
            Width w{0, 0, 0};
            if (!constructWidth(i, end, &w, depth)) return false;
            offset = {offset.least + w.least, offset.most + w.most, offset.cost + w.cost};
        }
        return false;
    }

    bool singleAlternative(int32_t open) const {
        for (int32_t i = open + 1; i < open + 1 + nodes[open].extent; i = stepOverConstruct(nodes, i, open + 1 + nodes[open].extent))
            if (nodes[i].kind == NodeAlternate) return false;
        return true;
    }
};

// Only worth a look when matching cannot begin at the literal itself, and
// only when an attempt at a position it skips could not have run out of
// budget (or gone deep enough to meet the stack floor) before failing.
void prepareRequiredByte(const OlkPatternState* state, StartFilter* filter) {
    const OlkRegexNode* nodes = state->nodes();
    const int32_t nodeCount = state->header.nodeCount;
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes[i].kind == NodeAlternate && nodes[i].value == 0) return;
    const RequiredByteFinder finder{nodes, static_cast<uint32_t>(state->header.options)};
    const bool found = finder.find(0, nodeCount, Width{0, 0, 0}, filter, 0);
    const int64_t affordable = smallerCost(filter->budget - kBudgetMargin, kLongestSkippedRun);
    if (!found || filter->requiredMaxOffset < 1 || filter->requiredPathCost > affordable)
        filter->hasRequiredByte = false;
}

// Node 0 is the marker, node 1 "." (not matching a newline) under a repeat
// of minimum 0, node 3 a literal: every match holds that literal on the line
// it starts on.
void prepareLineStarts(const OlkPatternState* state, StartFilter* filter) {
    const OlkRegexNode* nodes = state->nodes();
    const int32_t nodeCount = state->header.nodeCount;
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes[i].kind == NodeAlternate && nodes[i].value == 0) return;
    filter->lineStarts = true;
    const uint32_t options = static_cast<uint32_t>(state->header.options);
    if (nodeCount < 4 || (options & kOptDotAll) || nodes[1].kind != NodeShorthand || nodes[1].value != '.' ||
        !isRepeatKind(nodes[2].kind) || !isLiteralNode(nodes[3]) || mayBeSkipped(nodes, nodeCount, 3))
        return;
    literalBytes(nodes[3], &filter->lineLiteralBytes);
    filter->lineLiteral = true;
    filter->lineLiteralIgnoresCase = (options & kOptIgnoreCase) != 0;
}

const uint8_t* findByte(const uint8_t* from, const uint8_t* end, uint8_t byte) {
    int32_t at = -1;
    olksFindC_8u(from, static_cast<int32_t>(end - from), byte, &at);
    return at < 0 ? end : from + at;
}

bool isLineStart(const StartFilter& filter, const uint8_t* p) { return p == filter.subjectStart || p[-1] == '\n'; }

// The first line start in [from, end]; null when there is none.
const uint8_t* nextLineStart(const StartFilter& filter, const uint8_t* from, const uint8_t* end) {
    if (from > end) return nullptr;
    if (isLineStart(filter, from)) return from;
    const uint8_t* newline = findByte(from, end, '\n');
    if (newline < end) return newline + 1;
    return isLineStart(filter, end) ? end : nullptr;
}

// Line starts in [from, limit) fail when none of their lines holds the
// literal; each is skipped only if its line is short enough that the
// attempt there could not have run out of budget.
const uint8_t* skipLinesBefore(const StartFilter& filter, const uint8_t* from, const uint8_t* limit,
                               const uint8_t* end) {
    const uint8_t* line = from;
    while (line < limit) {
        const uint8_t* newline = findByte(line, end, '\n');
        if (newline - line + kBudgetMargin >= filter.budget) return line;
        line = newline == end ? end : newline + 1;
    }
    return limit;
}

// The first line start from lineStart on whose line may hold a match; null
// when there is none.
const uint8_t* nextLineWithLiteral(const StartFilter& filter, const uint8_t* lineStart, const uint8_t* end) {
    if (lineStart == nullptr || lineStart >= end) return nullptr;
    LiteralBytes literal = filter.lineLiteralBytes;
    if (literal.length == 1) literal.bytes = &literal.single;
    const int32_t at =
        findFirstLiteral(lineStart, static_cast<int32_t>(end - lineStart), literal, filter.lineLiteralIgnoresCase);
    if (at < 0) {
        const uint8_t* kept = skipLinesBefore(filter, lineStart, end, end);
        return kept < end ? kept : nullptr;
    }
    int32_t lastNewline = -1;
    olksFindRevC_8u(lineStart, at, '\n', &lastNewline);
    const uint8_t* holder = lastNewline < 0 ? lineStart : lineStart + lastNewline + 1;
    return skipLinesBefore(filter, lineStart, holder, end);
}

}  // namespace

// A match from p' in the run [p, e) of bytes the class surely takes has the
// class consume p'..k-1 and the literal start at k with p' < k <= e.  So
// without an occurrence of the literal starting in (p, e] the whole run
// fails.  Skipped only when the run is short enough that no attempt in it
// could have run out of budget; a byte of 0x80 or more ends the run
// undecided, since it may begin a character the class takes.
bool requiredByteFits(const StartFilter& filter, const uint8_t* p, const uint8_t* end) {
    if (!filter.hasRequiredByte) return true;
    if (end - p <= filter.requiredMinOffset) return false;
    const int64_t last = filter.requiredMaxOffset < end - p - 1 ? filter.requiredMaxOffset : end - p - 1;
    const void* hit = std::memchr(p + filter.requiredMinOffset, filter.requiredByte,
                                  static_cast<size_t>(last - filter.requiredMinOffset + 1));
    return hit != nullptr;
}

const uint8_t* skipHopelessRun(const StartFilter& filter, const uint8_t* p, const uint8_t* end) {
    if (!filter.skipRuns || p[0] >= 0x80) return p;
    const uint8_t* e = p + 1;
    const int64_t longest = smallerCost(filter.budget - kBudgetMargin, kLongestSkippedRun);
    while (e < end && e - p < longest && e[0] < 0x80 && filter.has(e[0])) ++e;
    if (e - p >= longest || (e < end && !definitelyOutsideRun(filter, e[0]))) return p;
    LiteralBytes literal = filter.runLiteral;
    if (literal.length == 1) literal.bytes = &literal.single;
    const int64_t window = (e - (p + 1)) + literal.length;
    const int32_t searchLength = static_cast<int32_t>(window < end - (p + 1) ? window : end - (p + 1));
    return findFirstLiteral(p + 1, searchLength, literal, false) >= 0 ? p : e;
}

void buildStartFilter(const OlkPatternState* state, OlkMatchContext* ctx, int32_t startMode, StartFilter* filter) {
    std::memset(filter, 0, sizeof *filter);
    const int32_t nodeCount = state->header.nodeCount;
    if (startMode != kStartEverywhere || nodeCount < 1 || ctx->recursionBudget < kBudgetMargin) return;
    filter->subjectStart = ctx->subjectStart;
    filter->budget = ctx->recursionBudget;
    if (state->nodes()[0].kind == NodeAssert && state->nodes()[0].value == kAssertLeadingWildcard) {
        prepareLineStarts(state, filter);
        filter->active = filter->lineStarts;
        return;
    }
    FirstSetBuilder builder{state->nodes(), ctx, filter};
    if (!builder.program(nodeCount, static_cast<uint32_t>(state->header.options))) return;
    if (ctx->textFormat == kTextFormatUtf8 && hasContinuationBytes(*filter)) return;
    filter->active = true;
    preferLeadingLiteral(state, filter);
    prepareRunSkipping(state, filter);
    prepareWordStarts(state, filter);
    if (!filter->literal && !filter->skipRuns) prepareRequiredByte(state, filter);
}

const uint8_t* nextStartCandidate(const StartFilter& filter, const uint8_t* from, const uint8_t* end) {
    if (filter.lineStarts) {
        const uint8_t* line = nextLineStart(filter, from, end);
        return filter.lineLiteral ? nextLineWithLiteral(filter, line, end) : line;
    }
    if (filter.literal) {
        const LiteralBytes& lit = filter.firstLiteral;
        const LiteralBytes own{lit.length == 1 ? &lit.single : lit.bytes, lit.length, lit.single};
        const int32_t at = from < end ? findFirstLiteral(from, static_cast<int32_t>(end - from), own, false) : -1;
        return at < 0 ? nullptr : from + at;
    }
    for (const uint8_t* p = from; p < end; ++p)
        if (filter.has(*p) && (!filter.wordStarts || p == filter.subjectStart || testWordByte(p[-1]) < 0)) return p;
    return nullptr;
}

}  // namespace olk
