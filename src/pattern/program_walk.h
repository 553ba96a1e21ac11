// Walks over a node program: the constructs of a sequence, the alternatives
// of a sequence or a group's body, and the questions about them that the
// compiler, the search plan and the inspection tools all ask.  The walks
// follow the layout of program.h and assume a program the compiler made;
// the matcher, which must also survive a corrupted one, keeps its own
// bounds-checked steps.
#pragma once

#include <cstdint>

#include "pattern/program.h"

namespace olk {

// Number of nodes a construct at index i occupies, not counting a repeat node
// after it: 1 for an atom, 1 + extent for a class, extent + 2 for a group.
inline int32_t constructSpan(const RegexNode* nodes, int32_t i) {
    const RegexNode& n = nodes[i];
    if (n.kind == NodeClass) return 1 + classItemCount(n);
    if (isGroupOpenKind(n.kind)) return groupBodyLength(n) + 2;
    return 1;
}

// Index just past the construct at i, including its repeat node when one
// follows before `end`.
inline int32_t stepOverConstruct(const RegexNode* nodes, int32_t i, int32_t end) {
    int32_t next = i + constructSpan(nodes, i);
    if (next < end && isRepeatKind(nodes[next].kind)) ++next;
    return next;
}

// The repeat node of the construct at i, or null when none stands behind it
// before `end`.
inline const RegexNode* repeatOf(const RegexNode* nodes, int32_t i, int32_t end) {
    const int32_t behind = i + constructSpan(nodes, i);
    return behind < end && isRepeatKind(nodes[behind].kind) ? &nodes[behind] : nullptr;
}

// Whether the construct at i carries a repeat that may match it zero times.
inline bool mayBeSkipped(const RegexNode* nodes, int32_t i, int32_t end) {
    const RegexNode* repeat = repeatOf(nodes, i, end);
    return repeat != nullptr && mayRepeatZeroTimes(*repeat);
}

// One construct of a sequence: its first node, and the repeat node behind
// it or null.
struct Construct {
    int32_t index;
    const RegexNode* repeat;
};

// The constructs of nodes [begin, end) in order:
//   for (const Construct c : Constructs(nodes, begin, end)) ...
class Constructs {
public:
    Constructs(const RegexNode* nodes, int32_t begin, int32_t end) : nodes_(nodes), begin_(begin), end_(end) {}

    class Iterator {
    public:
        Iterator(const Constructs* walk, int32_t index) : walk_(walk), index_(index) {}
        Construct operator*() const { return Construct{index_, repeatOf(walk_->nodes_, index_, walk_->end_)}; }
        Iterator& operator++() {
            index_ = stepOverConstruct(walk_->nodes_, index_, walk_->end_);
            return *this;
        }
        // A construct that would reach past the end ends the walk too.
        bool operator!=(const Iterator& other) const { return index_ < other.index_; }

    private:
        const Constructs* walk_;
        int32_t index_;
    };

    Iterator begin() const { return Iterator(this, begin_); }
    Iterator end() const { return Iterator(this, end_); }

private:
    const RegexNode* nodes_;
    int32_t begin_;
    int32_t end_;
};

// One alternative: nodes [begin, end), where `end` is the separator that
// ends it or the end of the sequence.
struct Alternative {
    int32_t begin;
    int32_t end;
    bool last;  // no separator follows
};

// The alternatives of nodes [begin, end) separated by NodeAlternate nodes
// carrying `label` (0 at the top level, the opening node's value in a
// group's body); separators are looked for only where a construct starts.
//   for (const Alternative a : Alternatives(nodes, begin, end, label)) ...
class Alternatives {
public:
    Alternatives(const RegexNode* nodes, int32_t begin, int32_t end, int32_t label)
        : nodes_(nodes), begin_(begin), end_(end), label_(label) {}

    // The top-level alternatives of a whole program.
    static Alternatives ofProgram(const RegexNode* nodes, int32_t nodeCount) {
        return Alternatives(nodes, 0, nodeCount, 0);
    }
    // The alternatives of the body of the group opened at `open`.
    static Alternatives ofGroup(const RegexNode* nodes, int32_t open) {
        return Alternatives(nodes, open + 1, groupEndIndex(nodes[open], open), groupValue(nodes[open]));
    }

    class Iterator {
    public:
        Iterator(const Alternatives* walk, int32_t begin) : walk_(walk), begin_(begin), end_(walk->separatorFrom(begin)) {}
        Alternative operator*() const { return Alternative{begin_, end_, end_ >= walk_->end_}; }
        Iterator& operator++() {
            begin_ = end_ + 1;
            end_ = begin_ > walk_->end_ ? begin_ : walk_->separatorFrom(begin_);
            return *this;
        }
        bool operator!=(const Iterator& other) const { return begin_ <= other.begin_; }

    private:
        const Alternatives* walk_;
        int32_t begin_;
        int32_t end_;
    };

    Iterator begin() const { return Iterator(this, begin_); }
    // Past the last alternative, whose end is the sequence end.
    Iterator end() const { return Iterator(this, end_); }

    // Whether the sequence has more than one alternative.
    bool several() const { return separatorFrom(begin_) < end_; }

private:
    // The first separator at or after `from` where a construct starts, or
    // the sequence end.
    int32_t separatorFrom(int32_t from) const {
        int32_t i = from;
        while (i < end_ && !separatesAlternativesOf(nodes_[i], label_)) i = stepOverConstruct(nodes_, i, end_);
        return i < end_ ? i : end_;
    }

    const RegexNode* nodes_;
    int32_t begin_;
    int32_t end_;
    int32_t label_;
};

// Index of the first NodeAlternate with value 0 (a top-level separator), or
// the node count when there is none.  A plain scan over the nodes, so it
// holds for any node array, compiled or not.
inline int32_t firstTopLevelSeparator(const RegexNode* nodes, int32_t nodeCount) {
    for (int32_t i = 0; i < nodeCount; ++i)
        if (isTopLevelSeparator(nodes[i])) return i;
    return nodeCount;
}

// Whether the program has more than one top-level alternative.
inline bool hasTopLevelAlternatives(const RegexNode* nodes, int32_t nodeCount) {
    return firstTopLevelSeparator(nodes, nodeCount) < nodeCount;
}

// Whether any node of the program, at any depth, is of `kind`.
inline bool containsKind(const RegexNode* nodes, int32_t nodeCount, uint32_t kind) {
    for (int32_t i = 0; i < nodeCount; ++i)
        if (nodes[i].kind == kind) return true;
    return false;
}

}  // namespace olk
