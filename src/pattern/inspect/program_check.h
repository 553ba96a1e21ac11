// The layout rules every compiled program keeps, checked node by node.
// Returns an empty string for a sound program, else what is wrong.  Used by
// the compiler tests and the compile fuzzer (no test framework needed).
#pragma once

#include <cstdint>
#include <string>

#include "pattern/pattern_state.h"
#include "pattern/program_walk.h"

namespace olktest {

class ProgramLayoutCheck {
public:
    ProgramLayoutCheck(const OlkPatternState& state, size_t objectSize)
        : state_(state),
          nodes_(state.nodes()),
          count_(state.header.nodeCount),
          objectBegin_(reinterpret_cast<const uint8_t*>(&state)),
          objectEnd_(objectBegin_ + objectSize) {}

    std::string run() {
        const int32_t capacity = static_cast<int32_t>((objectSize() - olk::kNodeAreaOffset) / sizeof(olk::OlkRegexNode));
        if (count_ < 0 || count_ > capacity) return "node count outside the node area";
        const int32_t slots = state_.header.captureSlotCount;
        if (slots < 1 || slots > olk::kMaxGroups) return "capture-slot count outside the capture array";
        walkSequence(0, count_, 0);
        if (error_.empty()) checkStrings();
        return error_;
    }

private:
    size_t objectSize() const { return static_cast<size_t>(objectEnd_ - objectBegin_); }

    void fail(int32_t index, const std::string& what) {
        if (error_.empty()) error_ = "node " + std::to_string(index) + ": " + what;
    }

    static bool isAtomKind(uint32_t kind) {
        switch (kind) {
            case olk::NodeChar: case olk::NodeString: case olk::NodeCodePoint: case olk::NodeShorthand:
            case olk::NodeAnyByte: case olk::NodeBackRef: case olk::NodeCategory: case olk::NodeCodeRange:
            case olk::NodeRangeList: case olk::NodeCluster: case olk::NodeAssert: case olk::NodeSetOptions:
            case olk::NodeAlternate: return true;
            default: return false;
        }
    }

    static bool isItemKind(uint32_t kind) {
        switch (kind) {
            case olk::NodeChar: case olk::NodeRange: case olk::NodeShorthand: case olk::NodeCodePoint:
            case olk::NodeCategory: case olk::NodeCodeRange: case olk::NodeRangeList: case olk::NodeCluster:
                return true;
            default: return false;
        }
    }

    // Fields each kind leaves zero: bit 0 value, 1 extent, 2 extra, 3 data.
    static unsigned usedFields(uint32_t kind, bool asItem) {
        switch (kind) {
            case olk::NodeChar: case olk::NodeShorthand: case olk::NodeCodePoint: return 1 | 4;
            case olk::NodeString: return 2 | 4 | 8;
            case olk::NodeBackRef: case olk::NodeAssert: case olk::NodeSetOptions: return 1;
            case olk::NodeClass: case olk::NodeAlternate: case olk::NodeLazyRepeat: case olk::NodeGreedyRepeat:
            case olk::NodeLookAhead: case olk::NodeNegLookAhead: case olk::NodeConditional: case olk::NodeGroup:
            case olk::NodeAtomic: case olk::NodeCategory: return 1 | 2;
            case olk::NodeRange: return 1 | 2 | 4;
            case olk::NodeLookBehind: case olk::NodeNegLookBehind: case olk::NodeOptionGroup:
            case olk::NodeCapture: case olk::NodeGroupEnd: case olk::NodeCodeRange: return 1 | 2 | 4;
            case olk::NodeRangeList: return 1 | 2 | 4 | 8;
            case olk::NodeCluster: return asItem ? 4 : 0;
            default: return 0;
        }
    }

    void checkUnusedFields(int32_t i, bool asItem) {
        const olk::OlkRegexNode& n = nodes_[i];
        const unsigned used = usedFields(n.kind, asItem);
        if ((!(used & 1) && n.value != 0) || (!(used & 2) && n.extent != 0) || (!(used & 4) && n.extra != 0) ||
            (!(used & 8) && n.data != nullptr))
            fail(i, "a field its kind does not use is not zero");
    }

    void checkAtom(int32_t i, int32_t groupValue) {
        const olk::OlkRegexNode& n = nodes_[i];
        checkUnusedFields(i, false);
        if (n.kind == olk::NodeChar && (n.value < 0 || n.value > 255)) fail(i, "character value outside a byte");
        if (n.kind == olk::NodeBackRef && (n.value < 1 || n.value >= olk::kMaxGroups))
            fail(i, "back-reference outside the capture array");
        if (n.kind == olk::NodeAlternate && n.value != groupValue) fail(i, "alternative carries another group");
        if (n.kind == olk::NodeString && n.extent < 2) fail(i, "string shorter than two bytes");
    }

    void checkClass(int32_t i, int32_t end) {
        const olk::OlkRegexNode& n = nodes_[i];
        checkUnusedFields(i, false);
        if (n.value != 0 && n.value != -1) fail(i, "class negation is neither 0 nor -1");
        if (n.extent < 0 || i + 1 + n.extent > end) fail(i, "class items run past their sequence");
        for (int32_t k = i + 1; error_.empty() && k <= i + n.extent; ++k) {
            if (!isItemKind(nodes_[k].kind)) fail(k, "kind that cannot be a class item");
            checkUnusedFields(k, true);
            const int32_t mask = nodes_[k].extra;
            const bool hasMask = nodes_[k].kind != olk::NodeCategory && nodes_[k].kind != olk::NodeCodeRange &&
                                 nodes_[k].kind != olk::NodeRangeList;
            if (hasMask && mask != 0 && mask != -1) fail(k, "item mask neither 0 nor -1");
        }
    }

    void checkGroup(int32_t i, int32_t end) {
        const olk::OlkRegexNode& n = nodes_[i];
        checkUnusedFields(i, false);
        const int32_t number = n.value < 0 ? -n.value : n.value;
        if (number < 1 || number >= olk::kMaxGroups) fail(i, "group number outside the group table");
        if (olk::isSubProgramKind(n.kind) != (n.value < 0)) fail(i, "group number has the wrong sign");
        if (n.kind == olk::NodeCapture && (n.extra < 1 || n.extra >= state_.header.captureSlotCount))
            fail(i, "capture slot outside the slot count");
        const int32_t close = i + n.extent + 1;
        if (n.extent < 0 || close >= end) return fail(i, "group body runs past its sequence");
        if (nodes_[close].kind != olk::NodeGroupEnd || nodes_[close].value != n.value)
            return fail(close, "group end does not carry the opening value");
        checkUnusedFields(close, false);
        walkSequence(i + 1, close, n.value);
    }

    void checkRepeat(int32_t i) {
        const olk::OlkRegexNode& n = nodes_[i];
        checkUnusedFields(i, false);
        if (n.value < 0 || n.value > n.extent || n.extent > olk::kUnboundedRepeat) fail(i, "repeat bounds out of order");
    }

    // Steps over the constructs of nodes [begin, end); every repeat must be
    // met right behind what it repeats.
    void walkSequence(int32_t begin, int32_t end, int32_t groupValue) {
        int32_t i = begin;
        while (error_.empty() && i < end) {
            const uint32_t kind = nodes_[i].kind;
            if (kind == olk::NodeClass) {
                checkClass(i, end);
            } else if (olk::isGroupOpenKind(kind)) {
                checkGroup(i, end);
            } else if (isAtomKind(kind)) {
                checkAtom(i, groupValue);
            } else {
                return fail(i, std::string("kind that cannot stand here: ") + std::to_string(kind));
            }
            if (!error_.empty()) return;
            const int32_t next = olk::stepOverConstruct(nodes_, i, end);
            if (next > end) return fail(i, "construct runs past its sequence");
            if (next == i + olk::constructSpan(nodes_, i) + 1) {
                if (kind == olk::NodeString || kind == olk::NodeAlternate || kind == olk::NodeSetOptions)
                    return fail(next - 1, "repeat behind a node that cannot be repeated");
                checkRepeat(next - 1);
            }
            i = next;
        }
        if (error_.empty() && i != end) fail(i, "walk does not end at the sequence end");
    }

    void checkStrings() {
        const uint8_t* stringArea = reinterpret_cast<const uint8_t*>(nodes_ + count_);
        for (int32_t i = 0; i < count_; ++i) {
            const olk::OlkRegexNode& n = nodes_[i];
            if (n.kind != olk::NodeString) continue;
            if (n.data < stringArea || n.data + n.extent > objectEnd_) return fail(i, "string bytes outside the object");
        }
    }

    const OlkPatternState& state_;
    const olk::OlkRegexNode* nodes_;
    int32_t count_;
    const uint8_t* objectBegin_;
    const uint8_t* objectEnd_;
    std::string error_;
};

inline std::string checkProgramLayout(const OlkPatternState& state, size_t objectSize) {
    return ProgramLayoutCheck(state, objectSize).run();
}

}  // namespace olktest
