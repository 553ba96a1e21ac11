// Escape values that read the same inside and outside bracket classes.
#include "pattern/compiler/compiler_state.h"
#include "pattern/compiler/properties.h"

namespace olk {

// Turns the text of an escape into its value: single letters, control characters, and hex, octal
// and decimal numbers. The number readers work on bare pointers and stop at their digit limit or
// at the first byte that is no digit, the terminating zero included. Compile state changes only in
// the property escape, which has the node array filled and moves s.pos.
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

int32_t controlEscapeByte(uint8_t c) {
    // 'a' (0x61) gives 0x21 here and 0x01 after the next line, the same as 'A'; '?' (0x3F) gives
    // 0x7F.
    int32_t value = (c >= 0x20 && c <= 0x3F) ? c + 0x40 : c - 0x40;
    if (c >= 0x60 && c <= 0x7A) value -= 0x20;
    return value & 0xFF;  // a control byte after "\c" would give a negative value
}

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
        // A ninth digit ends up here too, since eight already fill the 32 bits.
        if (*p != '}') {
            escape.missingBrace = p;
            return escape;
        }
        ++p;
    }
    escape.next = p;
    return escape;
}

const uint8_t* readOctal(const uint8_t* p, int32_t maxDigits, int32_t* value) {
    int32_t result = 0;
    for (int32_t n = 0; n < maxDigits && isOctalDigit(*p); ++n, ++p) result = result * 8 + (*p - '0');
    *value = result;
    return p;
}

const uint8_t* readDecimal(const uint8_t* p, int32_t maxDigits, int32_t* value) {
    // The caller bounds the result through maxDigits: nine digits fit an int32_t, ten may not.
    int32_t result = 0;
    for (int32_t n = 0; n < maxDigits && isDigit(*p); ++n, ++p) result = result * 10 + (*p - '0');
    *value = result;
    return p;
}

bool compilePropertyEscape(CompileState& s, const uint8_t* letter) {
    if (s.nodeCount >= s.nodeCapacity) return failAt(s, olkResultRegExpGroup, letter);
    const char* position = reinterpret_cast<const char*>(letter);
    const int32_t negation = *letter == 'P' ? -1 : 0;
    // position is passed by address: on failure it tells where to report the error.
    if (ownParseProperty(&position, s.nodes, &s.nodeCount, negation) < 0)
        return failAt(s, olkResultRegExpEscape, reinterpret_cast<const uint8_t*>(position));
    s.pos = reinterpret_cast<const uint8_t*>(position);
    return true;
}

}  // namespace olk
