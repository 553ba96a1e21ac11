// Escapes as tokens: what "\" and the bytes after it stand for, outside a
// bracket class and inside one.
#include "pattern/compiler/lexer.h"
#include "pattern/compiler/properties.h"

namespace olk {
namespace {

// The byte of "\t" "\n" "\r" "\f" "\v" "\a" "\e" by its letter, or -1.
int32_t simpleEscapeByte(uint8_t letter) {
    switch (letter) {
        case 't': return 0x09;
        case 'n': return 0x0A;
        case 'r': return 0x0D;
        case 'f': return 0x0C;
        case 'v': return 0x0B;
        case 'a': return 0x07;
        case 'e': return 0x1B;
        default: return -1;
    }
}

// The byte of "\c" followed by c.
int32_t controlEscapeByte(uint8_t c) {
    int32_t value = (c >= 0x20 && c <= 0x3F) ? c + 0x40 : c - 0x40;
    if (c >= 0x60 && c <= 0x7A) value -= 0x20;
    return value & 0xFF;  // a control byte after "\c" would give a negative value
}

struct HexEscape {
    int32_t value;
    bool braced;                  // "\x{...}"
    const uint8_t* next;          // just past the escape
    const uint8_t* missingBrace;  // where the "}" of "\x{" was expected, or null
};

// x points at the "x" of "\x".
HexEscape readHexEscape(const uint8_t* x) {
    HexEscape escape{0, false, x + 1, nullptr};
    const uint8_t* p = x + 1;
    const int32_t maxDigits = *p == '{' ? 8 : 2;
    if (*p == '{') {
        escape.braced = true;
        ++p;
    }
    uint32_t value = 0;
    for (int32_t n = 0; n < maxDigits && hexDigitValue(*p) >= 0; ++n, ++p)
        value = (value << 4) | static_cast<uint32_t>(hexDigitValue(*p));
    escape.value = static_cast<int32_t>(value);
    if (escape.braced) {
        if (*p != '}') {
            escape.missingBrace = p;
            return escape;
        }
        ++p;
    }
    escape.next = p;
    return escape;
}

// Reads up to maxDigits octal digits at p into *value; returns the end.
const uint8_t* readOctal(const uint8_t* p, int32_t maxDigits, int32_t* value) {
    int32_t result = 0;
    for (int32_t n = 0; n < maxDigits && isOctalDigit(*p); ++n, ++p) result = result * 8 + (*p - '0');
    *value = result;
    return p;
}

using lexer::atom;

// A malformed escape ends where reading stopped, which is also where the
// compile reports it unless told otherwise.
Token malformed(const uint8_t* begin, OlkResult error, const uint8_t* where) {
    Token t(TokenKind::Atom, begin, where);
    t.error = error;
    t.errorAt = where;
    return t;
}

// p is just past "\Q": the "\E" that ends the quote, or the terminating zero.
const uint8_t* findQuoteEnd(const uint8_t* p) {
    while (*p != 0 && !(p[0] == '\\' && p[1] == 'E')) ++p;
    return p;
}

Token readQuote(const uint8_t* backslash) {
    const uint8_t* textEnd = findQuoteEnd(backslash + 2);
    Token t(TokenKind::Quote, backslash, *textEnd != 0 ? textEnd + 2 : textEnd);
    t.textEnd = textEnd;
    return t;
}

// "\p" or "\P" at the backslash: the property's node, or the place where
// its name stops making sense.
Token readProperty(const uint8_t* backslash) {
    const char* position = reinterpret_cast<const char*>(backslash + 1);
    const int32_t negation = backslash[1] == 'P' ? -1 : 0;
    RegexNode node{};
    int32_t count = 0;
    const bool parsed = ownParseProperty(&position, &node, &count, negation) >= 0;
    const auto* end = reinterpret_cast<const uint8_t*>(position);
    Token t(TokenKind::Property, backslash, end);
    if (!parsed) {
        t.error = olkResultRegExpEscape;
        t.errorAt = end;
    }
    t.node = node;
    return t;
}

// "\" and a digit 1..9: up to three decimal digits, and how far its leading
// octal digits reach, for when no group has that number.
Token readNumericEscape(const uint8_t* backslash) {
    const uint8_t* digits = backslash + 1;
    int32_t number = 0;
    Token t(TokenKind::Numeric, backslash, readDecimal(digits, 3, &number));
    t.node.value = number;
    t.textEnd = readOctal(digits, 3, &t.node.extent);
    return t;
}

// The escapes that read the same in both places.
Token readSharedEscape(const uint8_t* p) {
    const uint8_t letter = p[1];
    switch (letter) {
        case 0: return malformed(p, olkResultRegExpEscape, p + 1);
        case 'c':
            if (p[2] == 0) return malformed(p, olkResultRegExpEscape, p + 2);
            return atom(p, p + 3, characterKind(controlEscapeByte(p[2])), controlEscapeByte(p[2]));
        case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
            return atom(p, p + 2, NodeShorthand, letter);
        case 'p': case 'P': return readProperty(p);
        case 'Q': return readQuote(p);
        default: return Token(TokenKind::Ignored, p, p + 2);  // "\E"
    }
}

bool isSharedEscape(uint8_t letter) {
    switch (letter) {
        case 0: case 'c': case 'd': case 'D': case 's': case 'S': case 'w': case 'W':
        case 'p': case 'P': case 'Q': case 'E': return true;
        default: return false;
    }
}

}  // namespace

int32_t hexDigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const uint8_t* readDecimal(const uint8_t* p, int32_t maxDigits, int32_t* value) {
    int32_t result = 0;
    for (int32_t n = 0; n < maxDigits && isDigit(*p); ++n, ++p) result = result * 10 + (*p - '0');
    *value = result;
    return p;
}

Token readEscape(const uint8_t* p) {
    const uint8_t letter = p[1];
    if (isSharedEscape(letter)) return readSharedEscape(p);
    const int32_t simple = simpleEscapeByte(letter);
    if (simple >= 0) return atom(p, p + 2, NodeChar, simple);
    switch (letter) {
        case '0': {
            int32_t value = 0;
            const uint8_t* end = readOctal(p + 2, 2, &value);
            return atom(p, end, NodeChar, value);
        }
        case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
            return readNumericEscape(p);
        case 'b': case 'B': case 'A': case 'Z': case 'z': case 'G': return atom(p, p + 2, NodeAssert, letter);
        case 'C': return atom(p, p + 2, NodeAnyByte, 0);
        case 'X': return atom(p, p + 2, NodeCluster, 0);
        case 'x': {
            const HexEscape hex = readHexEscape(p + 1);
            if (hex.missingBrace != nullptr) {
                // Outside a class the error names the byte after the "{".
                Token t = malformed(p, olkResultRegExpEscape, p + 3);
                t.end = hex.missingBrace;
                return t;
            }
            return atom(p, hex.next, hex.braced ? NodeCodePoint : NodeChar, hex.value);
        }
        default: break;
    }
    Token t(TokenKind::EscapedLiteral, p, p + 2);
    t.node.kind = NodeChar;
    t.node.value = letter;
    return t;
}

Token readClassEscape(const uint8_t* p) {
    const uint8_t letter = p[1];
    if (isSharedEscape(letter)) return readSharedEscape(p);
    switch (letter) {
        case 'b': return atom(p, p + 2, NodeChar, 0x08);
        case 'x': {
            const HexEscape hex = readHexEscape(p + 1);
            if (hex.missingBrace != nullptr) return malformed(p, olkResultRegExpEscape, hex.missingBrace);
            return atom(p, hex.next, hex.braced ? NodeCodePoint : NodeChar, hex.value);
        }
        // "\8" and "\9" are a zero byte; the digit is then an item of its own.
        case '8': case '9': return atom(p, p + 1, NodeChar, 0);
        default: break;
    }
    if (isOctalDigit(letter)) {
        int32_t value = 0;
        const uint8_t* end = readOctal(p + 1, 3, &value);
        return atom(p, end, characterKind(value), value);
    }
    const int32_t simple = simpleEscapeByte(letter);
    return atom(p, p + 2, NodeChar, simple >= 0 ? simple : letter);
}

}  // namespace olk
