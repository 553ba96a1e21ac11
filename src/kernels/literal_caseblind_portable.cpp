// Case-blind literal search in plain scalar code, for processors without
// AVX2: the same screen bytes, tested one start position at a time.
#include "kernels/literal_caseblind.h"
#include "kernels/literal_fold.h"

namespace olk::kernels::portable {
namespace {

bool occursAt(const uint8_t* at, const CaseBlindLiteral& prepared, const uint8_t* literal) {
    for (int k = 0; k < 2; ++k)
        if ((at[prepared.offset[k]] | prepared.caseBit[k]) != prepared.value[k]) return false;
    return equalFolded(at, literal, prepared.length);
}

}  // namespace

int32_t findCaseBlind(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared, const uint8_t* literal) {
    for (int32_t p = 0; p <= len - prepared.length; ++p)
        if (occursAt(src + p, prepared, literal)) return p;
    return -1;
}

int32_t findCaseBlindReverse(const uint8_t* src, int32_t len, const CaseBlindLiteral& prepared,
                             const uint8_t* literal) {
    for (int32_t p = len - prepared.length; p >= 0; --p)
        if (occursAt(src + p, prepared, literal)) return p;
    return -1;
}

}  // namespace olk::kernels::portable
