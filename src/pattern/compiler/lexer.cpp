// Tokens outside bracket classes and the items inside them: the readings
// the inline paths of lexer.h fall back on.
#include "pattern/compiler/lexer.h"

#include "unicode/utf8.h"

namespace olk {
namespace {

void fail(Token& t, OlkResult error, const uint8_t* where) {
    t.error = error;
    t.errorAt = where;
}

// --- quantifiers ------------------------------------------------------------

inline constexpr int32_t kMaxRepeatBound = 65535;

const uint8_t* readCount(const uint8_t* p, int32_t* value) {
    int64_t n = 0;
    for (; isDigit(*p); ++p)
        if (n < kUnboundedRepeat) n = n * 10 + (*p - '0');
    *value = n > kUnboundedRepeat ? kUnboundedRepeat : static_cast<int32_t>(n);
    return p;
}

// "{n}", "{n,}", "{n,m}" with empty numbers 0; the "}" is known to be there.
void readBraceBounds(Token& t) {
    const uint8_t* open = t.begin;
    int32_t& min = t.node.value;
    int32_t& max = t.node.extent;
    const uint8_t* p = readCount(open + 1, &min);
    if (*p == ',') {
        const uint8_t* maxDigits = p + 1;
        p = readCount(maxDigits, &max);
        if (p == maxDigits) max = kUnboundedRepeat;
        if (min > kMaxRepeatBound || min > max) fail(t, olkResultRegExpQuantifier, open + 1);
        else if (p != maxDigits && max > kMaxRepeatBound) fail(t, olkResultRegExpQuantifier, maxDigits);
    } else {
        max = min;
        if (min > kMaxRepeatBound) fail(t, olkResultRegExpQuantifier, open + 1);
    }
    t.end = p + 1;  // past the "}"
}

// --- groups -----------------------------------------------------------------

uint32_t optionBit(uint8_t letter) {
    switch (letter) {
        case 'i': return kOptIgnoreCase;
        case 'm': return kOptMultiLine;
        case 's': return kOptDotAll;
        case 'x': return kOptExtended;
        default: return 0;
    }
}

using lexer::groupOpen;

// A malformed "(?" form still opens a level, as "(?:" would, so that the
// structure check goes on past it.
Token malformedGroup(const uint8_t* open, const uint8_t* where) {
    Token t = groupOpen(open, NodeGroup, where);
    fail(t, olkResultRegExpGroup, where);
    return t;
}

// Letters from "imsx-" after "(?": set before a "-", cleared after it.
// Ended by ":" they open an option group, by ")" they switch the options of
// the rest of the enclosing group; anything else is refused, after the
// letters read so far took effect for the structure check.
Token readOptionLetters(const uint8_t* open, uint32_t options) {
    const uint8_t* letters = open + 2;
    uint32_t bits = options;
    bool clearing = false;
    const uint8_t* p = letters;
    for (;; ++p) {
        if (*p == '-') {
            clearing = true;
            continue;
        }
        const uint32_t bit = optionBit(*p);
        if (bit == 0) break;
        bits = clearing ? bits & ~bit : bits | bit;
    }
    if (*p == ')') {
        Token t(TokenKind::OptionSwitch, open, p + 1);
        t.node.value = static_cast<int32_t>(bits);
        const int32_t count = static_cast<int32_t>(p - letters);
        t.emitsNode = !((count == 1 && letters[0] == 'x') || (count == 2 && letters[0] == '-' && letters[1] == 'x'));
        return t;
    }
    Token t = groupOpen(open, NodeOptionGroup, *p == ':' ? p + 1 : p);
    if (*p != ':') fail(t, olkResultRegExpGroup, p);
    t.node.extra = static_cast<int32_t>(bits);
    return t;
}

// "(?(" and its condition; a reference's parentheses are a level of their
// own, opened and closed within the token.
Token readConditional(const uint8_t* open) {
    const uint8_t* inner = open + 2;
    Token t(TokenKind::Conditional, open, inner);
    t.node.kind = NodeConditional;
    const uint8_t* p = inner + 1;
    if (*p == '?') return t;
    t.condition = ConditionForm::Malformed;
    t.end = p;
    if (*p == ')') {
        fail(t, olkResultBadGroupRef, p);
        return t;
    }
    if (!isDigit(*p)) {
        fail(t, olkResultRegExpGroup, p);
        return t;
    }
    int32_t number = 0;
    const uint8_t* digits = p;
    p = readDecimal(digits, 3, &number);
    if (*p != ')') {
        fail(t, olkResultRegExpGroup, p);
    } else if (number == 0) {
        fail(t, olkResultBadGroupRef, p + 1 - (p - digits));
    } else {
        t.condition = ConditionForm::Reference;
        t.node.value = number;
        t.end = p + 1;
    }
    return t;
}

// "(?#...)": everything up to the next ")".
Token readComment(const uint8_t* open) {
    const uint8_t* p = open + 3;
    while (*p != 0 && *p != ')') ++p;
    Token t(TokenKind::EmptyGroup, open, *p != 0 ? p + 1 : p);
    if (*p == 0) fail(t, olkResultRegExpGroup, p);
    return t;
}

// --- classes ----------------------------------------------------------------

// At "[" followed by ":", "." or "=": the closing delimiter of a POSIX item
// (the d of "d]"), or null when none comes before a "]" or the end.
const uint8_t* findPosixItemEnd(const uint8_t* open) {
    const uint8_t delimiter = open[1];
    for (const uint8_t* p = open + 2; *p != 0 && *p != ']'; ++p)
        if (*p == delimiter && p[1] == ']') return p;
    return nullptr;
}

}  // namespace

bool isQuantifierAt(const uint8_t* p) {
    if (*p == '*' || *p == '+' || *p == '?') return true;
    if (*p != '{') return false;
    ++p;
    while (isDigit(*p)) ++p;
    if (*p == ',') {
        ++p;
        while (isDigit(*p)) ++p;
    }
    return *p == '}';
}

Token readQuantifier(const uint8_t* p) {
    Token t(TokenKind::Quantifier, p, p + 1);
    switch (*p) {
        case '*': t.node.value = 0; t.node.extent = kUnboundedRepeat; break;
        case '+': t.node.value = 1; t.node.extent = kUnboundedRepeat; break;
        case '?': t.node.value = 0; t.node.extent = 1; break;
        default: readBraceBounds(t); break;
    }
    if (*t.end == '?') {
        t.lazy = true;
        ++t.end;
    }
    return t;
}

// With the extended option: white space, or a "#" comment up to and
// including its newline.
Token readExtendedIgnored(const uint8_t* p) {
    const uint8_t* end = p;
    if (*end == '#') {
        while (*end != 0 && *end != '\n') ++end;
        if (*end != 0) ++end;
    } else {
        while (isExtendedSpace(*end)) ++end;
    }
    return Token(TokenKind::Ignored, p, end);
}

Token readGroupOpen(const uint8_t* open, uint32_t options) {
    if (open[1] != '?') return groupOpen(open, NodeCapture, open + 1);
    const uint8_t* p = open + 2;
    switch (*p) {
        case ':': return groupOpen(open, NodeGroup, p + 1);
        case '>': return groupOpen(open, NodeAtomic, p + 1);
        case '=': return groupOpen(open, NodeLookAhead, p + 1);
        case '!': return groupOpen(open, NodeNegLookAhead, p + 1);
        case '<':
            if (p[1] == '=') return groupOpen(open, NodeLookBehind, p + 2);
            if (p[1] == '!') return groupOpen(open, NodeNegLookBehind, p + 2);
            return malformedGroup(open, p + 1);
        case '#': return readComment(open);
        case ')': return Token(TokenKind::EmptyGroup, open, p + 1);
        case '(': return readConditional(open);
        case '-': case 'i': case 'm': case 's': case 'x': return readOptionLetters(open, options);
        default: return malformedGroup(open, p);
    }
}

// "[:alpha:]" outside a class is a mistake for "[[:alpha:]]".
bool isBarePosixItem(const Token& classOpen) {
    const uint8_t* open = classOpen.begin;
    const uint8_t delimiter = open[1];
    if (delimiter != ':' && delimiter != '.' && delimiter != '=') return false;
    for (const uint8_t* p = open + 2; *p != 0 && *p != ']'; ++p)
        if (*p == delimiter) return true;
    return false;
}

Token readBracketItem(const uint8_t* open) {
    if (open[1] != ':' && open[1] != '.' && open[1] != '=') return lexer::atom(open, open + 1, NodeChar, '[');
    const uint8_t* delimiter = findPosixItemEnd(open);
    if (delimiter == nullptr) return Token(TokenKind::PosixLiteral, open, open + 2);
    Token t(TokenKind::PosixItem, open, delimiter + 2);
    t.negated = open[2] == '^';
    t.textEnd = delimiter;
    return t;
}

Token readClassCharacter(const uint8_t* p, const uint8_t* patternEnd) {
    int32_t code = 0;
    int32_t length = utf::decodeUtf8ReportingFault(p, static_cast<int32_t>(patternEnd - p), &code);
    if (length <= 0) {
        length = 1;
        code = *p;
    }
    return lexer::atom(p, p + length, characterKind(code), code);
}

bool leavesNothing(const Token& t) {
    switch (t.kind) {
        case TokenKind::Ignored: return true;
        case TokenKind::EmptyGroup: return !t.failed();
        case TokenKind::Quote: return t.text() == t.textEnd;
        case TokenKind::OptionSwitch: return !t.emitsNode;
        default: return false;
    }
}

namespace {

// Only these can start a token that leaves nothing: "\E", "\Q", "(?#",
// "(?)", "(?x" and "(?-", and with the extended option white space and "#".
bool mayLeaveNothing(const uint8_t* p, uint32_t options) {
    switch (p[0]) {
        case '\\': return p[1] == 'E' || p[1] == 'Q';
        case '(': return p[1] == '?' && (p[2] == '#' || p[2] == ')' || p[2] == 'x' || p[2] == '-');
        default: return (options & kOptExtended) != 0 && (isExtendedSpace(p[0]) || p[0] == '#');
    }
}

}  // namespace

const uint8_t* nextConstructAt(const uint8_t* p, uint32_t options) {
    for (;;) {
        if (!mayLeaveNothing(p, options)) return p;
        const Token t = readToken(p, options);
        if (!leavesNothing(t)) return p;
        if (t.kind == TokenKind::OptionSwitch) options = static_cast<uint32_t>(t.node.value);
        p = t.end;
    }
}

}  // namespace olk
