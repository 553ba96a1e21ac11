// How much text a match takes: the least and the most characters or bytes
// of one element of a construct, of a repeated construct and of a sequence
// with its alternatives.  The compiler measures a look-behind's body in
// characters with it, the search plan the way from a match's start to a
// literal in bytes; each keeps its own rule for which constructs it trusts.
#pragma once

#include <cstdint>

#include "pattern/program_walk.h"

namespace olk {

inline constexpr int64_t kUnboundedWidth = INT64_MAX;

struct Width {
    int64_t least;
    int64_t most;  // kUnboundedWidth when there is no bound

    bool isFixed() const { return least == most; }
};

inline constexpr Width kEmptyWidth{0, 0};

// What `a` takes followed by what `b` takes.
inline Width followedBy(const Width& a, const Width& b) {
    const bool unbounded = a.most == kUnboundedWidth || b.most == kUnboundedWidth;
    return Width{a.least + b.least, unbounded ? kUnboundedWidth : a.most + b.most};
}

// What one of `a` and `b` takes.
inline Width eitherOf(const Width& a, const Width& b) {
    return Width{a.least < b.least ? a.least : b.least, a.most > b.most ? a.most : b.most};
}

// An element of width w repeated least..most times (most kUnboundedRepeat
// for no bound).  Counts are the compiler's, at most 65535, and the callers
// bound the widths, so the products stay far inside 64 bits.
inline Width repeated(const Width& w, int64_t least, int64_t most) {
    if (most == 0) return kEmptyWidth;
    const bool unbounded = most >= kUnboundedRepeat || w.most == kUnboundedWidth;
    return Width{w.least * least, unbounded ? kUnboundedWidth : w.most * most};
}

// Whether the NodeClass at classIndex takes only characters of one byte, as
// written (without case): it is positive and every item is an ASCII byte,
// an ASCII range or a shorthand whose byte test never passes a longer one.
bool classTakesSingleBytes(const RegexNode* nodes, int32_t classIndex);

// Bytes of one element of the atom or class at i under `options`: false for
// a group, a back-reference or a cluster, whose elements have no bound here.
bool elementBytes(const RegexNode* nodes, int32_t i, uint32_t options, Width* out);

// Characters of every match of nodes [begin, end), as the matcher steps
// through text: a class or a one-character atom is one, "\C" one (wherever
// its look-behind can hold), a string its UTF-8 characters (counted by
// `stringCharacters`, since during the compile a string's bytes are still
// in the pattern), a zero-width atom or a look-around none; repeats
// multiply, groups add their body.  False unless every alternative, every
// group and every repeat takes one fixed number of characters, and every
// running sum stays within 32 bits.  No back-reference may stand there.
bool fixedCharacters(const RegexNode* nodes, int32_t begin, int32_t end,
                     int32_t (*stringCharacters)(const RegexNode&), int32_t* out);

}  // namespace olk
