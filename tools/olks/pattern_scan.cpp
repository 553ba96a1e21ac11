// The walk follows the library's second compile pass: literal runs, escapes,
// bracket classes (pattern_classes.cpp), groups with their inline options,
// quantifiers and alternation.
#include "pattern_scan.h"

#include <vector>

#include "pattern_reader.h"

namespace olks {
namespace {

enum class GroupKind { Root, Plain, Capture, Atomic, LookAhead, NegLookAhead, LookBehind, NegLookBehind, Condition };

struct Frame {
    GroupKind kind;
    unsigned optionsBefore;  // restored at ")"
    ByteSet bytes;           // what the body may consume
    int lookBehindUnits;     // characters in the current alternative of a look-behind
};

class Scanner : PatternReader {
public:
    Scanner(const std::string& pattern, unsigned options, int slotCount)
        : PatternReader(pattern, options), slots_(slotCount) {}

    // Rewriting: shift back-references by offset, conditions on missing
    // groups to noGroup.
    void rewriteWith(int offset, int noGroup) {
        rewrite_ = true;
        offset_ = offset;
        noGroup_ = noGroup;
    }
    // Rewriting: every construct that may consume a line feed written so
    // that it cannot.
    void rewriteWithoutLineFeeds() {
        rewriteWith(0, 999);
        lineLocal_ = true;
    }
    bool rewritable() const { return rewritable_; }

    PatternFacts run() {
        frames_.push_back(Frame{GroupKind::Root, options_, ByteSet{}, 0});
        while (facts_.understood && at(pos_) != '\0') step();
        if (frames_.size() != 1) facts_.understood = false;
        facts_.consumed = frames_.front().bytes;
        facts_.captureGroups = captures_;
        facts_.endsExtended = (options_ & kExtended) != 0;
        return facts_;
    }

    std::string rewritten() {
        out_.append(p_, copied_, std::string::npos);
        return out_;
    }

private:
    Frame& top() { return frames_.back(); }
    bool insideLookBehind() const {
        for (const Frame& f : frames_)
            if (f.kind == GroupKind::LookBehind || f.kind == GroupKind::NegLookBehind) return true;
        return false;
    }

    // One character-sized item consumed: bytes it may take, and one unit of
    // a look-behind's length.
    void consume(const ByteSet& bytes) {
        top().bytes.addAll(bytes);
        countUnit();
    }
    void countUnit() {
        for (Frame& f : frames_)
            if ((f.kind == GroupKind::LookBehind || f.kind == GroupKind::NegLookBehind) && ++f.lookBehindUnits > 1)
                facts_.longLookBehind = true;
    }
    // Something inside a look-behind that is not one plain character.
    void complexInLookBehind() {
        if (insideLookBehind()) facts_.longLookBehind = true;
    }

    void step() {
        const char c = at(pos_);
        if ((options_ & kExtended) && isExtendedSpace(c)) return void(++pos_);
        if ((options_ & kExtended) && c == '#') {
            while (at(pos_) != '\0' && at(pos_) != '\n') ++pos_;
            return;
        }
        switch (c) {
            case '\\': return escape();
            case '[': return consume(readClass()), quantifier();
            case '.':
                ++pos_;
                if (options_ & kDotAll) withoutLineFeed(pos_ - 1, "[^\\n]");
                return consume(shorthandBytes('.', options_)), quantifier();
            case '(': return openGroup();
            case ')': return closeGroup();
            case '|': return ++pos_, alternative();
            case '^':
                ++pos_;
                (options_ & kMultiLine) ? facts_.lineStarts = true : facts_.textAnchors = true;
                return quantifier();
            case '$':
                ++pos_;
                if (!(options_ & kMultiLine)) facts_.textAnchors = true;
                return quantifier();
            default:
                if ((c == '*' || c == '+' || c == '?' || c == '{') && quantifierLength(pos_) > 0) {
                    facts_.understood = false;  // a quantifier with nothing to repeat
                    return;
                }
                ++pos_;
                return literal(pos_ - 1, byteWithCase(static_cast<uint8_t>(c)));
        }
    }

    // A character that is a line feed matches nothing in a line.
    void literal(size_t start, const ByteSet& bytes) {
        if (bytes.has('\n')) withoutLineFeed(start, kNoCharacter);
        consume(bytes);
        quantifier();
    }

    // Length of the quantifier at i ("*", "+", "?", "{n,m}" and its forms), 0
    // when there is none.
    size_t quantifierLength(size_t i) const {
        const char c = at(i);
        if (c == '*' || c == '+' || c == '?') return 1;
        if (c != '{') return 0;
        size_t k = i + 1;
        while (isDigit(at(k))) ++k;
        if (at(k) == ',') {
            ++k;
            while (isDigit(at(k))) ++k;
        }
        return at(k) == '}' ? k + 1 - i : 0;
    }

    // A quantifier after an atom, with its lazy "?".
    void quantifier() {
        for (;;) {
            while ((options_ & kExtended) && isExtendedSpace(at(pos_))) ++pos_;
            const size_t length = quantifierLength(pos_);
            if (length == 0) return;
            complexInLookBehind();
            pos_ += length;
            if (at(pos_) == '?') ++pos_;
            // Shorthand folding lets a second quantifier follow a folded run
            // ("\d\d+"); other repeats of a repeat are compile errors, which
            // leave nothing to decide, so reading on is harmless.
        }
    }

    void alternative() { top().lookBehindUnits = 0; }

    void escape() {
        const char e = at(pos_ + 1);
        if (e == '\0') return void(facts_.understood = false);
        const size_t start = pos_;
        pos_ += 2;
        switch (e) {
            case 't': return literal(start, byteWithCase('\t'));
            case 'n': return literal(start, byteWithCase('\n'));
            case 'r': return literal(start, byteWithCase('\r'));
            case 'f': return literal(start, byteWithCase('\f'));
            case 'v': return literal(start, byteWithCase('\v'));
            case 'a': return literal(start, byteWithCase('\a'));
            case 'e': return literal(start, byteWithCase(0x1B));
            case 'c': return literal(start, byteWithCase(controlValue()));
            case 'x': return literal(start, hexEscape(nullptr));
            case '0': return literal(start, byteWithCase(octalDigits(2)));
            case 'd': case 'D': case 's': case 'S': case 'w': case 'W': {
                const ByteSet bytes = shorthandBytes(e, options_);
                // The complement of \s, \w or \d and the line feed.
                if (bytes.has('\n')) withoutLineFeed(start, std::string("[^\\") + (e == 's' ? 'S' : static_cast<char>(e | 0x20)) + "\\n]");
                return consume(bytes), quantifier();
            }
            case 'b': case 'B': return facts_.wordBoundaries = true, quantifier();
            case 'A': case 'Z': case 'z': case 'G': return facts_.textAnchors = true, quantifier();
            case 'p': case 'P': {
                std::string complement;
                const ByteSet bytes = property(e == 'P', &complement);
                if (bytes.has('\n')) withoutLineFeed(start, "[^" + complement + "\\n]");
                return consume(bytes), quantifier();
            }
            case 'C': case 'X': return cannotRewrite(), consume(everyByte()), quantifier();
            case 'Q': return quoted();
            case 'E': return;
            default:
                if (e >= '1' && e <= '9') return numericEscape(start);
                return literal(start, byteWithCase(static_cast<uint8_t>(e)));
        }
    }

    // "\Q" up to "\E" or the end: every byte a literal character.
    void quoted() {
        size_t count = 0;
        const ByteSet bytes = quotedBytes(&count);
        for (size_t k = 0; k < count; ++k) countUnit();
        top().bytes.addAll(bytes);
        quantifier();
    }

    // "\1".."\9" outside a class: a back-reference when the number names a
    // group, else an octal character followed by the other digits.
    void numericEscape(size_t start) {
        size_t k = start + 1;
        int number = 0;
        for (int n = 0; n < 3 && isDigit(at(k)); ++n) number = number * 10 + (at(k++) - '0');
        const bool single = k == start + 2;
        if (number < slots_) {
            complexInLookBehind();
            pos_ = k;
            // A digit after three read digits is an ordinary byte; the group
            // keeps it from joining a shorter renumbered reference.
            std::string ref = "\\";
            ref += std::to_string(number + offset_);
            if (isDigit(at(k))) ref = "(?:" + ref + ")";
            replaceText(start, k, ref);
            countUnit();
            return quantifier();
        }
        if (single) return void(facts_.understood = false);  // names no group: a compile error
        pos_ = start + 1;
        const unsigned value = octalDigits(3);
        static const char kHex[] = "0123456789abcdef";
        replaceText(start, pos_,
                    value > 0xFF ? std::string("(?!)") : std::string("\\x") + kHex[value >> 4] + kHex[value & 15]);
        if (value > 0xFF) return quantifier();
        literal(start, byteWithCase(value));
    }

    // Inline option letters from pos_ up to ":" or ")"; returns the new bits.
    unsigned optionLetters(size_t& k) const {
        unsigned bits = options_;
        bool clearing = false;
        for (;; ++k) {
            const char c = at(k);
            const unsigned bit = c == 'i' ? kIgnoreCase : c == 'm' ? kMultiLine : c == 's' ? kDotAll : c == 'x' ? kExtended : 0;
            if (c == '-') {
                clearing = true;
            } else if (bit != 0) {
                bits = clearing ? bits & ~bit : bits | bit;
            } else {
                return bits;
            }
        }
    }

    void openGroup() {
        ++pos_;
        if (at(pos_) != '?') return push(GroupKind::Capture), void(++captures_);
        const char c = at(pos_ + 1);
        if (c == '#') {
            while (at(pos_) != '\0' && at(pos_) != ')') ++pos_;
            if (at(pos_) == '\0') return void(facts_.understood = false);
            ++pos_;
            return;
        }
        if (c == ')') return void(pos_ += 2);
        if (c == ':') return pos_ += 2, push(GroupKind::Plain);
        if (c == '>') return pos_ += 2, push(GroupKind::Atomic);
        if (c == '=') return pos_ += 2, push(GroupKind::LookAhead);
        if (c == '!') return pos_ += 2, push(GroupKind::NegLookAhead);
        if (c == '<' && at(pos_ + 2) == '=') return pos_ += 3, push(GroupKind::LookBehind);
        if (c == '<' && at(pos_ + 2) == '!') return pos_ += 3, push(GroupKind::NegLookBehind);
        if (c == '(') return condition();
        size_t k = pos_ + 1;
        const unsigned bits = optionLetters(k);
        if (k == pos_ + 1 || (at(k) != ':' && at(k) != ')')) return void(facts_.understood = false);
        pos_ = k + 1;
        if (at(k) == ':') {
            push(GroupKind::Plain);
            options_ = bits;
            return;
        }
        options_ = bits;  // until the end of the enclosing group
        if (frames_.size() == 1) facts_.topLevelOptions = true;
    }

    // "(?(" digits ")" or "(?(" and a look-around that is the condition.
    void condition() {
        size_t k = pos_ + 2;
        if (isDigit(at(k))) {
            const size_t digits = k;
            int number = 0;
            while (isDigit(at(k)) && k - digits < 3) number = number * 10 + (at(k++) - '0');
            if (at(k) != ')' || number == 0) return void(facts_.understood = false);
            replaceText(digits, k, std::to_string(number < slots_ ? number + offset_ : noGroup_));
            pos_ = k + 1;
            push(GroupKind::Condition);
            return;
        }
        if (at(k) != '?') return void(facts_.understood = false);
        pos_ += 1;  // at the "(" of the look-around, opened next
        push(GroupKind::Condition);
        openGroup();
    }

    void push(GroupKind kind) {
        complexInLookBehind();
        frames_.push_back(Frame{kind, options_, ByteSet{}, 0});
    }

    void closeGroup() {
        ++pos_;
        if (frames_.size() < 2) return void(facts_.understood = false);
        const Frame f = frames_.back();
        frames_.pop_back();
        options_ = f.optionsBefore;
        top().bytes.addAll(f.bytes);
        quantifier();
    }

    int slots_;
    int captures_ = 0;
    std::vector<Frame> frames_;
    int offset_ = 0;
    int noGroup_ = 0;
};

int slotCountOf(const std::string& pattern, unsigned options) {
    Scanner counter(pattern, options, 1000);
    return counter.run().captureGroups + 1;
}

}  // namespace

PatternFacts scanPattern(const std::string& pattern, unsigned options) {
    Scanner scanner(pattern, options, slotCountOf(pattern, options));
    return scanner.run();
}

bool withoutLineFeeds(const std::string& pattern, unsigned options, std::string& out) {
    Scanner scanner(pattern, options, slotCountOf(pattern, options));
    scanner.rewriteWithoutLineFeeds();
    const PatternFacts facts = scanner.run();
    out = scanner.rewritten();
    return facts.understood && scanner.rewritable();
}

std::string renumberGroups(const std::string& pattern, unsigned options, int groupOffset, int noGroup) {
    Scanner scanner(pattern, options, slotCountOf(pattern, options));
    scanner.rewriteWith(groupOffset, noGroup);
    scanner.run();
    return scanner.rewritten();
}

}  // namespace olks
