#include "pattern/search/literals.h"

#include "string/search_direct.h"

namespace olk {
namespace {

inline uint8_t foldAsciiLower(uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 0x20) : b; }

bool equalWithoutCase(const uint8_t* text, const LiteralBytes& literal) {
    for (int32_t i = 0; i < literal.length; ++i)
        if (foldAsciiLower(text[i]) != foldAsciiLower(literal.bytes[i])) return false;
    return true;
}

// Tries the start positions from `from` by `step` (+1 or -1) while they
// leave room for the literal.
int32_t scanWithoutCase(const uint8_t* text, int32_t len, const LiteralBytes& literal, int32_t from, int32_t step) {
    const uint8_t first = foldAsciiLower(literal.bytes[0]);
    for (int32_t p = from; p >= 0 && p <= len - literal.length; p += step)
        if (foldAsciiLower(text[p]) == first && equalWithoutCase(text + p, literal)) return p;
    return -1;
}

}  // namespace

int32_t findFirstLiteral(const uint8_t* text, int32_t len, const LiteralScan& scan) {
    const LiteralBytes& literal = scan.literal;
    if (literal.length < 1 || len < literal.length) return -1;
    if (scan.caseBlind != nullptr) return kernels::findCaseBlind(text, len, *scan.caseBlind, literal.bytes);
    if (scan.ignoreCase) return scanWithoutCase(text, len, literal, 0, 1);
    if (scan.exact != nullptr && literal.length > 1) return kernels::findExact(text, len, *scan.exact, literal.bytes);
    return search_direct::firstSubstring(text, len, literal.bytes, literal.length);
}

int32_t findLastLiteral(const uint8_t* text, int32_t len, const LiteralScan& scan) {
    const LiteralBytes& literal = scan.literal;
    if (literal.length < 1 || len < literal.length) return -1;
    if (scan.caseBlind != nullptr) return kernels::findCaseBlindReverse(text, len, *scan.caseBlind, literal.bytes);
    if (scan.ignoreCase) return scanWithoutCase(text, len, literal, len - literal.length, -1);
    if (scan.exact != nullptr && literal.length > 1)
        return kernels::findExactReverse(text, len, *scan.exact, literal.bytes);
    return search_direct::lastSubstring(text, len, literal.bytes, literal.length);
}

}  // namespace olk
