// A walk over a pattern's syntax, as the library's compiler reads it, that
// tells the tools what a pattern may do without running it: which bytes a
// match may consume, which constructs look at the text around a match, and
// where its back-references point.  grep uses it to decide whether one
// search over many lines gives the same lines as one search per line, and
// replace to decide where the input may be cut.  It also renumbers the
// back-references of a pattern that is joined behind others.
#pragma once

#include <cstdint>
#include <string>

namespace olks {

// A set of byte values.
struct ByteSet {
    uint64_t bits[4] = {0, 0, 0, 0};

    bool has(unsigned b) const { return (bits[b >> 6] >> (b & 63)) & 1; }
    void add(unsigned b) { bits[b >> 6] |= uint64_t{1} << (b & 63); }
    void addRange(unsigned low, unsigned high) {
        for (unsigned b = low; b <= high && b < 256; ++b) add(b);
    }
    void addAll(const ByteSet& other) {
        for (int i = 0; i < 4; ++i) bits[i] |= other.bits[i];
    }
    void invert() {
        for (uint64_t& word : bits) word = ~word;
    }
};

// Option bits as the pattern language spells them.
inline constexpr unsigned kDotAll = 1, kMultiLine = 2, kIgnoreCase = 4, kExtended = 8;

struct PatternFacts {
    // False when the walk met something it does not know; then nothing
    // else here may be relied on.
    bool understood = true;
    // Every byte some construct may consume, look-around bodies and what
    // back-references repeat included.
    ByteSet consumed;
    // "\A", "\G", "\z", "\Z", or "^" / "$" where multi-line is off: they
    // look at the ends of the whole searched text.
    bool textAnchors = false;
    // "^" with multi-line on: true after a line feed only.
    bool lineStarts = false;
    // "\b" or "\B": they look at the byte before a position.
    bool wordBoundaries = false;
    // A look-behind that may reach back more than one character.
    bool longLookBehind = false;
    int captureGroups = 0;
    // The pattern ends in extended mode (a "#" comment would run on into
    // text appended after it) or inside "\Q" (appended text would be quoted).
    bool endsExtended = false;
    bool endsQuoted = false;
    // Inline options at the top level ("(?i)abc"): they reach into
    // alternatives appended after the pattern.
    bool topLevelOptions = false;
};

// Walks pattern as compiled with the option bits `options`.
PatternFacts scanPattern(const std::string& pattern, unsigned options);

// The pattern with every back-reference and group condition shifted by
// groupOffset, written so that it keeps its meaning behind groupOffset
// capturing groups of other patterns: a numeric escape that was an octal
// character (because the pattern alone had too few groups) becomes a hex
// escape, and a condition on a group the pattern does not have names no
// group (noGroup).
std::string renumberGroups(const std::string& pattern, unsigned options, int groupOffset, int noGroup);

// The pattern with every construct that may consume a line feed written so
// that it cannot: in a text without line feeds it matches as before, the
// same spans with the same groups.  "\s", "\W", "\D", "." under the s option
// and properties that hold the line feed become negated classes that also
// leave it out; negated classes get it as an item; a line feed itself, as a
// character or a class item, becomes something no character matches; class
// items and ranges that hold it are written without it.  False when some
// construct cannot be written so ("\C", "\X", a quote holding a line feed,
// or a class item such as "\W" whose complement a class cannot name).
bool withoutLineFeeds(const std::string& pattern, unsigned options, std::string& out);

}  // namespace olks
