// The pattern's tokens.  The structure check and the emitting pass read the
// pattern only through readToken and readClassItem, so they agree on what
// every construct is and where it ends: escapes, classes, quotes, comments
// and option groups have one reading.  Reading is pure: it emits nothing
// and never reads past the terminating zero.
//
// The common tokens (runs of ordinary bytes, one-byte tokens, "(" and
// "(?:", escapes whose letter alone decides them, one-byte class items) are
// read inline below, since the passes read them all; the others in
// lexer.cpp and lexer_escapes.cpp.
#pragma once

#include <cstdint>

#include "olkch.h"
#include "pattern/program.h"

namespace olk {

enum class TokenKind : uint8_t {
    End,             // the terminating zero (inside a class: the class is not closed)
    Literal,         // ordinary bytes [begin, end): they extend the pending run
    EscapedLiteral,  // "\" and a byte that means itself ("\."), node.value: a run of that byte
    Atom,            // one node, `node`: an escaped byte, "\x{...}", a shorthand or ".",
                     // an escape assertion, "\C", "\X"; in a class, a character or shorthand item
    Property,        // "\p" or "\P" and its name: `node`
    Numeric,         // "\" and a digit 1..9: a back-reference or an octal byte
    Quote,           // "\Q...\E": the quoted bytes [text(), textEnd)
    Anchor,          // "^" or "$", node.value
    Alternation,     // "|"
    Quantifier,      // repeatMin() .. repeatMax(), lazy
    ClassOpen,       // "[" or "[^" (node.value -1)
    GroupOpen,       // "(" of a group node of node.kind
    Conditional,     // "(?(" and its condition
    OptionSwitch,    // "(?imsx-imsx)": options from here to the end of the group
    EmptyGroup,      // "(?#...)" or "(?)": a level that leaves no node
    GroupClose,      // ")"
    Ignored,         // "\E", and with the extended option white space and "#" comments
    // Inside a class only:
    ClassClose,   // "]"
    ClassDash,    // "-" that may make a range
    PosixItem,    // "[:name:]": the name [text(), textEnd), negated by "^"
    PosixLiteral  // "[" and ":", "." or "=" that reach no matching end: two literal items
};

enum class ConditionForm : uint8_t {
    Assertion,  // "(?(?...": the condition is the group at the inner "(", read next
    Reference,  // "(?(n)": node.value = n
    Malformed,  // the compile fails at errorAt
};

struct Token {
    TokenKind kind;
    ConditionForm condition = ConditionForm::Assertion;
    bool lazy = false;       // Quantifier followed by "?"
    bool negated = false;    // PosixItem with "^"
    bool emitsNode = true;   // OptionSwitch: false for exactly "(?x)" and "(?-x)"
    // A construct the compile refuses: its status and where.  The token
    // still ends where reading stopped, so the structure check can look
    // for its own errors past it (they are reported first).
    OlkResult error = olkResultOk;
    const uint8_t* begin;
    const uint8_t* end;  // where the next token starts
    // Atom and Property: the node.  GroupOpen: node.kind, and for
    // NodeOptionGroup the options inside in node.extra.  OptionSwitch: the
    // new options in node.value.  Quantifier: min and max in node.value and
    // node.extent.  Numeric: the decimal number in node.value, the value of
    // its leading octal digits in node.extent.  Conditional: the number.
    RegexNode node = {};
    const uint8_t* errorAt = nullptr;
    // Quote and PosixItem: the end of the text.  Numeric: the end of the
    // leading octal digits.
    const uint8_t* textEnd = nullptr;

    Token(TokenKind k, const uint8_t* b, const uint8_t* e) : kind(k), begin(b), end(e) {}
    bool failed() const { return error != olkResultOk; }
    int32_t repeatMin() const { return node.value; }
    int32_t repeatMax() const { return node.extent; }
    const uint8_t* text() const { return begin + (kind == TokenKind::PosixItem ? 2 + negated : 2); }
};

// The token at p outside a class, read under `options` (only the extended
// bit changes the reading).
inline Token readToken(const uint8_t* p, uint32_t options);

// What the byte that starts a class item makes of it.  Character: an item
// of its own that stands for itself; Wide: the lead byte of a character
// from 0x80 up; Dash: "-", which may make a range; Close: "]"; End: the
// zero; Escape and Bracket: "\" and "[", read into a token.  First in a
// class (right after "[" or "[^"), "]" and "-" are Characters.
enum class ClassByte : uint8_t { Character, Wide, Dash, Close, End, Escape, Bracket };
inline ClassByte classByte(uint8_t c, bool first);

// The class item at p.  patternEnd is the terminating zero.
inline Token readClassItem(const uint8_t* p, const uint8_t* patternEnd, bool first);

// Where the construct that starts with this token ends: past a class's
// items and its "]" (or on the zero of an unclosed class), else t.end.
inline const uint8_t* constructEnd(const Token& t, const uint8_t* patternEnd);

// True for a token that leaves no node and no mark on what comes next:
// ignored text, a closed comment, "(?)", an empty quote, "(?x)", "(?-x)".
bool leavesNothing(const Token& token);

// Where the first token from p on that leaves something starts, following
// the extended bit through "(?x)" and "(?-x)".  What follows a construct is
// judged from there, so that '\d\d(?x)*' repeats the second "\d" and
// '(?:ab)(?#c)+' keeps its group.
const uint8_t* nextConstructAt(const uint8_t* p, uint32_t options);

// True when a quantifier starts at p: readToken reads a Quantifier there.
bool isQuantifierAt(const uint8_t* p);

// ClassOpen of '[:alpha:]', a POSIX item written without the outer brackets.
bool isBarePosixItem(const Token& classOpen);

inline bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool isOctalDigit(uint8_t c) { return c >= '0' && c <= '7'; }
int32_t hexDigitValue(uint8_t c);  // -1 when not a hex digit
inline bool isExtendedSpace(uint8_t c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }
// A character up to 0xFF is a NodeChar, one above a NodeCodePoint.
inline uint32_t characterKind(int32_t code) { return code <= 0xFF ? NodeChar : NodeCodePoint; }
// Reads up to maxDigits decimal digits at p into *value; returns the end.
const uint8_t* readDecimal(const uint8_t* p, int32_t maxDigits, int32_t* value);

// --- the readings behind the inline ones ------------------------------------

// The escape at the backslash p, outside a class or inside one
// (lexer_escapes.cpp); readToken and readClassItem read those of
// kCommonEscapes inline, to the same tokens.
Token readEscape(const uint8_t* p);
Token readClassEscape(const uint8_t* p);
// "(" other than a capturing group and "(?:".
Token readGroupOpen(const uint8_t* open, uint32_t options);
Token readQuantifier(const uint8_t* p);
// With the extended option: white space, or a "#" comment.
Token readExtendedIgnored(const uint8_t* p);
// A "[" inside a class: a POSIX item, the two literal items of one that
// does not close, or the byte itself.
Token readBracketItem(const uint8_t* open);
// A byte from 0x80 up in a class: a UTF-8 character, or the byte alone.
Token readClassCharacter(const uint8_t* p, const uint8_t* patternEnd);

namespace lexer {

// A set of bytes that always holds the terminating zero, for skipping runs
// of other bytes a table lookup apiece.
struct ByteSet {
    bool contains[256];
};
constexpr ByteSet makeByteSet(const char* bytes, const char* extendedBytes = "") {
    ByteSet set{};
    for (const char* p = bytes; *p != 0; ++p) set.contains[static_cast<uint8_t>(*p)] = true;
    for (const char* p = extendedBytes; *p != 0; ++p) set.contains[static_cast<uint8_t>(*p)] = true;
    set.contains[0] = true;
    return set;
}

// The bytes that end a literal run outside a class; with the extended
// option also white space and "#".
inline constexpr ByteSet kRunStops = makeByteSet("\\[.()|^$*+?{");
inline constexpr ByteSet kExtendedRunStops = makeByteSet("\\[.()|^$*+?{", "\t\n\f\r #");
inline const ByteSet& runStops(uint32_t options) {
    return (options & kOptExtended) != 0 ? kExtendedRunStops : kRunStops;
}

// The bytes that start every token the structure check needs: "(", ")",
// "\", "[" and, with the extended option, "#".  Every other token is a run
// of ordinary bytes, a one-byte token, a quantifier or white space, and
// holds none of these bytes, so passing from one of them to the next lands
// on the same token starts as reading every token would.
inline constexpr ByteSet kStructureStops = makeByteSet("()\\[");
inline constexpr ByteSet kExtendedStructureStops = makeByteSet("()\\[", "#");
inline const ByteSet& structureStops(uint32_t options) {
    return (options & kOptExtended) != 0 ? kExtendedStructureStops : kStructureStops;
}

// The escapes whose letter alone decides them, inside a class and outside:
// every escape with a meaning of its own has a letter or a digit after the
// "\", so any other byte but the zero stands for itself; and the shorthands.
enum class CommonEscape : uint8_t { None, Itself, Shorthand };
struct CommonEscapes {
    CommonEscape of[256];
};
constexpr CommonEscapes makeCommonEscapes() {
    CommonEscapes table{};
    for (int c = 1; c < 256; ++c) {
        const bool alphanumeric = (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        if (!alphanumeric) table.of[c] = CommonEscape::Itself;
    }
    for (const char* p = "dDsSwW"; *p != 0; ++p) table.of[static_cast<uint8_t>(*p)] = CommonEscape::Shorthand;
    return table;
}
inline constexpr CommonEscapes kCommonEscapes = makeCommonEscapes();

// `itself` is the kind of an escaped byte that stands for itself: an
// EscapedLiteral outside a class, an Atom inside.
inline Token readCommonEscape(const uint8_t* p, CommonEscape form, TokenKind itself) {
    const bool shorthand = form == CommonEscape::Shorthand;
    Token t(shorthand ? TokenKind::Atom : itself, p, p + 2);
    t.node.kind = shorthand ? NodeShorthand : NodeChar;
    t.node.value = p[1];
    return t;
}

inline Token atom(const uint8_t* begin, const uint8_t* end, uint32_t kind, int32_t value) {
    Token t(TokenKind::Atom, begin, end);
    t.node.kind = kind;
    t.node.value = value;
    return t;
}

inline Token groupOpen(const uint8_t* open, uint32_t kind, const uint8_t* end) {
    Token t(TokenKind::GroupOpen, open, end);
    t.node.kind = kind;
    return t;
}

// From an ordinary byte at p: the run goes on over ordinary bytes and every
// "{" that starts no quantifier.
inline Token readLiteralRun(const uint8_t* p, const ByteSet& stops) {
    const uint8_t* end = p + 1;
    for (;;) {
        while (!stops.contains[*end]) ++end;
        if (*end != '{' || isQuantifierAt(end)) break;
        ++end;
    }
    return Token(TokenKind::Literal, p, end);
}

}  // namespace lexer

// --- inline readings --------------------------------------------------------

inline Token readToken(const uint8_t* p, uint32_t options) {
    const lexer::ByteSet& stops = lexer::runStops(options);
    if (!stops.contains[*p]) return lexer::readLiteralRun(p, stops);
    switch (*p) {
        case 0: return Token(TokenKind::End, p, p);
        case '\\': {
            const lexer::CommonEscape form = lexer::kCommonEscapes.of[p[1]];
            if (form == lexer::CommonEscape::None) return readEscape(p);
            return lexer::readCommonEscape(p, form, TokenKind::EscapedLiteral);
        }
        case '[': {
            Token t(TokenKind::ClassOpen, p, p + 1);
            if (*t.end == '^') {
                t.node.value = -1;
                ++t.end;
            }
            return t;
        }
        case '.': return lexer::atom(p, p + 1, NodeShorthand, '.');
        case '(':
            if (p[1] != '?') return lexer::groupOpen(p, NodeCapture, p + 1);
            if (p[2] == ':') return lexer::groupOpen(p, NodeGroup, p + 3);
            return readGroupOpen(p, options);
        case ')': return Token(TokenKind::GroupClose, p, p + 1);
        case '|': return Token(TokenKind::Alternation, p, p + 1);
        case '^':
        case '$': {
            Token t(TokenKind::Anchor, p, p + 1);
            t.node.value = *p;
            return t;
        }
        case '{':
            if (!isQuantifierAt(p)) return lexer::readLiteralRun(p, stops);
            return readQuantifier(p);
        case '*':
        case '+':
        case '?': return readQuantifier(p);
        default: return readExtendedIgnored(p);
    }
}

inline ClassByte classByte(uint8_t c, bool first) {
    if (c >= 0x80) return ClassByte::Wide;
    switch (c) {
        case 0: return ClassByte::End;
        case '-': return first ? ClassByte::Character : ClassByte::Dash;
        case ']': return first ? ClassByte::Character : ClassByte::Close;
        case '\\': return ClassByte::Escape;
        case '[': return ClassByte::Bracket;
        default: return ClassByte::Character;
    }
}

inline Token readClassItem(const uint8_t* p, const uint8_t* patternEnd, bool first) {
    switch (classByte(*p, first)) {
        case ClassByte::Character: return lexer::atom(p, p + 1, NodeChar, *p);
        case ClassByte::Wide: return readClassCharacter(p, patternEnd);
        case ClassByte::Dash: return Token(TokenKind::ClassDash, p, p + 1);
        case ClassByte::Close: return Token(TokenKind::ClassClose, p, p + 1);
        case ClassByte::End: return Token(TokenKind::End, p, p);
        case ClassByte::Escape: {
            const lexer::CommonEscape form = lexer::kCommonEscapes.of[p[1]];
            if (form == lexer::CommonEscape::None) return readClassEscape(p);
            return lexer::readCommonEscape(p, form, TokenKind::Atom);
        }
        default: return readBracketItem(p);
    }
}

// Characters are passed a byte at a time (a Wide character's continuation
// bytes are Wide as well), and the common escapes by their two bytes.
inline const uint8_t* constructEnd(const Token& t, const uint8_t* patternEnd) {
    if (t.kind != TokenKind::ClassOpen) return t.end;
    const uint8_t* p = t.end;
    for (bool first = true;; first = false) {
        switch (classByte(*p, first)) {
            case ClassByte::Character:
            case ClassByte::Wide:
            case ClassByte::Dash: ++p; break;
            case ClassByte::Close: return p + 1;
            case ClassByte::End: return p;
            case ClassByte::Escape:
                if (lexer::kCommonEscapes.of[p[1]] != lexer::CommonEscape::None) {
                    p += 2;
                    break;
                }
                [[fallthrough]];
            default: p = readClassItem(p, patternEnd, false).end; break;
        }
    }
}

}  // namespace olk
