#include "pattern_reader.h"

#include <cstring>

namespace olks {
namespace {

// Whether the property written as name (after "\p{" and an optional "^",
// or the one letter of "\pL") holds the line feed: "Any", the "C" and "Cc"
// categories, the script "Common" and the block "InBasicLatin", which a
// prefix of its name selects.
bool propertyHoldsLineFeed(const std::string& name) {
    if (name == "Any" || name == "C" || name == "Cc" || name == "Common") return true;
    return !name.empty() && name[0] == 'I' && std::strncmp("InBasicLatin", name.c_str(), name.size()) == 0 &&
           name.size() <= std::strlen("InBasicLatin");
}

}  // namespace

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

// The negative shorthands take a whole UTF-8 sequence, so every byte from
// 0x80 up.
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

void PatternReader::replaceText(size_t begin, size_t end, const std::string& with) {
    if (!rewrite_) return;
    out_.append(p_, copied_, begin - copied_);
    out_ += with;
    copied_ = end;
}
// Under the line-feed rewrite: the construct [begin, pos_) becomes with.
void PatternReader::withoutLineFeed(size_t begin, const std::string& with) {
    if (lineLocal_) replaceText(begin, pos_, with);
}
void PatternReader::cannotRewrite() {
    if (lineLocal_) rewritable_ = false;
}

// The code point of the UTF-8 sequence at pos_ (a bad one: its first
// byte), moving past it.
int PatternReader::decodeCodePoint() {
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

ByteSet PatternReader::byteWithCase(unsigned b) const {
    ByteSet s;
    s.add(b);
    if (ignoreCase() && isLetter(b)) s.add(b ^ 0x20);
    return s;
}
ByteSet PatternReader::codePointBytes(uint32_t codePoint) const {
    if (codePoint < 0x80 && !ignoreCase()) return byteWithCase(codePoint);
    ByteSet s = nonAsciiBytes();
    if (codePoint < 0x80) s.addAll(byteWithCase(codePoint));
    if (ignoreCase()) s.addRange('A', 'Z'), s.addRange('a', 'z');
    return s;
}

unsigned PatternReader::controlValue() {
    const unsigned c = static_cast<uint8_t>(at(pos_));
    if (c == 0) return facts_.understood = false, 0;
    ++pos_;
    unsigned v = (c >= 0x20 && c <= 0x3F) ? c + 0x40 : c - 0x40;
    if (c >= 0x60 && c <= 0x7A) v -= 0x20;
    return v & 0xFF;
}

unsigned PatternReader::octalDigits(int most) {
    unsigned v = 0;
    for (int k = 0; k < most && isOctal(at(pos_)); ++k) v = v * 8 + static_cast<unsigned>(at(pos_++) - '0');
    return v;
}

// After "\x": "{hex}" is a code point, up to two hex digits a byte.
// value receives the number.
ByteSet PatternReader::hexEscape(int* value) {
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
ByteSet PatternReader::property(bool negated, std::string* complement) {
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

// "\Q" up to "\E" or the end: every byte literal; count receives how many.
ByteSet PatternReader::quotedBytes(size_t* count) {
    ByteSet bytes;
    size_t n = 0;
    for (; at(pos_) != '\0' && !(at(pos_) == '\\' && at(pos_ + 1) == 'E'); ++n)
        bytes.addAll(byteWithCase(static_cast<uint8_t>(at(pos_++))));
    if (bytes.has('\n')) cannotRewrite();
    if (at(pos_) == '\0') {
        facts_.endsQuoted = true;
    } else {
        pos_ += 2;
    }
    if (count != nullptr) *count = n;
    return bytes;
}

}  // namespace olks
