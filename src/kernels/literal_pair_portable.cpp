// The two-byte literal screen in plain scalar code, for processors without
// AVX2: the same screen bytes, tested one start position at a time.
#include "kernels/literal_fold.h"
#include "kernels/literal_pair.h"

namespace olk::kernels::portable {
namespace {

// Needs prepared.length readable bytes at `at`; both screen offsets lie below that length.
template <bool Folded>
bool occursAt(const uint8_t* at, const LiteralPair& prepared, const uint8_t* literal) {
    // Setting the case bit lets one compare accept both cases: 'K' is 0x4B, and 0x4B | 0x20 gives
    // 0x6B, the stored value for 'k'. An exact literal has case bits of 0, so its bytes are
    // compared unchanged.
    for (int k = 0; k < 2; ++k)
        if ((at[prepared.offset[k]] | prepared.caseBit[k]) != prepared.value[k]) return false;
    if constexpr (Folded) return equalFolded(at, literal, prepared.length);
    for (int32_t i = 0; i < prepared.length; ++i)
        if (at[i] != literal[i]) return false;
    return true;
}

template <bool Folded>
int32_t findFirst(const uint8_t* src, int32_t len, const LiteralPair& prepared, const uint8_t* literal) {
    // With len 10 and a literal of 3, the starts tried are 0 to 7. A text shorter than the literal
    // makes the bound negative, so the loop body never runs.
    for (int32_t p = 0; p <= len - prepared.length; ++p)
        if (occursAt<Folded>(src + p, prepared, literal)) return p;
    return -1;
}

template <bool Folded>
int32_t findLast(const uint8_t* src, int32_t len, const LiteralPair& prepared, const uint8_t* literal) {
    // Walks down from the highest start that fits, so the first match met is the last occurrence.
    for (int32_t p = len - prepared.length; p >= 0; --p)
        if (occursAt<Folded>(src + p, prepared, literal)) return p;
    return -1;
}

}  // namespace

int32_t findCaseBlind(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal) {
    return findFirst<true>(src, len, prepared, literal);
}
int32_t findCaseBlindReverse(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared,
                             const uint8_t* literal) {
    return findLast<true>(src, len, prepared, literal);
}
int32_t findExact(const uint8_t* src, int32_t len, const ExactLiteral& prepared, const uint8_t* literal) {
    return findFirst<false>(src, len, prepared, literal);
}
int32_t findExactReverse(const uint8_t* src, int32_t len, const ExactLiteral& prepared, const uint8_t* literal) {
    return findLast<false>(src, len, prepared, literal);
}

}  // namespace olk::kernels::portable
