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
    int lookBehindUnits;     // characters in the current alternative of a look-behind
};

// Written for a line feed: outside a class, a class no character passes;
// inside one, an item no character is (the largest code point a pattern can
// name; a bad sequence is tested as its first byte).  Both keep a
// look-behind's length.
const char kNoCharacter[] = "[^\\x{0}-\\x{7FFFFFFF}]";
const char kNoItem[] = "\\x{7FFFFFFF}";

struct Edit {
    size_t begin, end;
    std::string text;
};

std::string hexItem(unsigned value) {
    static const char kHex[] = "0123456789abcdef";
    std::string digits;
    do digits.insert(digits.begin(), kHex[value & 15]), value >>= 4;
    while (value != 0);
    return "\\x{" + digits + "}";
}

// A range of code points as class items without the line feed.
std::string rangeWithoutLineFeed(unsigned low, unsigned high) {
    const auto piece = [](unsigned a, unsigned b) {
        return a > b ? std::string() : a == b ? hexItem(a) : hexItem(a) + "-" + hexItem(b);
    };
    const std::string text = piece(low, '\n' - 1) + piece(low > '\n' ? low : '\n' + 1, high);
    return text.empty() ? kNoItem : text;
}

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
    // Under the line-feed rewrite: the construct [begin, pos_) becomes with.
    void withoutLineFeed(size_t begin, const std::string& with) {
        if (lineLocal_) replaceText(begin, pos_, with);
    }
    void cannotRewrite() {
        if (lineLocal_) rewritable_ = false;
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
            case 'Q': return void(quoted(false));
            case 'E': return;
            default:
                if (e >= '1' && e <= '9') return numericEscape(start);
                return literal(start, byteWithCase(static_cast<uint8_t>(e)));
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

    // After "\p" or "\P": the bytes of the characters the property holds;
    // complement receives the escape of the property's complement.
    ByteSet property(bool negated, std::string* complement) {
        std::string name;
        if (at(pos_) == '{') {
            size_t k = pos_ + 1;
            const bool caret = at(k) == '^';
            if (caret) negated = !negated, ++k;
            const size_t nameStart = k;
            while (at(k) != '\0' && at(k) != '}') ++k;
            if (at(k) != '}') return facts_.understood = false, ByteSet{};
            name = p_.substr(nameStart, k - nameStart);
            pos_ = k + 1;
            if (complement != nullptr) *complement = (caret ? "\\p{" : negated ? "\\p{" : "\\P{") + name + "}";
        } else {
            if (at(pos_) == '\0') return facts_.understood = false, ByteSet{};
            name = std::string(1, at(pos_++));
            if (complement != nullptr) *complement = (negated ? "\\p" : "\\P") + name;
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
        if (bytes.has('\n')) cannotRewrite();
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

    // A bracket class.  Under the line-feed rewrite a negated class gets the
    // line feed as an item (after a leading "]" or "-", which are items
    // there), and in a plain one every item or range that holds it is
    // written without it.
    void bracketClass() {
        ++pos_;
        const bool negated = at(pos_) == '^';
        if (negated) ++pos_;
        const size_t itemsStart = at(pos_) == ']' || at(pos_) == '-' ? pos_ + 1 : pos_;
        ByteSet items;
        std::vector<Edit> edits;
        Edit lastEdit{0, 0, ""};  // of the last character item, kept back while it may start a range
        bool first = true;
        bool letters = false;
        int pendingLow = -1;  // the code point before a "-", while a range is open
        size_t rangeStart = 0;
        int lastChar = -1;  // the code point of the last character item
        size_t lastStart = 0;
        const auto keep = [&edits](const Edit& e) {
            if (!e.text.empty()) edits.push_back(e);
        };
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
                rangeStart = lastStart;
                continue;
            }
            first = false;
            int character = -1;
            const size_t itemStart = pos_;
            std::string itemEdit;
            const ByteSet item = classItem(character, letters, itemEdit, !negated);
            if (pendingLow >= 0 && character >= 0) {
                const auto low = static_cast<unsigned>(pendingLow), high = static_cast<unsigned>(character);
                addCodePointRange(items, low, high, letters);
                if (low <= '\n' && '\n' <= high) keep(Edit{rangeStart, pos_, rangeWithoutLineFeed(low, high)});
                pendingLow = -1;
                lastChar = -1;
                lastEdit = Edit{0, 0, ""};
                continue;
            }
            keep(lastEdit);  // the last item, a range's low end no more
            if (pendingLow >= 0) items.add('-'), pendingLow = -1;  // an undone range: low end and "-"
            items.addAll(item);
            lastEdit = Edit{itemStart, pos_, itemEdit};
            lastChar = character;
            lastStart = itemStart;
            if (character < 0) keep(lastEdit), lastEdit = Edit{0, 0, ""};
        }
        if (!facts_.understood) return;
        keep(lastEdit);
        if (ignoreCase() && letters) items.addAll(nonAsciiBytes());
        if (negated) {
            if (!items.has('\n') && lineLocal_) replaceText(itemsStart, itemsStart, "\\n");
            items.invert();
            items.addAll(nonAsciiBytes());
        } else if (lineLocal_ && items.has('\n')) {
            for (const Edit& e : edits) replaceText(e.begin, e.end, e.text);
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
    // range, else -1.  An item that holds the line feed gets in edit the
    // text that leaves it out (a plain class only needs it), or makes the
    // class one the rewrite cannot write.
    ByteSet classItem(int& character, bool& letters, std::string& edit, bool plainClass) {
        const char c = at(pos_);
        ByteSet item;
        if (c == '\\') {
            item = classEscape(character, letters, edit);
        } else if (c == '[' && (at(pos_ + 1) == ':' || at(pos_ + 1) == '.' || at(pos_ + 1) == '=') &&
                   posixItem(item, edit)) {
        } else if (static_cast<uint8_t>(c) < 0x80) {
            ++pos_;
            character = static_cast<uint8_t>(c);
            letters |= isLetter(static_cast<unsigned>(character));
            item = byteWithCase(static_cast<unsigned>(character));
        } else {
            // A UTF-8 sequence is one code point item; a bad one its first byte.
            character = decodeCodePoint();
            item = nonAsciiBytes();
        }
        if (!item.has('\n')) edit.clear();
        if (item.has('\n') && character == '\n') edit = kNoItem;
        if (item.has('\n') && edit.empty() && plainClass) cannotRewrite();
        return item;
    }

    ByteSet classEscape(int& character, bool& letters, std::string& edit) {
        const char e = at(pos_ + 1);
        if (e == '\0') return facts_.understood = false, ByteSet{};
        pos_ += 2;
        unsigned value = 0;
        switch (e) {
            case 's': return edit = "\\t\\f\\r ", shorthandBytes(e, options_);
            case 'd': case 'D': case 'S': case 'w': case 'W': return shorthandBytes(e, options_);
            case 'p': case 'P': return property(e == 'P', nullptr);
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
    bool posixItem(ByteSet& out, std::string& edit) {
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
            std::string without;  // the same ranges as items, without the line feed
            for (const char* r = posix.ranges; *r != '\0'; r += 2) {
                const unsigned low = static_cast<uint8_t>(r[0]) == 1 ? 0 : static_cast<uint8_t>(r[0]);
                const unsigned high = static_cast<uint8_t>(r[1]);
                out.addRange(low, high);
                without += low <= '\n' && '\n' <= high ? rangeWithoutLineFeed(low, high)
                                                       : hexItem(low) + "-" + hexItem(high);
            }
            if (ignoreCase()) {
                for (unsigned b = 'A'; b <= 'z'; ++b)
                    if (isLetter(b) && out.has(b)) out.add(b ^ 0x20);
            }
            if (negated) {
                out.invert(), out.addAll(nonAsciiBytes());
            } else {
                edit = without;
            }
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

    const std::string& p_;
    size_t pos_ = 0;
    unsigned options_;
    int slots_;
    int captures_ = 0;
    std::vector<Frame> frames_;
    PatternFacts facts_;
    bool rewrite_ = false;
    bool lineLocal_ = false;
    bool rewritable_ = true;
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
