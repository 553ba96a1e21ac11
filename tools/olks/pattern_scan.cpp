// The walk follows the library's second compile pass: literal runs, escapes,
// bracket classes with ranges and POSIX items, groups with their inline
// options, quantifiers and alternation.  Byte sets are over-estimates: a
// construct that reads code points is taken to consume any byte from 0x80
// up, case-blind code points any ASCII letter as well.
#include "pattern_scan.h"

#include <cstring>
#include <vector>

namespace olks {
namespace {

enum class GroupKind { Root, Plain, Capture, Atomic, LookAhead, NegLookAhead, LookBehind, NegLookBehind, Condition };

struct Frame {
    GroupKind kind;
    unsigned optionsBefore;  // restored at ")"
    ByteSet bytes;           // what the body may consume
    bool committed;          // a look-around that is a condition
    bool backReference;      // the body holds one: it may consume what any group took
    int lookBehindUnits;     // characters in the current alternative of a look-behind
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctal(char c) { return c >= '0' && c <= '7'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c) { return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
bool isLetter(unsigned b) { return ((b | 0x20) - 'a') < 26; }
bool isExtendedSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

ByteSet nonAsciiBytes() {
    ByteSet s;
    s.addRange(0x80, 0xFF);
    return s;
}

ByteSet everyByte() {
    ByteSet s;
    s.addRange(0, 0xFF);
    return s;
}

ByteSet everyByteBut(unsigned b) {
    ByteSet s = everyByte();
    s.bits[b >> 6] &= ~(uint64_t{1} << (b & 63));
    return s;
}

// The bytes a shorthand ("d", "D", "s", ..., ".") may consume; the
// negative ones take a whole UTF-8 sequence, so every byte from 0x80 up.
ByteSet shorthandBytes(char letter, unsigned options) {
    ByteSet s;
    switch (letter) {
        case 'd': s.addRange('0', '9'); break;
        case 's': s.addRange(0x09, 0x0D), s.add(' '); break;
        case 'w': s.addRange('0', '9'), s.addRange('A', 'Z'), s.addRange('a', 'z'), s.add('_'); break;
        case '.': return (options & kDotAll) ? everyByte() : everyByteBut('\n');
        default: {
            s = shorthandBytes(static_cast<char>(letter | 0x20), options);
            s.invert();
            s.addAll(nonAsciiBytes());
        }
    }
    return s;
}

// Whether the property written as name (after "\p{" and an optional "^",
// or the one letter of "\pL") holds the line feed: "Any", the "C" and "Cc"
// categories, the script "Common" and the block "InBasicLatin", which a
// prefix of its name selects.
bool propertyHoldsLineFeed(const std::string& name) {
    if (name == "Any" || name == "C" || name == "Cc" || name == "Common") return true;
    return !name.empty() && name[0] == 'I' && std::strncmp("InBasicLatin", name.c_str(), name.size()) == 0 &&
           name.size() <= std::strlen("InBasicLatin");
}

struct PosixClass {
    const char* name;
    const char* ranges;  // pairs of bytes, low and high; 0x01 stands for 0, which the text cannot hold
};

constexpr PosixClass kPosixClasses[] = {
    {"alnum", "azAZ09"},       {"alpha", "azAZ"},    {"ascii", "\x01\x7f"},
    {"blank", "  \t\t"},       {"cntrl", "\x01\x1f"}, {"digit", "09"},
    {"graph", "\x21\xff"},     {"lower", "az"},       {"print", "\x20\xff"},
    {"punct", "\x20\x2f\x3a\x40\x5b\x60\x7b\xff"},    {"space", "\t\r  "},
    {"upper", "AZ"},           {"xdigit", "afAF09"},
};

class Scanner {
public:
    Scanner(const std::string& pattern, unsigned options, int slotCount)
        : p_(pattern), options_(options), slots_(slotCount) {}

    // Rewriting: shift back-references by offset, conditions on missing
    // groups to noGroup.
    void rewriteWith(int offset, int noGroup) {
        rewrite_ = true;
        offset_ = offset;
        noGroup_ = noGroup;
    }

    PatternFacts run() {
        frames_.push_back(Frame{GroupKind::Root, options_, ByteSet{}, false, false, 0});
        while (facts_.understood && at(pos_) != '\0') step();
        if (frames_.size() != 1) facts_.understood = false;
        facts_.consumed = frames_.front().bytes;
        // A back-reference consumes what its group took, which any construct
        // of the pattern may have consumed.
        if (referenceIn_[0]) facts_.committed.addAll(facts_.consumed);
        if (referenceIn_[1]) facts_.lookAhead.addAll(facts_.consumed);
        if (referenceIn_[2]) facts_.lookBehind.addAll(facts_.consumed);
        facts_.captureGroups = captures_;
        facts_.endsExtended = (options_ & kExtended) != 0;
        return facts_;
    }

    std::string rewritten() {
        out_.append(p_, copied_, std::string::npos);
        return out_;
    }

private:
    char at(size_t i) const { return i < p_.size() ? p_[i] : '\0'; }
    bool ignoreCase() const { return (options_ & kIgnoreCase) != 0; }
    Frame& top() { return frames_.back(); }
    bool insideLookBehind() const {
        for (const Frame& f : frames_)
            if (f.kind == GroupKind::LookBehind || f.kind == GroupKind::NegLookBehind) return true;
        return false;
    }

    void replaceText(size_t begin, size_t end, const std::string& with) {
        if (!rewrite_) return;
        out_.append(p_, copied_, begin - copied_);
        out_ += with;
        copied_ = end;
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

    // The code point of the UTF-8 sequence at pos_ (a bad one: its first
    // byte), moving past it.
    int decodeCodePoint() {
        const unsigned lead = static_cast<uint8_t>(at(pos_));
        const int continuations = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        int value = static_cast<int>(lead & (0x3Fu >> continuations));
        for (int k = 1; k <= continuations; ++k) {
            const unsigned b = static_cast<uint8_t>(at(pos_ + k));
            if ((b & 0xC0) != 0x80) return ++pos_, static_cast<int>(lead);
            value = value << 6 | static_cast<int>(b & 0x3F);
        }
        pos_ += static_cast<size_t>(continuations) + 1;
        return continuations == 0 ? static_cast<int>(lead) : value;
    }

    ByteSet byteWithCase(unsigned b) const {
        ByteSet s;
        s.add(b);
        if (ignoreCase() && isLetter(b)) s.add(b ^ 0x20);
        return s;
    }
    ByteSet codePointBytes(uint32_t codePoint) const {
        if (codePoint < 0x80 && !ignoreCase()) return byteWithCase(codePoint);
        ByteSet s = nonAsciiBytes();
        if (codePoint < 0x80) s.addAll(byteWithCase(codePoint));
        if (ignoreCase()) s.addRange('A', 'Z'), s.addRange('a', 'z');
        return s;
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
            case '[': return bracketClass();
            case '.': return ++pos_, consume(shorthandBytes('.', options_)), quantifier();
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
                consume(byteWithCase(static_cast<uint8_t>(c)));
                return quantifier();
        }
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
            case 't': return consume(byteWithCase('\t')), quantifier();
            case 'n': return consume(byteWithCase('\n')), quantifier();
            case 'r': return consume(byteWithCase('\r')), quantifier();
            case 'f': return consume(byteWithCase('\f')), quantifier();
            case 'v': return consume(byteWithCase('\v')), quantifier();
            case 'a': return consume(byteWithCase('\a')), quantifier();
            case 'e': return consume(byteWithCase(0x1B)), quantifier();
            case 'c': return consume(byteWithCase(controlValue())), quantifier();
            case 'x': return consume(hexEscape(nullptr)), quantifier();
            case '0': return consume(byteWithCase(octalDigits(2))), quantifier();
            case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
                return consume(shorthandBytes(e, options_)), quantifier();
            case 'b': case 'B': return facts_.wordBoundaries = true, quantifier();
            case 'A': case 'Z': case 'z': case 'G': return facts_.textAnchors = true, quantifier();
            case 'p': case 'P': return consume(property(e == 'P')), quantifier();
            case 'C': case 'X': return consume(everyByte()), quantifier();
            case 'Q': return void(quoted(false));
            case 'E': return;
            default:
                if (e >= '1' && e <= '9') return numericEscape(start);
                consume(byteWithCase(static_cast<uint8_t>(e)));
                return quantifier();
        }
    }

    unsigned controlValue() {
        const unsigned c = static_cast<uint8_t>(at(pos_));
        if (c == 0) return facts_.understood = false, 0;
        ++pos_;
        unsigned v = (c >= 0x20 && c <= 0x3F) ? c + 0x40 : c - 0x40;
        if (c >= 0x60 && c <= 0x7A) v -= 0x20;
        return v & 0xFF;
    }

    unsigned octalDigits(int most) {
        unsigned v = 0;
        for (int k = 0; k < most && isOctal(at(pos_)); ++k) v = v * 8 + static_cast<unsigned>(at(pos_++) - '0');
        return v;
    }

    // After "\x": "{hex}" is a code point, up to two hex digits a byte.
    // value receives the number.
    ByteSet hexEscape(int* value) {
        uint64_t v = 0;
        if (at(pos_) == '{') {
            size_t k = pos_ + 1;
            for (int n = 0; n < 8 && isHex(at(k)); ++n) v = v * 16 + static_cast<unsigned>(hexValue(at(k++)));
            if (at(k) != '}') return facts_.understood = false, ByteSet{};
            pos_ = k + 1;
            if (value != nullptr) *value = v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(v);
            return codePointBytes(static_cast<uint32_t>(v));
        }
        for (int n = 0; n < 2 && isHex(at(pos_)); ++n) v = v * 16 + static_cast<unsigned>(hexValue(at(pos_++)));
        if (value != nullptr) *value = static_cast<int>(v);
        return byteWithCase(static_cast<unsigned>(v));
    }

    // After "\p" or "\P": the bytes of the characters the property holds.
    ByteSet property(bool negated) {
        std::string name;
        if (at(pos_) == '{') {
            size_t k = pos_ + 1;
            if (at(k) == '^') negated = !negated, ++k;
            const size_t nameStart = k;
            while (at(k) != '\0' && at(k) != '}') ++k;
            if (at(k) != '}') return facts_.understood = false, ByteSet{};
            name = p_.substr(nameStart, k - nameStart);
            pos_ = k + 1;
        } else {
            if (at(pos_) == '\0') return facts_.understood = false, ByteSet{};
            name = std::string(1, at(pos_++));
        }
        return propertyHoldsLineFeed(name) != negated ? everyByte() : everyByteBut('\n');
    }

    // "\Q" up to "\E" or the end: every byte literal.  inClass: class items.
    ByteSet quoted(bool inClass) {
        ByteSet bytes;
        while (at(pos_) != '\0' && !(at(pos_) == '\\' && at(pos_ + 1) == 'E')) {
            bytes.addAll(byteWithCase(static_cast<uint8_t>(at(pos_++))));
            if (!inClass) countUnit();
        }
        if (at(pos_) == '\0') {
            facts_.endsQuoted = true;
        } else {
            pos_ += 2;
        }
        if (!inClass) top().bytes.addAll(bytes), quantifier();
        return bytes;
    }

    // "\1".."\9" outside a class: a back-reference when the number names a
    // group, else an octal character followed by the other digits.
    void numericEscape(size_t start) {
        size_t k = start + 1;
        int number = 0;
        for (int n = 0; n < 3 && isDigit(at(k)); ++n) number = number * 10 + (at(k++) - '0');
        const bool single = k == start + 2;
        if (number < slots_) {
            facts_.backReferences = true;
            complexInLookBehind();
            pos_ = k;
            // A digit after three read digits is an ordinary byte; the group
            // keeps it from joining a shorter renumbered reference.
            std::string ref = "\\";
            ref += std::to_string(number + offset_);
            if (isDigit(at(k))) ref = "(?:" + ref + ")";
            replaceText(start, k, ref);
            top().backReference = true;
            countUnit();
            return quantifier();
        }
        if (single) return void(facts_.understood = false);  // names no group: a compile error
        pos_ = start + 1;
        const unsigned value = octalDigits(3);
        static const char kHex[] = "0123456789abcdef";
        replaceText(start, pos_,
                    value > 0xFF ? std::string("(?!)") : std::string("\\x") + kHex[value >> 4] + kHex[value & 15]);
        if (value <= 0xFF) consume(byteWithCase(value));
        quantifier();
    }

    void bracketClass() {
        ++pos_;
        const bool negated = at(pos_) == '^';
        if (negated) ++pos_;
        ByteSet items;
        bool first = true;
        bool letters = false;
        int pendingLow = -1;  // the code point before a "-", while a range is open
        int lastChar = -1;    // the code point of the last character item
        while (facts_.understood) {
            const char c = at(pos_);
            if (c == '\0') return void(facts_.understood = false);
            if (c == ']' && !first) {
                ++pos_;
                break;
            }
            if (c == '-' && !first && lastChar >= 0 && at(pos_ + 1) != ']' && pendingLow < 0) {
                ++pos_;
                pendingLow = lastChar;
                continue;
            }
            first = false;
            int character = -1;
            ByteSet item = classItem(character, letters);
            if (pendingLow >= 0 && character >= 0) {
                addCodePointRange(items, static_cast<unsigned>(pendingLow), static_cast<unsigned>(character), letters);
                pendingLow = -1;
                lastChar = -1;
                continue;
            }
            if (pendingLow >= 0) items.add('-'), pendingLow = -1;  // an undone range: low end and "-"
            items.addAll(item);
            lastChar = character;
        }
        if (!facts_.understood) return;
        if (ignoreCase() && letters) items.addAll(nonAsciiBytes());
        if (negated) {
            items.invert();
            items.addAll(nonAsciiBytes());
        }
        consume(items);
        quantifier();
    }

    void addCodePointRange(ByteSet& items, unsigned low, unsigned high, bool& letters) {
        if (low > high) return void(facts_.understood = false);
        if (high >= 0x80) items.addAll(nonAsciiBytes());
        for (unsigned b = low; b <= high && b < 0x80; ++b) {
            items.addAll(byteWithCase(b));
            letters |= isLetter(b);
        }
    }

    // One class item; character receives its code point when it can end a
    // range, else -1.
    ByteSet classItem(int& character, bool& letters) {
        const char c = at(pos_);
        if (c == '\\') return classEscape(character, letters);
        if (c == '[' && (at(pos_ + 1) == ':' || at(pos_ + 1) == '.' || at(pos_ + 1) == '=')) {
            ByteSet posix;
            if (posixItem(posix)) return posix;
        }
        const unsigned b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            ++pos_;
            character = static_cast<int>(b);
            letters |= isLetter(b);
            return byteWithCase(b);
        }
        // A UTF-8 sequence is one code point item; a bad one its first byte.
        character = decodeCodePoint();
        return nonAsciiBytes();
    }

    ByteSet classEscape(int& character, bool& letters) {
        const char e = at(pos_ + 1);
        if (e == '\0') return facts_.understood = false, ByteSet{};
        pos_ += 2;
        unsigned value = 0;
        switch (e) {
            case 'd': case 'D': case 's': case 'S': case 'w': case 'W': return shorthandBytes(e, options_);
            case 'p': case 'P': return property(e == 'P');
            case 'Q': return quoted(true);
            case 'E': return ByteSet{};
            case 'b': value = 0x08; break;
            case 't': value = '\t'; break;
            case 'n': value = '\n'; break;
            case 'r': value = '\r'; break;
            case 'f': value = '\f'; break;
            case 'v': value = '\v'; break;
            case 'a': value = '\a'; break;
            case 'e': value = 0x1B; break;
            case 'c': value = controlValue(); break;
            case 'x': {
                const ByteSet bytes = hexEscape(&character);
                if (character < 0x80) letters |= isLetter(static_cast<unsigned>(character));
                return character < 0x80 ? bytes : nonAsciiBytes();
            }
            case '8': case '9': --pos_; break;  // a zero item; the digit is read as an item next
            default:
                if (isOctal(e)) {
                    --pos_;
                    value = octalDigits(3);
                    break;
                }
                value = static_cast<uint8_t>(e);
        }
        character = static_cast<int>(value);
        letters |= value < 0x80 && isLetter(value);
        return value < 0x80 ? byteWithCase(value) : nonAsciiBytes();
    }

    // "[:name:]", "[.name.]" or "[=name=]"; false when the text does not
    // reach the closing delimiter and "]" (it is then two literal items).
    bool posixItem(ByteSet& out) {
        const char d = at(pos_ + 1);
        size_t k = pos_ + 2;
        const bool negated = at(k) == '^';
        if (negated) ++k;
        const size_t nameStart = k;
        while (at(k) != '\0' && at(k) != d) ++k;
        if (at(k) != d || at(k + 1) != ']') return false;
        const std::string name = p_.substr(nameStart, k - nameStart);
        pos_ = k + 2;
        if (name == "word") {
            out = shorthandBytes(negated ? 'W' : 'w', options_);
            return true;
        }
        for (const PosixClass& posix : kPosixClasses) {
            if (name != posix.name) continue;
            for (const char* r = posix.ranges; *r != '\0'; r += 2) {
                const unsigned low = static_cast<uint8_t>(r[0]) == 1 ? 0 : static_cast<uint8_t>(r[0]);
                out.addRange(low, static_cast<uint8_t>(r[1]));
            }
            if (ignoreCase()) {
                for (unsigned b = 'A'; b <= 'z'; ++b)
                    if (isLetter(b) && out.has(b)) out.add(b ^ 0x20);
            }
            if (negated) out.invert(), out.addAll(nonAsciiBytes());
            return true;
        }
        facts_.understood = false;  // an unknown name is a compile error
        return true;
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
            facts_.backReferences = true;
            replaceText(digits, k, std::to_string(number < slots_ ? number + offset_ : noGroup_));
            pos_ = k + 1;
            push(GroupKind::Condition);
            return;
        }
        if (at(k) != '?') return void(facts_.understood = false);
        pos_ += 1;  // at the "(" of the look-around, opened next
        push(GroupKind::Condition);
        openGroup();
        if (facts_.understood) top().committed = true;
    }

    void push(GroupKind kind) {
        complexInLookBehind();
        frames_.push_back(Frame{kind, options_, ByteSet{}, false, false, 0});
    }

    void closeGroup() {
        ++pos_;
        if (frames_.size() < 2) return void(facts_.understood = false);
        const Frame f = frames_.back();
        frames_.pop_back();
        options_ = f.optionsBefore;
        top().bytes.addAll(f.bytes);
        top().backReference |= f.backReference;
        const bool lookBehind = f.kind == GroupKind::LookBehind || f.kind == GroupKind::NegLookBehind;
        if (f.kind == GroupKind::Atomic || f.kind == GroupKind::NegLookAhead || f.kind == GroupKind::NegLookBehind ||
            f.committed)
            facts_.committed.addAll(f.bytes), referenceIn_[0] |= f.backReference;
        if (f.kind == GroupKind::LookAhead) facts_.lookAhead.addAll(f.bytes), referenceIn_[1] |= f.backReference;
        if (lookBehind) facts_.lookBehind.addAll(f.bytes), referenceIn_[2] |= f.backReference;
        quantifier();
    }

    const std::string& p_;
    size_t pos_ = 0;
    unsigned options_;
    int slots_;
    int captures_ = 0;
    std::vector<Frame> frames_;
    PatternFacts facts_;
    bool referenceIn_[3] = {false, false, false};  // committed, look-ahead, look-behind bodies
    bool rewrite_ = false;
    int offset_ = 0;
    int noGroup_ = 0;
    std::string out_;
    size_t copied_ = 0;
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

std::string renumberGroups(const std::string& pattern, unsigned options, int groupOffset, int noGroup) {
    Scanner scanner(pattern, options, slotCountOf(pattern, options));
    scanner.rewriteWith(groupOffset, noGroup);
    scanner.run();
    return scanner.rewritten();
}

}  // namespace olks
