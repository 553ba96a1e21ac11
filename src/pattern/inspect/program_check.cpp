/*
 * Walks the node array construct by construct, compares the records with the layout their kinds
 * prescribe and returns the first mismatch as text. run bounds the node and slot counts first,
 * because the later steps index by them. walkSequence then handles one sequence and checkGroup
 * calls it again for a group's body, so nested groups become nested calls. Checks report through
 * fail, and a non-empty error_ is the signal that stops the loops. String bytes get a pass of
 * their own once the walk has succeeded.
 */
#include "pattern/inspect/program_check.h"

#include <cstdint>

#include "pattern/plan/class_bitmap.h"
#include "pattern/program_walk.h"

namespace olk {
namespace {

// Whether a node of this kind may hold a non-zero `field`, as a class item
// or elsewhere.
bool mayBeSet(NodeField field, bool asItem) {
    if (field == NodeField::Unused) return false;
    // An ItemMaskInClass field is in use only while the node is a class item; the same kind
    // standing in a sequence must leave it zero.
    return field != NodeField::ItemMaskInClass || asItem;
}

bool holdsItemMask(NodeField field) {
    return field == NodeField::ItemMask || field == NodeField::ItemMaskInClass ||
           field == NodeField::LiteralOptionsOrItemMask;
}

// A construct of its own in a sequence, one node long.
bool standsAlone(uint32_t kind) {
    // A kind with none of these roles that is neither a class nor a group opener is refused by
    // walkSequence.
    return hasRole(kind, NodeRole::Consuming) || hasRole(kind, NodeRole::ZeroWidth) ||
           hasRole(kind, NodeRole::Separator);
}

// Borrows the state object, which must outlive it. error_ is never cleared, so one instance serves
// one run.
class ProgramLayoutCheck {
public:
    // objectEnd_ is computed from objectBegin_, which works because members are initialised in the
    // order of their declaration; keep objectBegin_ declared first.
    ProgramLayoutCheck(const OlkPatternState& state, size_t objectSize)
        : state_(state),
          nodes_(state.nodes()),
          count_(state.header.nodeCount),
          objectBegin_(reinterpret_cast<const uint8_t*>(&state)),
          objectEnd_(objectBegin_ + objectSize) {}

    std::string run() {
        // The number of whole records that fit behind the node area's offset. The subtraction is
        // unsigned, so objectSize must be at least kNodeAreaOffset.
        const int32_t capacity = static_cast<int32_t>((objectSize() - kNodeAreaOffset) / sizeof(RegexNode));
        if (count_ < 0 || count_ > capacity) return "node count outside the node area";
        const int32_t slots = state_.header.captureSlotCount;
        // Slot 0 is the whole match, so even a program without captures counts one slot.
        if (slots < 1 || slots > kMaxGroups) return "capture-slot count outside the capture array";
        // The group value 0 stands for the top level; it cannot be mistaken for a group, as group
        // numbers start at 1.
        walkSequence(0, count_, 0);
        if (error_.empty()) checkStrings();
        return error_;
    }

private:
    size_t objectSize() const { return static_cast<size_t>(objectEnd_ - objectBegin_); }

    void fail(int32_t index, const std::string& what) {
        // The first message wins. Several callers carry on after a failure, and what they find
        // next may only follow from it.
        if (error_.empty()) error_ = "node " + std::to_string(index) + ": " + what;
    }

    void checkUnusedFields(int32_t i, bool asItem) {
        const RegexNode& n = nodes_[i];
        const NodeKindInfo* info = nodeKindInfo(n.kind);
        // A kind without a table entry is treated as one that uses no field, so anything non-zero
        // in it is reported.
        const NodeKindInfo unknown{"?", NodeRole::Consuming, None, NodeField::Unused, NodeField::Unused,
                                   NodeField::Unused, NodeField::Unused};
        const NodeKindInfo& k = info != nullptr ? *info : unknown;
        if ((!mayBeSet(k.value, asItem) && n.value != 0) || (!mayBeSet(k.extent, asItem) && n.extent != 0) ||
            (!mayBeSet(k.extra, asItem) && n.extra != 0) || (!mayBeSet(k.data, asItem) && n.data != nullptr))
            fail(i, "a field its kind does not use is not zero");
    }

    void checkAtom(int32_t i, int32_t groupValue) {
        const RegexNode& n = nodes_[i];
        checkUnusedFields(i, false);
        if (n.kind == NodeChar && (n.value < 0 || n.value > 255)) fail(i, "character value outside a byte");
        if (n.kind == NodeBackRef && (captureSlot(n) < 1 || captureSlot(n) >= kMaxGroups))
            fail(i, "back-reference outside the capture array");
        // A separator repeats the signed value of the group it divides, so one inside group 2 must
        // hold 2 and one at top level 0.
        if (n.kind == NodeAlternate && n.value != groupValue) fail(i, "alternative carries another group");
        if (n.kind == NodeAlternate && groupValue == 0 && n.extra != 0) fail(i, "top-level separator chained");
        if (n.kind == NodeString && n.extent < 2) fail(i, "string shorter than two bytes");
    }

    void checkClass(int32_t i, int32_t end) {
        const RegexNode& n = nodes_[i];
        checkUnusedFields(i, false);
        if (n.value != 0 && n.value != -1) fail(i, "class negation is neither 0 nor -1");
        // Zero means no bitmap. Otherwise the bitmap needs kClassBitmapSlots capture slots from
        // this index on, behind those the captures use and within the array: with a
        // captureSlotCount of 3, an index of 1 or 2 is refused.
        if (n.extra != 0 && (n.extra < state_.header.captureSlotCount || n.extra > kMaxGroups - kClassBitmapSlots))
            fail(i, "class bitmap outside the unused capture slots");
        // The items are the records right behind the class node: a class at 4 with three items
        // takes 5 to 7, so end must be at least 8. The loop below tests error_ before it reads, so
        // a bad count recorded here keeps it from starting.
        if (classItemCount(n) < 0 || i + 1 + classItemCount(n) > end) fail(i, "class items run past their sequence");
        for (int32_t k = i + 1; error_.empty() && k <= i + classItemCount(n); ++k) {
            const RegexNode& item = nodes_[k];
            if (!isClassItemKind(item.kind)) fail(k, "kind that cannot be a class item");
            checkUnusedFields(k, true);
            const NodeKindInfo* info = nodeKindInfo(item.kind);
            if (info != nullptr && holdsItemMask(info->extra) && item.extra != 0 && item.extra != -1)
                fail(k, "item mask neither 0 nor -1");
        }
    }

    void checkGroup(int32_t i, int32_t end) {
        const RegexNode& n = nodes_[i];
        checkUnusedFields(i, false);
        // Sub-program kinds store their number negated, so the range test uses the magnitude and
        // the next test the sign: -3 is group 3 and is valid for a sub-program only.
        const int32_t number = n.value < 0 ? -n.value : n.value;
        if (number < 1 || number >= kMaxGroups) fail(i, "group number outside the group table");
        if (isSubProgramKind(n.kind) != (n.value < 0)) fail(i, "group number has the wrong sign");
        if (n.kind == NodeCapture && (captureSlot(n) < 1 || captureSlot(n) >= state_.header.captureSlotCount))
            fail(i, "capture slot outside the slot count");
        const int32_t close = groupEndIndex(n, i);
        // Must return before nodes_[close] is read, since close may lie outside the sequence.
        if (groupBodyLength(n) < 0 || close >= end) return fail(i, "group body runs past its sequence");
        if (nodes_[close].kind != NodeGroupEnd || nodes_[close].value != n.value)
            return fail(close, "group end does not carry the opening value");
        checkUnusedFields(close, false);
        // Either both ends point at each other or both pointers are null; a link in one direction
        // only is refused.
        const bool linked = linkedNodeIndex(n) == close && linkedNodeIndex(nodes_[close]) == i;
        const bool unlinked = n.data == nullptr && nodes_[close].data == nullptr;
        if (!linked && !unlinked) return fail(i, "group ends not linked to each other");
        // A failure recorded above without a return ends here, as the loops of both calls run only
        // while error_ is empty.
        checkSeparatorChain(i, close, linked);
        walkSequence(i + 1, close, n.value);
    }

    // A linked group chains its separators to the next one (the last to the
    // end node); an unlinked one leaves them 0.
    void checkSeparatorChain(int32_t open, int32_t close, bool linked) {
        int32_t previous = -1;
        for (int32_t k = open + 1; k <= close && error_.empty(); ++k) {
            // Separators of nested groups carry another value and are skipped. The end node always
            // gets through, so the last separator is compared too.
            if (k < close && !separatesAlternativesOf(nodes_[k], nodes_[open].value)) continue;
            // With separators at 5 and 8 and the end at 11, a linked group needs 8 and 11 in their
            // extra fields, an unlinked one 0 in both.
            if (previous >= 0 && nodes_[previous].extra != (linked ? k : 0))
                fail(previous, "separator not chained to the next alternative");
            previous = k;
        }
    }

    void checkRepeat(int32_t i) {
        const RegexNode& n = nodes_[i];
        checkUnusedFields(i, false);
        // Equal bounds are valid, and the unbounded marker is the largest maximum allowed.
        if (repeatMinimum(n) < 0 || repeatMinimum(n) > repeatMaximum(n) || repeatMaximum(n) > kUnboundedRepeat)
            fail(i, "repeat bounds out of order");
    }

    // Steps over the constructs of nodes [begin, end); every repeat must be
    // met right behind what it repeats.
    void walkSequence(int32_t begin, int32_t end, int32_t groupValue) {
        int32_t i = begin;
        while (error_.empty() && i < end) {
            const uint32_t kind = nodes_[i].kind;
            if (kind == NodeClass) {
                checkClass(i, end);
            } else if (isGroupOpenKind(kind)) {
                checkGroup(i, end);
            } else if (standsAlone(kind)) {
                checkAtom(i, groupValue);
            } else {
                return fail(i, std::string("kind that cannot stand here: ") + std::to_string(kind));
            }
            // The step below relies on lengths stored in the nodes, so it may run only after the
            // checks have accepted them.
            if (!error_.empty()) return;
            const int32_t next = stepOverConstruct(nodes_, i, end);
            if (next > end) return fail(i, "construct runs past its sequence");
            // One node more than the construct's own span means that a repeat was stepped over
            // with it: for a single atom at 4 and next at 6, the repeat is node 5, which is next -
            // 1.
            if (next == i + constructSpan(nodes_, i) + 1) {
                if (hasTrait(kind, Unrepeatable)) return fail(next - 1, "repeat behind a node that cannot be repeated");
                checkRepeat(next - 1);
            }
            i = next;
        }
        if (error_.empty() && i != end) fail(i, "walk does not end at the sequence end");
    }

    void checkStrings() {
        // The string area starts right behind the last node, so string bytes may not overlap the
        // records.
        const uint8_t* stringArea = reinterpret_cast<const uint8_t*>(nodes_ + count_);
        for (int32_t i = 0; i < count_; ++i) {
            const RegexNode& n = nodes_[i];
            if (n.kind != NodeString) continue;
            // The end of the bytes may equal objectEnd_, which is one past the object's last byte.
            if (n.data < stringArea || n.data + n.extent > objectEnd_) return fail(i, "string bytes outside the object");
        }
    }

    const OlkPatternState& state_;
    const RegexNode* nodes_;
    int32_t count_;
    const uint8_t* objectBegin_;
    const uint8_t* objectEnd_;
    std::string error_;
};

}  // namespace

std::string checkProgramLayout(const OlkPatternState& state, size_t objectSize) {
    return ProgramLayoutCheck(state, objectSize).run();
}

}  // namespace olk
