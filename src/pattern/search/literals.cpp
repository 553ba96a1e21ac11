/*
 * Both entry points share one scan that compares ASCII letters without regard to case; only the
 * first start position and the direction differ.
 */
#include "pattern/search/literals.h"

#include "string/search_direct.h"

namespace olk {
namespace {

// Folds to upper case: 'a' (0x61) becomes 0x41, while digits and bytes from 0x80 up stay as they
// are.
inline uint8_t foldAsciiLower(uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 0x20) : b; }

bool equalWithoutCase(const uint8_t* text, const LiteralBytes& literal) {
    for (int32_t i = 0; i < literal.length; ++i)
        if (foldAsciiLower(text[i]) != foldAsciiLower(literal.bytes[i])) return false;
    return true;
}

// Tries the start positions from `from` by `step` (+1 or -1) while they
// leave room for the literal.
int32_t scanWithoutCase(const uint8_t* text, int32_t len, const LiteralBytes& literal, int32_t from, int32_t step) {
    // Reads byte 0 unconditionally, so the literal must not be empty; testing it first spares most
    // positions the full comparison.
    const uint8_t first = foldAsciiLower(literal.bytes[0]);
    for (int32_t p = from; p >= 0 && p <= len - literal.length; p += step)
        if (foldAsciiLower(text[p]) == first && equalWithoutCase(text + p, literal)) return p;
    return -1;
}

}  // namespace

int32_t findFirstWithoutCase(const uint8_t* text, int32_t len, const LiteralBytes& literal) {
    return scanWithoutCase(text, len, literal, 0, 1);
}

int32_t findLastWithoutCase(const uint8_t* text, int32_t len, const LiteralBytes& literal) {
    return scanWithoutCase(text, len, literal, len - literal.length, -1);
}

}  // namespace olk
